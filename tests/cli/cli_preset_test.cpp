// The preset subcommands and the help, run as the real program.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "cli_process.h"
#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "protocol/edit_command.h"

using namespace orv;
using namespace orv::test;

namespace {

using NoCanvas = NullPlotCanvas;

// The second column of CSV output, header skipped.
std::vector<double> csvValues(const QString& text) {
    std::vector<double> out;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        out.push_back(lines[i].section(',', 1, 1).toDouble());
    return out;
}

QString writePreset(const QTemporaryDir& dir, const char* name, const PresetRecord& rec) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(writeFileAtomic(path.toStdString(), buildPresetFile(rec)));
    return path;
}

}  // namespace

TEST(PresetResponse, FactoryDefaultsAreZeroDecibelsEverywhere) {
    QTemporaryDir dir;
    const QString file = writePreset(dir, "factory.prs", FactoryDefaults());
    for (int out = 1; out <= 6; ++out) {
        const CliResult r =
            runCli({"preset", "response", file, "--output", QString::number(out), "--csv"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto values = csvValues(r.out);
        ASSERT_EQ(values.size(), std::size_t(ResponseGrid::kPoints));
        for (double v : values) ASSERT_EQ(v, 0.0) << "Out" << out;
    }
}

TEST(PresetResponse, OneBandFileMatchesTheCurveTheEditorDraws) {
    QTemporaryDir dir;
    PresetRecord rec = FactoryDefaults();
    const PeqBand band{180, 170, 16, 0};  // +6 dB peak at 1 kHz, Q 1
    rec.output(1).setBand(4, band);
    const QString file = writePreset(dir, "one-band.prs", rec);
    for (bool phase : {false, true}) {
        NoCanvas canvas;
        Plot plot(canvas);
        plot.SetPhaseMode(phase);
        const SectionValues v = BandSectionValues(band, false);
        plot.SetSection(4, v.gainDb, v.freqHz, v.q, v.code);
        plot.SumChannel(3);
        const auto& drawn = plot.Section(Plot::kSumSlot).Response;

        QStringList args{"preset", "response", file, "--output", "2", "--csv"};
        if (phase) args << "--phase";
        const CliResult r = runCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto values = csvValues(r.out);
        ASSERT_EQ(values.size(), drawn.size());
        const double scale = phase ? 10.0 : 1.0;  // degrees printed, tens of degrees drawn
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR(values[i], drawn[i] * scale, 5e-5) << i << " phase " << phase;
        if (!phase) {
            EXPECT_NEAR(values[2625], 6.0, 0.01);  // the grid point nearest 1 kHz
        }
    }
}

TEST(PresetFiles, ShowDiffAndRefusedFiles) {
    QTemporaryDir dir;
    PresetRecord b = FactoryDefaults();
    b.output(0).setDelay(48);
    const QString fa = writePreset(dir, "a.prs", FactoryDefaults()),
                  fb = writePreset(dir, "b.prs", b);
    const QString missing = dir.filePath("missing.prs");

    CliResult r = runCli({"preset", "diff", fa, fb});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Out1 delay: 0.000 ms (step 0) -> 1.000 ms (step 48)\n");

    r = runCli({"preset", "show", fb});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("  delay                  48  1.000 ms\n")) << r.out.toStdString();

    r = runCli({"preset", "show", fb, "--json"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(
        r.out.contains("{\"channel\": \"Out1\", \"field\": \"delay\", \"step\": 48, \"value\": 1, "
                       "\"unit\": \"ms\", \"text\": \"1.000 ms\"}"))
        << r.out.toStdString();

    for (const QStringList& args : {QStringList{"preset", "diff", fa, missing},
                                    QStringList{"preset", "response", missing, "--output", "1"}}) {
        r = runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "orvanta-cli: " + missing + ": no such file\n");
        EXPECT_EQ(r.out, "");
    }
}

// --commands prints what the editor's undo and A/B send: nothing for equal files, the one packet
// of a single changed value, and one packet for a value changed on a whole linked group.
TEST(PresetFiles, DiffCommandsAreOnlyWhatDiffers) {
    QTemporaryDir dir;
    PresetRecord delayed = FactoryDefaults();
    delayed.output(0).setDelay(48);
    PresetRecord linked = FactoryDefaults();
    linked.output(0).setLinkMask(0b11);
    linked.output(1).setLinkMask(0);
    PresetRecord linkedLouder = linked;
    linkedLouder.output(0).setGain(300);
    linkedLouder.output(1).setGain(300);
    const QString fa = writePreset(dir, "a.prs", FactoryDefaults()),
                  fb = writePreset(dir, "b.prs", delayed), fl = writePreset(dir, "l.prs", linked),
                  fm = writePreset(dir, "m.prs", linkedLouder);

    CliResult r = runCli({"preset", "diff", fa, fa, "--commands"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "no differences\n");

    const auto hexOf = [](const ParamEdit& e) {
        QString t;
        for (Byte b : commandFor(1, e)->record.ToBytes(1))
            t += QStringLiteral(" %1").arg(b, 2, 16, QChar('0')).toUpper();
        return t;
    };
    r = runCli({"preset", "diff", fa, fb, "--commands"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Out1 delay:" + hexOf(ParamEdit::delay(2, 48)) + "\n");

    r = runCli({"preset", "diff", fl, fm, "--commands"});
    EXPECT_EQ(r.out, "Out1 gain:" + hexOf(ParamEdit::gain(2, 300)) + "\n");
}

TEST(Help, EveryTopicAndTheUsageError) {
    const struct {
        QStringList args;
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
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(c.starts)) << r.out.toStdString();
    }
    const CliResult r = runCli({"unit", "backup", "--usb"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "orvanta-cli: give a file\nSee \"orvanta-cli --help\".\n");
}
