// The preset subcommands and the help, run as the real program.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "cli_process.h"
#include "device/file_fault.h"
#include "device/file_save.h"
#include "dsp/band_section.h"
#include "dsp/eq_fit.h"
#include "dsp/eq_import.h"
#include "dsp/plot.h"
#include "json_output.h"
#include "model/scales.h"
#include "preset_fields.h"
#include "protocol/edit_command.h"

using namespace orv;
using namespace orv::test;

namespace {

using NoCanvas = NullPlotCanvas;

// The second column of CSV output, header skipped.
std::vector<double> csvValues(const QString& text) {
    std::vector<double> out;
    // Without SkipEmptyParts the piece after the final newline would count as a line and add a
    // false 0.0 at the end.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        out.push_back(lines[i].section(',', 1, 1).toDouble());
    return out;
}

// A field of "preset show --json" by its channel and name.
QJsonObject jsonField(const QJsonObject& doc, const char* channel, const char* name) {
    // Returns the first entry in which both the channel and the name match; a name such as "link"
    // occurs under several channels, so the name alone is not enough.
    for (const QJsonValue& f : doc["fields"].toArray())
        if (f["channel"].toString() == channel && f["field"].toString() == name)
            return f.toObject();
    // A missing field fails the test here, and the empty object returned lets the caller's
    // comparisons run on default values instead of crashing.
    ADD_FAILURE() << "no field " << channel << " " << name;
    return {};
}

// Saves the record in the preset file format for the program to read. The path is returned even if
// saving failed, in which case the EXPECT has already marked the test.
QString writePreset(const QTemporaryDir& dir, const char* name, const PresetRecord& rec) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(saveFile(path.toStdString(), buildPresetFile(rec)));
    return path;
}

}  // namespace

TEST(PresetResponse, FactoryDefaultsAreZeroDecibelsEverywhere) {
    QTemporaryDir dir;
    const QString file = writePreset(dir, "factory.prs", FactoryDefaults());
    // Outputs are numbered from 1 on the command line.
    for (int out = 1; out <= 6; ++out) {
        const CliResult r =
            runCli({"preset", "response", file, "--output", QString::number(out), "--csv"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto values = csvValues(r.out);
        // The count is checked first because the loop below would pass on empty output without
        // comparing anything.
        ASSERT_EQ(values.size(), std::size_t(ResponseGrid::kPoints));
        for (double v : values) ASSERT_EQ(v, 0.0) << "Out" << out;
    }
}

// Computes the same curve in two ways, once in this process through the editor's Plot and once by
// running the program on a saved preset, and compares them point by point for both magnitude and
// phase.
TEST(PresetResponse, OneBandFileMatchesTheCurveTheEditorDraws) {
    QTemporaryDir dir;
    PresetRecord rec = FactoryDefaults();
    const PeqBand band{180, 170, 16, 0};  // +6 dB peak at 1 kHz, Q 1
    // output(1) is Out2 and band 4 is the fifth band, since both count from 0. The program is
    // therefore asked for --output 2.
    rec.output(1).setBand(4, band);
    const QString file = writePreset(dir, "one-band.prs", rec);
    for (bool phase : {false, true}) {
        // The plot needs a canvas to be constructed, but only its computed response is used, so an
        // empty one will do.
        NoCanvas canvas;
        Plot plot(canvas);
        plot.SetPhaseMode(phase);
        const SectionValues v = BandSectionValues(band, false);
        plot.SetSection(4, v.gainDb, v.freqHz, v.q, v.code);
        // Plot channels count the two inputs first: InA is 0, InB is 1, Out1 is 2 and Out2 is 3.
        plot.SumChannel(3);
        // A reference into the plot, not a copy, so the plot has to stay alive and unchanged until
        // the comparison is done.
        const auto& drawn = plot.Section(curve_layout::kSumSlot).Response;

        QStringList args{"preset", "response", file, "--output", "2", "--csv"};
        if (phase) args << "--phase";
        const CliResult r = runCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto values = csvValues(r.out);
        // Both arrays are indexed together below, so unequal lengths have to stop the test here.
        ASSERT_EQ(values.size(), drawn.size());
        const double scale = phase ? 10.0 : 1.0;  // degrees printed, tens of degrees drawn
        // The tolerance is half a unit in the fourth decimal place, which leaves room for the
        // rounding of printed values.
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(values[i], drawn[i] * scale, 5e-5) << i << " phase " << phase;
        if (!phase) {
            EXPECT_NEAR(values[2625], 6.0, 0.01);  // the grid point nearest 1 kHz
        }
    }
}

// A link mask counts within its own side: Out1's bits are Out1..Out6, as the link window names
// them.
TEST(PresetFiles, ShowNamesLinkedChannelsAsTheLinkWindowDoes) {
    // Bit 0 of a mask is the first channel of its own side. Out1's 0b100011 has bits 0, 1 and 5
    // set, so the step is 1 + 2 + 32 = 35 and the text names Out1, Out2 and Out6. On InA the same
    // low bits mean InA and InB.
    QTemporaryDir dir;
    PresetRecord rec = FactoryDefaults();
    rec.input(0).setLinkMask(0b11);
    rec.input(1).setLinkMask(0);
    rec.output(0).setLinkMask(0b100011);
    // Out1's mask names Out2, yet Out2 has to print "none": the text comes from the channel's own
    // mask and not from the masks of others.
    rec.output(1).setLinkMask(0);
    rec.output(5).setLinkMask(0);
    const CliResult r = runCli({"preset", "show", writePreset(dir, "linked.prs", rec), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject doc;
    QString error;
    ASSERT_TRUE(jsonOutput(r, doc, error)) << error.toStdString();
    const struct {
        const char* channel;
        int step;
        const char* text;
    } links[] = {{"InA", 3, "InA+InB"}, {"Out1", 35, "Out1+Out2+Out6"}, {"Out2", 0, "none"}};
    for (const auto& l : links) {
        const QJsonObject f = jsonField(doc, l.channel, "link");
        EXPECT_EQ(f["step"].toInt(), l.step) << l.channel;
        EXPECT_EQ(f["text"].toString(), l.text) << l.channel;
    }
}

TEST(PresetFiles, ShowDiffAndRefusedFiles) {
    QTemporaryDir dir;
    PresetRecord b = FactoryDefaults();
    // 48 steps are 1.000 ms, the figure expected in the diff, the table and the JSON below.
    b.output(0).setDelay(48);
    const QString fa = writePreset(dir, "a.prs", FactoryDefaults()),
                  fb = writePreset(dir, "b.prs", b);
    const QString missing = dir.filePath("missing.prs");

    CliResult r = runCli({"preset", "diff", fa, fb});
    // Finding differences is no failure for this command; the exit code is 0 as it is for equal
    // files.
    EXPECT_EQ(r.exitCode, 0);
    // Compares the whole output, so a line for any field that is equal in both files would fail
    // the test.
    EXPECT_EQ(r.out, "Out1 delay: 0.000 ms (step 0) -> 1.000 ms (step 48)\n");

    r = runCli({"preset", "show", fb});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("  delay                  48  1.000 ms\n")) << r.out.toStdString();

    r = runCli({"preset", "show", fb, "--json"});
    EXPECT_EQ(r.exitCode, 0);
    QJsonObject doc;
    QString error;
    ASSERT_TRUE(jsonOutput(r, doc, error)) << error.toStdString();
    // The JSON gives the delay three times: as the raw step, as a number with a separate unit, and
    // as the text people read.
    const QJsonObject delay = jsonField(doc, "Out1", "delay");
    EXPECT_EQ(delay["step"].toInt(), 48);
    EXPECT_EQ(delay["value"].toDouble(), 1.0);
    EXPECT_EQ(delay["unit"].toString(), "ms");
    EXPECT_EQ(delay["text"].toString(), "1.000 ms");

    // The missing file is the second argument in one row and the first in the other. Either way
    // the message must name that file, and nothing may reach standard output.
    for (const QStringList& args : {QStringList{"preset", "diff", fa, missing},
                                    QStringList{"preset", "response", missing, "--output", "1"}}) {
        r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "orvanta-cli: " + missing + ": no such file\n");
        EXPECT_EQ(r.out, "");
    }
}

namespace {

// Saves the text as UTF-8. The file is closed when the function returns, before the program is
// started on it.
QString writeText(const QTemporaryDir& dir, const char* name, const QString& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
}

// Loads a file the program wrote back into a record, so tests can compare fields instead of bytes.
// A load error is reported with its reason, and the record is returned all the same.
PresetRecord readPreset(const QString& path) {
    PresetRecord rec;
    std::string error;
    EXPECT_TRUE(loadPresetFile(path.toStdString(), rec, error)) << error;
    return rec;
}

const char* const kRoomList =
    "Filter Settings file\n\nRoom EQ V5.20\nPreamp: -4.2 dB\n"
    "Filter  1: ON  PK       Fc   42.5 Hz  Gain  -7.3 dB  Q  5.20\n"
    "Filter  2: ON  PK       Fc   87.0 Hz  Gain  -4.8 dB  Q  3.10\n"
    "Filter  3: ON  LS       Fc   60 Hz  Gain  3.0 dB\n"
    "Filter  4: ON  HP       Fc   28 Hz\n"
    "Filter  5: ON  HSC      Fc   9000 Hz  Gain  -1.5 dB  Q 0.70\n"
    "Filter  6: OFF None\n";

}  // namespace

// Out2 is linked to Out3: both take the list, as the editor's edits would give them.
TEST(PresetEq, ImportWritesTheOutputAndPrintsTheQuantisation) {
    // Imports into one output of a linked pair, checks the file and the printed report, then sends
    // the result through export and import again to show that nothing changes the second time.
    QTemporaryDir dir;
    PresetRecord in = FactoryDefaults();
    in.output(1).setLinkMask(0x06);  // output bits: Out2 and Out3
    in.output(2).setLinkMask(0x06);
    // Out5 is not linked to the pair, so this band has to survive the import untouched.
    in.output(4).setBand(0, {200, 100, 50, 2});
    const QString inFile = writePreset(dir, "in.prs", in),
                  list = writeText(dir, "room.txt", kRoomList), outFile = dir.filePath("out.prs");
    const CliResult r =
        runCli({"preset", "import-eq", inFile, "--output", "2", list, "-o", outFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");

    // Index 1 is the program's --output 2. The library's result serves as the reference for the
    // report, so the test does not repeat the quantised figures by hand.
    const EqImport expected = ImportFilterList(ParseFilterList(kRoomList).list, 1, false);
    ASSERT_TRUE(expected.ok);
    EXPECT_EQ(r.out.toStdString(), EqImportReport(expected) +
                                       "Linked: Out2, Out3 took the same settings\nwrote " +
                                       outFile.toStdString() + "\n");
    // The list asks for 28 Hz; 27.8 Hz is the nearest frequency the unit can be set to, and the
    // report shows that value.
    EXPECT_TRUE(r.out.contains("line   8 -> high-pass BUTTER-12dB 27.8Hz")) << r.out.toStdString();
    const PresetRecord out = readPreset(outFile);
    // Indices 1 and 2 are Out2, which was named on the command line, and Out3, which gets the
    // settings only through the link.
    for (int k : {1, 2}) {
        EXPECT_EQ(out.output(k).band(0).type, 0);
        EXPECT_EQ(out.output(k).band(2).type, 1);  // the low shelf
        // The high-pass goes into the crossover's low cut and uses up none of the seven bands.
        EXPECT_EQ(out.output(k).crossover().lowCutSlope, 3);
        EXPECT_EQ(out.output(k).gain(), 238);  // -4.2 dB
        for (int b = 0; b < kBandCount; ++b)
            EXPECT_EQ(out.output(k).band(b), out.output(1).band(b));
    }
    EXPECT_EQ(out.output(4).band(0), in.output(4).band(0));  // other outputs stay

    // Its export imports back onto a fresh preset as the same output, and exports the same.
    const CliResult e = runCli({"preset", "export-eq", outFile, "--output", "3"});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    // The export is taken from Out3, the linked output. It lists the frequency as quantised, 27.84
    // Hz, and not the 28 Hz of the original list.
    EXPECT_TRUE(
        e.out.startsWith("Filter Settings file\n\nEqualiser: Generic\nPreamp: -4.2 dB\n"
                         "Filter  1: ON  HP   Fc   27.84 Hz\n"))
        << e.out.toStdString();
    const QString exported = writeText(dir, "out3.txt", e.out),
                  fresh = writePreset(dir, "fresh.prs", FactoryDefaults()),
                  again = dir.filePath("again.prs");
    const CliResult i =
        runCli({"preset", "import-eq", fresh, "--output", "3", exported, "-o", again});
    ASSERT_EQ(i.exitCode, 0) << i.err.toStdString();
    // Exported values already lie on the unit's steps, so importing them again has nothing left to
    // round.
    EXPECT_TRUE(i.out.contains("Quantisation, 20 Hz to 20 kHz: max 0.00 dB"))
        << i.out.toStdString();
    const PresetRecord back = readPreset(again);
    for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(back.output(2).band(b), out.output(2).band(b));
    EXPECT_EQ(back.output(2).crossover(), out.output(2).crossover());
    EXPECT_EQ(back.output(2).gain(), out.output(2).gain());
    EXPECT_EQ(runCli({"preset", "export-eq", again, "--output", "3"}).out, e.out);
}

// Each refused list must end with exit code 2, an error that names the list file, empty standard
// output and no preset file. The factory preset used as input is valid, so the list alone is the
// cause.
TEST(PresetEq, ARefusedListWritesNothing) {
    QTemporaryDir dir;
    const QString inFile = writePreset(dir, "in.prs", FactoryDefaults()),
                  outFile = dir.filePath("out.prs");
    QString eight;
    for (int i = 1; i <= 8; ++i)
        eight += QString("Filter %1: ON PK Fc %2 Hz Gain -2 dB Q 2\n").arg(i).arg(100 * i);
    // 64 KB of an image: no text, let alone a filter list.
    QByteArray binary("\x89PNG\r\n\x1A\n");
    binary.resize(64 * 1024);
    // Fills everything after the eight signature bytes, since resize leaves new bytes
    // uninitialised. The formula gives the same bytes in every run, so the expected error cannot
    // vary.
    for (qsizetype i = 8; i < binary.size(); ++i) binary[i] = char((i * 2654435761u) >> 11);
    const struct {
        // Raw bytes instead of a QString, so that the image data reaches the file without being
        // re-encoded.
        QByteArray text;
        QString error;
    } cases[] = {
        {"", "no filter line"},
        // Slots without a filter only: as empty as an empty file.
        {"Filter 1: OFF None\nFilter 2: ON None\n", "no filter: every filter line is of type None"},
        {binary, "a NUL byte; this is no text file"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 1e20 dB Q 1\n",
         "line 1: PK Fc 1000 Hz Gain 1e+20 dB Q 1 has no finite response"},
        {eight.toUtf8(),
         "line 8: an eighth band; the unit has seven per output (lines 1, 2, 3, 4, 5, 6, "
         "7 hold them)"},
        {"Filter 1: ON BP Fc 100 Hz Q 1\n", "line 1: unknown filter type \"BP\""},
        {"Preamp: -1 dB\nFilter 2: ON PK Fc 100 Hz Gain -14 dB Q 1\n",
         "line 2: Gain -14.0 dB is outside the unit's -12 to +12 dB"},
    };
    for (const auto& c : cases) {
        const QString list = dir.filePath("bad.txt");
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        // The program reads this file while f is still in scope, so it has to be closed here;
        // otherwise buffered text might not be on disk yet. The next round opens the same name and
        // overwrites it.
        f.close();
        const CliResult r =
            runCli({"preset", "import-eq", inFile, "--output", "1", list, "-o", outFile});
        // Only the first 80 bytes are printed, which keeps the 64 KB row from flooding the log.
        EXPECT_EQ(r.exitCode, 2) << c.text.left(80).toStdString();
        EXPECT_TRUE(r.err.startsWith("orvanta-cli: " + list + ": ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("; nothing written\n")) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
        // The same output path is used in every round and no round may create it, so a file found
        // here comes from a run that should have been refused.
        EXPECT_FALSE(QFile::exists(outFile));
    }
    // Asked to clamp, the out-of-range gain is brought to -12 dB.
    const QString list = writeText(dir, "bad.txt", QString::fromUtf8(std::end(cases)[-1].text));
    // Takes its list from the last row of the table, the one with the -14 dB gain. A new row has
    // to be inserted before that one, or this part would test something else.
    const CliResult r =
        runCli({"preset", "import-eq", inFile, "--output", "1", list, "-o", outFile, "--clamp"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("[clamped]")) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(outFile));
}

// --commands prints what the editor's undo and A/B send: nothing for equal files, the one packet
// of a single changed value, and one packet for a value changed on a whole linked group.
TEST(PresetFiles, DiffCommandsAreOnlyWhatDiffers) {
    QTemporaryDir dir;
    PresetRecord delayed = FactoryDefaults();
    delayed.output(0).setDelay(48);
    // Only Out1's mask describes the link; Out2's own mask is 0. The later diff must still treat a
    // gain changed on both outputs as one edit.
    PresetRecord linked = FactoryDefaults();
    linked.output(0).setLinkMask(0b11);
    linked.output(1).setLinkMask(0);
    PresetRecord linkedLouder = linked;
    linkedLouder.output(0).setGain(300);
    linkedLouder.output(1).setGain(300);
    const QString fa = writePreset(dir, "a.prs", FactoryDefaults()),
                  fb = writePreset(dir, "b.prs", delayed), fl = writePreset(dir, "l.prs", linked),
                  fm = writePreset(dir, "m.prs", linkedLouder);

    // Comparing a file with itself must print the plain message and no packet at all.
    CliResult r = runCli({"preset", "diff", fa, fa, "--commands"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "no differences\n");

    // Builds the expected text from the protocol layer's own packet for unit ID 1: a space and two
    // upper-case hex digits for each byte, so 10 becomes " 0A". The result of commandFor is
    // dereferenced unchecked, so pass only edits that have a command.
    const auto hexOf = [](const ParamEdit& e) {
        QString t;
        for (Byte b : commandFor(1, e)->record.ToBytes(1))
            t += QStringLiteral(" %1").arg(b, 2, 16, QChar('0')).toUpper();
        return t;
    };
    r = runCli({"preset", "diff", fa, fb, "--commands"});
    EXPECT_EQ(r.exitCode, 0);
    // Channel 2 is Out1, because channels 0 and 1 are the inputs.
    EXPECT_EQ(r.out, "Out1 delay:" + hexOf(ParamEdit::delay(2, 48)) + "\n");

    r = runCli({"preset", "diff", fl, fm, "--commands"});
    // The gain differs on Out1 and Out2, but exact equality allows one line only: the packet for
    // Out1 covers the linked output, and a second packet for Out2 would fail here.
    EXPECT_EQ(r.out, "Out1 gain:" + hexOf(ParamEdit::gain(2, 300)) + "\n");
}

TEST(Help, EveryTopicAndTheUsageError) {
    const struct {
        QStringList args;
        // Only the opening words are compared, enough to tell that the right topic was printed;
        // the rest of the text can change freely.
        const char* starts;
    } cases[] = {
        {{"--help"}, "orvanta-cli: back up, restore and inspect"},
        {{"unit", "--help"}, "orvanta-cli unit SUBCOMMAND"},
        {{"preset", "--help"}, "orvanta-cli preset SUBCOMMAND"},
        {{"unit", "backup", "--help"}, "orvanta-cli unit backup CONNECTION"},
        {{"unit", "restore", "--help"}, "orvanta-cli unit restore CONNECTION"},
        {{"unit", "read", "--help"}, "orvanta-cli unit read CONNECTION"},
        {{"unit", "apply", "--help"}, "orvanta-cli unit apply CONNECTION"},
        {{"unit", "info", "--help"}, "orvanta-cli unit info CONNECTION"},
        {{"preset", "show", "--help"}, "orvanta-cli preset show FILE.prs"},
        {{"preset", "diff", "--help"}, "orvanta-cli preset diff A.prs B.prs"},
        {{"preset", "response", "--help"}, "orvanta-cli preset response FILE.prs --output N"},
        {{"preset", "import-eq", "--help"}, "orvanta-cli preset import-eq IN.prs --output N"},
        {{"preset", "export-eq", "--help"}, "orvanta-cli preset export-eq IN.prs --output N"},
        {{"unit", "get", "--help"}, "orvanta-cli unit get CONNECTION"},
        {{"unit", "set", "--help"}, "orvanta-cli unit set CONNECTION"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(c.starts)) << r.out.toStdString();
    }
    // The connection is given but the file is not, so this is refused as a usage error. The
    // message goes to standard error with a pointer to the help, and the exit code is 2.
    const CliResult r = runCli({"unit", "backup", "--usb"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "orvanta-cli: give a file\nSee \"orvanta-cli --help\".\n");
}

namespace {

// A REW text export of a speaker with a 6 dB room mode at 120 Hz and a dip at 3 kHz.
QString roomMeasurement() {
    QString text = "* Measurement data measured by REW V5.20\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
    for (int k = 0; k <= 480; ++k) {
        // 48 points to the octave over ten octaves: k = 0 is 20 Hz and k = 480 is 20 * 1024 =
        // 20480 Hz.
        const double hz = 20 * std::pow(2.0, k / 48.0);
        // Both bumps are narrow on a log scale, so far from 120 Hz and 3 kHz the level prints as
        // exactly 85.000. The bad-input test depends on that text being there to replace.
        const double db = 85 + 6 * std::exp(-std::pow(std::log2(hz / 120), 2) / 0.05) -
                          4 * std::exp(-std::pow(std::log2(hz / 3000), 2) / 0.1);
        text += QString("%1 %2 %3\n").arg(hz, 0, 'f', 3).arg(db, 0, 'f', 3).arg(-0.5 * k);
    }
    return text;
}

}  // namespace

// The fit writes the fitted bands onto the output and prints them with the error before and
// after; its numbers are those of the dsp layer's fit.
TEST(PresetFitEq, WritesTheFittedBandsAndReports) {
    // Runs the fit twice with the same settings, once for the text report and once for JSON, and
    // holds both against a single direct call of FitEq.
    QTemporaryDir dir;
    const QString inFile = writePreset(dir, "in.prs", FactoryDefaults()),
                  meas = writeText(dir, "m.txt", roomMeasurement()),
                  outFile = dir.filePath("out.prs");
    const CliResult r = runCli({"preset", "fit-eq", inFile, "--output", "2", "--measurement", meas,
                                "--range", "40-16000", "--max-cut", "10", "-o", outFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Output 1 here is --output 2 on the command line. The typed range is the command's default
    // one, so the JSON run can leave it out and still has to match the same result.
    EqFitOptions o;
    o.output = 1;
    o.maxCutDb = 10;
    const EqFit expected =
        FitEq(FactoryDefaults(), ParseMeasurement(roomMeasurement().toStdString()).m, {}, o);
    ASSERT_TRUE(expected.ok);
    EXPECT_EQ(r.out.toStdString(), EqFitReport(expected) + "wrote " + outFile.toStdString() + "\n");
    // The fit has to remove more than 70 percent of the RMS error, so merely agreeing with the
    // library on a poor result is not enough.
    EXPECT_LT(expected.after.rmsDb, 0.3 * expected.before.rmsDb);
    const PresetRecord out = readPreset(outFile);
    for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(out.output(1).band(b), expected.bands[b]);

    // Writes to the output file of the first run, so an existing file must be replaced without
    // complaint.
    const CliResult j = runCli({"preset", "fit-eq", inFile, "--output", "2", "--measurement", meas,
                                "--max-cut=10", "--json", "-o", outFile});
    ASSERT_EQ(j.exitCode, 0) << j.err.toStdString();
    QJsonObject doc;
    QString error;
    ASSERT_TRUE(jsonOutput(j, doc, error)) << error.toStdString();
    // Compares the complete objects, so a key that is missing, extra or different fails the test.
    EXPECT_EQ(doc, cli::eqFitJson(expected));
}

// Eleven points, 20 << k giving 20, 40, 80 and so on up to 20480 Hz, all at the same level. That
// is one more than the ten points a curve needs at least.
QString flatTarget(double db) {
    QString text;
    for (int k = 0; k <= 10; ++k) text += QString("%1 %2\n").arg(20 << k).arg(db);
    return text;
}

// Locked bands stay as the preset has them and count among the seven: --bands is how many of
// the others the fit uses. --apply-level lets the output gain take the level offset.
TEST(PresetFitEq, LockedBandsStayAndTheGainTakesTheLevelWhenAsked) {
    QTemporaryDir dir;
    // The two kept bands have gains of -3 and +2 dB, so a fit that reset or refitted them would be
    // noticed. Indices 2 and 4 are the bands that --lock calls 3 and 5.
    PresetRecord in = FactoryDefaults();
    const PeqBand kept3{std::uint16_t(scales::bandGainToStep(-3.0)), 110, 20, 0},
        kept5{std::uint16_t(scales::bandGainToStep(2.0)), 220, 16, 0};
    in.output(0).setBand(2, kept3);
    in.output(0).setBand(4, kept5);
    // A target 3 dB above the measurement's level: the gain, not the bands, takes that.
    const QString inFile = writePreset(dir, "in.prs", in),
                  meas = writeText(dir, "m.txt", roomMeasurement()),
                  target = writeText(dir, "t.txt", flatTarget(88)),
                  outFile = dir.filePath("out.prs");
    // Two locked bands leave 7 - 2 = 5 free, and --bands 4 allows the fit to use four of those.
    const CliResult r = runCli({"preset", "fit-eq", inFile, "--output", "1", "--measurement", meas,
                                "--target", target, "--absolute-target", "--lock", "3,5", "--bands",
                                "4", "--apply-level", "--json", "-o", outFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject doc;
    QString error;
    ASSERT_TRUE(jsonOutput(r, doc, error)) << error.toStdString();
    const PresetRecord out = readPreset(outFile);
    EXPECT_EQ(out.output(0).band(2), kept3);
    EXPECT_EQ(out.output(0).band(4), kept5);
    int fitted = 0;
    for (const QJsonValue& band : doc["bands"].toArray()) {
        const int b = band["band"].toInt();
        // Compares two truth values, so it fails both when band 3 or 5 is not reported as locked
        // and when any other band is.
        EXPECT_EQ(band["state"].toString() == "locked", b == 3 || b == 5) << b;
        fitted += band["state"].toString() == "fitted";
    }
    // --bands is an upper limit, so the fit may use fewer, but it has to use at least one.
    EXPECT_LE(fitted, 4);
    EXPECT_GT(fitted, 0);
    EXPECT_TRUE(doc["level_applied"].toBool());
    // The target is at 88 dB and most of the measurement at 85 dB, so about 3 dB are expected; 2
    // dB leaves room for the peak and the dip to shift the measured level.
    EXPECT_GT(doc["gain_change_db"].toDouble(), 2.0);
    // The reported change must be the one actually stored in the preset, measured between the gain
    // steps before and after.
    EXPECT_NEAR(
        scales::channelGainDb(out.output(0).gain()) - scales::channelGainDb(in.output(0).gain()),
        doc["gain_change_db"].toDouble(), 1e-6);
    // The upper end of the correction has to respect the default boost limit of 6 dB, with a small
    // margin for rounding.
    EXPECT_LE(doc["eq_range_db"].toArray()[1].toDouble(), 6.005);
}

TEST(PresetFitEq, BadInputWritesNothing) {
    QTemporaryDir dir;
    const QString inFile = writePreset(dir, "in.prs", FactoryDefaults()),
                  outFile = dir.filePath("out.prs"),
                  good = writeText(dir, "good.txt", roomMeasurement());
    // An empty measurement means the good file is used and the fault lies in the extra arguments.
    // Otherwise the text is saved as bad.txt, the name the expected message starts with.
    const struct {
        QString measurement;
        QStringList extra;
        QString error;
    } cases[] = {
        {"20 80\n40 80\n", {}, "bad.txt: 2 points; a curve needs at least 10"},
        {roomMeasurement() + "30 80\n", {}, "bad.txt: line 484: the frequency does not rise"},
        {roomMeasurement().replace("85.000", "nan"),
         {},
         "bad.txt: line 3: \"nan\" is not a finite value"},
        // Finite, but no level a microphone gives: it would make the error infinite.
        {roomMeasurement().replace("85.000", "1e+300"),
         {},
         "bad.txt: line 3: the level \"1e+300\" lies outside -300 to +300 dB"},
        {"", {"--target", dir.filePath("missing.txt")}, "missing.txt: "},
        {"", {"--range", "40"}, "--range: \"40\" is not LOW-HIGH in Hz"},
        {"", {"--max-boost", "13"}, "--max-boost: \"13\" is not a number of dB from 0 to 12"},
        {"", {"--max-cut", "-12"}, "a cut is given as a positive number: --max-cut 9"},
        {"", {"--bands", "0"}, "--bands: \"0\" is not 1..7"},
    };
    for (const auto& c : cases) {
        // The list ends with --measurement because the next statement appends its value; the extra
        // options come after that.
        QStringList args = {"preset", "fit-eq", inFile,  "--output",
                            "1",      "-o",     outFile, "--measurement"};
        args << (c.measurement.isEmpty() ? good : writeText(dir, "bad.txt", c.measurement));
        const CliResult r = runCli(args + c.extra);
        EXPECT_EQ(r.exitCode, 2) << c.error.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
        // The output path is shared by all the rows, so none of them may leave a file behind for
        // the next.
        EXPECT_FALSE(QFile::exists(outFile));
    }
}

// A target normalised near 0 dB against a measurement at about 85 dB: as a shape it is moved to
// the measurement's level and the bands follow its shape; only --absolute-target keeps its own
// levels, which would cut every band as far as it goes.
TEST(PresetFitEq, ATargetFileIsAShapeUnlessAbsolute) {
    QTemporaryDir dir;
    QString target = "* house curve, normalised\n";
    // 21 points at half-octave steps from 20 Hz to 20480 Hz, falling evenly from +1.5 dB to 1.5 -
    // 0.15 * 20 = -1.5 dB.
    for (int k = 0; k <= 20; ++k)
        target += QString("%1 %2\n").arg(20 * std::pow(2.0, k / 2.0)).arg(1.5 - 0.15 * k);
    const QString inFile = writePreset(dir, "in.prs", FactoryDefaults()),
                  meas = writeText(dir, "m.txt", roomMeasurement()),
                  targetFile = writeText(dir, "t.txt", target), outFile = dir.filePath("o.prs");
    const QStringList args = {"preset", "fit-eq", inFile,     "--output", "1",  "--measurement",
                              meas,     "--json", "--target", targetFile, "-o", outFile};
    CliResult r = runCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject shaped;
    QString error;
    ASSERT_TRUE(jsonOutput(r, shaped, error)) << error.toStdString();
    // The target's own values are near 0 dB, so a level above 80 dB shows that it was moved up to
    // the measurement.
    EXPECT_GT(shaped["target_level_db"].toDouble(), 80.0);
    EXPECT_LT(shaped["after"].toObject()["rms_db"].toDouble(),
              shaped["before"].toObject()["rms_db"].toDouble());
    // Counts the bands at the default cut limit of -12 dB. If the difference in level were
    // mistaken for shape, many bands would end up there; one is tolerated.
    int fullCuts = 0;
    for (const QJsonValue& b : shaped["bands"].toArray())
        fullCuts += b["gain_db"].toDouble() <= -12.0 ? 1 : 0;
    EXPECT_LE(fullCuts, 1) << r.out.toStdString();

    // The same arguments with one option added, so any change in the result comes from that option
    // alone.
    r = runCli(args + QStringList{"--absolute-target"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject absolute;
    ASSERT_TRUE(jsonOutput(r, absolute, error)) << error.toStdString();
    // At its own levels the target lies some 84 dB under the measurement: a level for the gain
    // (were it asked to take it), not a cut for the bands.
    EXPECT_LT(absolute["target_level_db"].toDouble(), 2.0);
    // The offset is expected near -84 dB; the limit of -75 dB only has to separate it clearly from
    // the shaped case.
    EXPECT_LT(absolute["level_offset_db"].toDouble(), -75.0);
    EXPECT_LT(absolute["after"].toObject()["rms_db"].toDouble(),
              absolute["before"].toObject()["rms_db"].toDouble());
}

// AutoEQ's ten filters, written with decimal commas, drawn by the seven bands.
TEST(PresetEq, ImportFitTakesLongLists) {
    // Ten filters are too many for seven bands, so the same list is first refused without --fit
    // and then accepted with it.
    QTemporaryDir dir;
    const QString text =
        "Preamp: -6,1 dB\n"
        "Filter 1: ON LSC Fc 105 Hz Gain 5,5 dB Q 0,70\n"
        "Filter 2: ON PK Fc 180 Hz Gain -3,2 dB Q 0,9\n"
        "Filter 3: ON PK Fc 1200 Hz Gain 2,1 dB Q 1,8\n"
        "Filter 4: ON PK Fc 2900 Hz Gain -4,4 dB Q 2,5\n"
        "Filter 5: ON PK Fc 4300 Hz Gain 3,0 dB Q 3,1\n"
        "Filter 6: ON PK Fc 6100 Hz Gain -2,7 dB Q 4,0\n"
        "Filter 7: ON PK Fc 8000 Hz Gain 1,9 dB Q 2,2\n"
        "Filter 8: ON PK Fc 45 Hz Gain 1,2 dB Q 1,1\n"
        "Filter 9: ON PK Fc 650 Hz Gain -1,0 dB Q 1,4\n"
        "Filter 10: ON HSC Fc 10000 Hz Gain -3,5 dB Q 0,70\n";
    const QString inFile = writePreset(dir, "in.prs", FactoryDefaults()),
                  list = writeText(dir, "autoeq.txt", text), outFile = dir.filePath("out.prs");
    // Without --fit the eighth filter is refused.
    EXPECT_EQ(
        runCli({"preset", "import-eq", inFile, "--output", "1", list, "-o", outFile}).exitCode, 2);
    // Also ensures that the preset read back further down was written by the run with --fit.
    EXPECT_FALSE(QFile::exists(outFile));
    const CliResult r =
        runCli({"preset", "import-eq", inFile, "--output", "1", list, "-o", outFile, "--fit"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Index 0 is --output 1. The reference fit gets the same text with its decimal commas, so the
    // program and the library must read the numbers alike.
    const EqFit expected = FitFilterList(ParseFilterList(text.toStdString()).list, 0, false);
    ASSERT_TRUE(expected.ok);
    EXPECT_TRUE(r.out.startsWith("10 filters fitted with the unit's seven bands:\nband 1  "))
        << r.out.toStdString();
    // The preamp is not part of the fitted curve; it becomes the output gain and is reported with
    // the line it came from.
    EXPECT_TRUE(r.out.contains("gain    -6.1dB (preamp, line 1)\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        QString::fromStdString(scales::format("Fit, 20 Hz to 20 kHz: max %.2f dB, RMS %.2f dB\n",
                                              expected.after.maxDb, expected.after.rmsDb))))
        << r.out.toStdString();
    const PresetRecord out = readPreset(outFile);
    for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(out.output(0).band(b), expected.bands[b]);
    // In the import test -4.2 dB was stored as 238. This is 19 steps lower for a gain 1.9 dB
    // lower, so one step is 0.1 dB here.
    EXPECT_EQ(out.output(0).gain(), 219);  // -6.1 dB
}
