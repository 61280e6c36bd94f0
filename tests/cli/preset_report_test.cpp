// Preset files as fields: the steps and values shown, values from a file that are out of range,
// the differences between two files, JSON text, and files that are not preset files.
#include "preset_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sstream>

#include "device/file_fault.h"
#include "device/file_save.h"
#include "dsp/band_section.h"
#include "model/file_codec.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "preset_fields.h"

using namespace orv;
using namespace orv::cli;

namespace {

// The first match wins, and the reference points into the caller's vector, which must outlive it.
const PresetField& field(const std::vector<PresetField>& fields, const std::string& channel,
                         const std::string& name) {
    for (const PresetField& f : fields)
        if (f.channel == channel && f.name == name) return f;
    // Static, so that the reference returned on a miss stays valid. Its step of -2 differs from
    // the -1 of a name field, so a check of the step fails as well instead of passing by chance.
    static const PresetField none{"?", "?", -2, 0, "", "", false, ""};
    ADD_FAILURE() << "no field " << channel << " " << name;
    return none;
}

// A field of printPresetJson's output, by channel and name; the output must parse.
QJsonObject fieldOfJson(const std::string& json, const char* channel, const char* name) {
    // Text that does not parse leaves a null document, whose "fields" is an empty array. Both
    // failures are then recorded, and the caller gets an empty object to compare.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    for (const QJsonValue& f : doc["fields"].toArray())
        if (f["channel"].toString() == channel && f["field"].toString() == name)
            return f.toObject();
    ADD_FAILURE() << "no field " << channel << " " << name;
    return {};
}

}  // namespace

// Sets a few steps in one record and checks how each is shown. Output 0 is Out1 and band 0 is
// "band 1": the record counts from 0, the field names from 1.
TEST(PresetFields, StepsValuesAndUnits) {
    PresetRecord rec = FactoryDefaults();
    rec.output(0).setBand(0, PeqBand{180, 170, 16, 0});  // +6 dB peak at 1 kHz
    rec.output(0).setCrossover(CrossoverSettings{50, 250, 8, 18});
    // 48 steps make a millisecond, so 480 is shown as 10.000 ms.
    rec.output(0).setDelay(480);
    // Bit n bypasses band n + 1: 0x0002 is bit 1, so band 2 reads "on" and band 3 "off".
    rec.setBandBypassMask(0, 0x0002);
    const auto fields = presetFields(rec);

    // A name has no step and carries -1. A band gain of 0 dB is step 120 and each step is 0.1 dB,
    // so 180 gives (180 - 120) / 10 = +6.0 dB; a channel gain has its 0 dB at step 280.
    const struct {
        const char* channel;
        const char* name;
        long step;
        const char* text;
        const char* unit;
    } cases[] = {
        {"Preset", "name", -1, "Default Preset", ""},
        {"InA", "gain", 280, "+0.0dB", "dB"},
        {"Out1", "band 1 gain", 180, "+6.0dB", "dB"},
        {"Out1", "band 1 freq", 170, "1.00KHz", "Hz"},
        {"Out1", "band 1 type", 0, "Peak", ""},
        {"Out1", "band 2 bypass", 1, "on", ""},
        {"Out1", "band 3 bypass", 0, "off", ""},
        {"Out1", "delay", 480, "10.000 ms", "ms"},
        {"Out1", "routing", 1, "InA", ""},
    };
    for (const auto& c : cases) {
        const PresetField& f = field(fields, c.channel, c.name);
        EXPECT_EQ(f.step, c.step) << c.channel << " " << c.name;
        EXPECT_EQ(f.text, c.text) << c.channel << " " << c.name;
        EXPECT_EQ(f.unit, c.unit) << c.channel << " " << c.name;
    }
    // The value is the plain number in the field's unit, apart from the text: 1000.0 in Hz where
    // the text reads "1.00KHz".
    EXPECT_DOUBLE_EQ(field(fields, "Out1", "band 1 freq").value, 1000.0);
    EXPECT_DOUBLE_EQ(field(fields, "Out1", "delay").value, 10.0);
    EXPECT_EQ(field(fields, "Out1", "high-pass slope").text, scales::slopeName(8));
    EXPECT_EQ(field(fields, "Out1", "low-pass freq").step, 250);
}

// Two outcomes are expected for a step past its table: a choice such as a type or slope reads
// "unknown", while a number such as a frequency, Q or ratio takes the value of the last step. The
// step itself is reported as stored, so 999 stays 999 beside the frequency of step 300.
TEST(PresetFields, OutOfRangeStepsFromAFileAreShownWithoutReadingPastTables) {
    PresetRecord rec = FactoryDefaults();
    rec.output(5).setBand(6, PeqBand{0xFFFF, 999, 255, 9});
    rec.output(5).setCrossover(CrossoverSettings{0xFFFF, 301, 33, 21});
    rec.output(5).setComp(CompSettings{200, 255, 0xFFFF, 0, 0});
    const auto fields = presetFields(rec);
    EXPECT_EQ(field(fields, "Out6", "band 7 type").text, "unknown");
    EXPECT_EQ(field(fields, "Out6", "band 7 type").step, 9);
    // Frequencies are brought into 0..300 as they are for the curve.
    EXPECT_DOUBLE_EQ(field(fields, "Out6", "band 7 freq").value, FreqStepHz(300));
    EXPECT_EQ(field(fields, "Out6", "band 7 freq").step, 999);
    EXPECT_DOUBLE_EQ(field(fields, "Out6", "band 7 Q").value, scales::qFromStep(100));
    EXPECT_EQ(field(fields, "Out6", "high-pass slope").text, "unknown");
    EXPECT_EQ(field(fields, "Out6", "low-pass slope").text, "unknown");
    EXPECT_EQ(field(fields, "Out6", "comp ratio").text, scales::ratioText(scales::kRatioStepMax));
}

// A value the unit does not take is shown as it is, and marked in text, JSON and the diff.
TEST(PresetReport, ValuesBeyondTheUnitsRangeAreMarked) {
    PresetRecord rec = FactoryDefaults();
    // Only the gain of 16248 is beyond its range here, and below only the hold of 52067. The
    // neighbouring values equal the factory ones, which is why the diff further down counts two
    // changes and no more.
    rec.output(2).setBand(1, PeqBand{16248, 71, 25, 0});
    rec.input(0).setGate(GateSettings{49, 499, 52067, 40});
    const auto fields = presetFields(rec);
    EXPECT_EQ(field(fields, "Out3", "band 2 gain").outOfRange, "0..240");
    EXPECT_EQ(field(fields, "InA", "gate hold").outOfRange, "9..998");
    EXPECT_EQ(field(fields, "Out3", "band 2 freq").outOfRange, "");
    // Counting over the whole record shows that no other field is marked by mistake.
    int marked = 0;
    for (const PresetField& f : fields) marked += f.outOfRange.empty() ? 0 : 1;
    EXPECT_EQ(marked, 2);

    std::ostringstream text, json, diff;
    printPresetText(text, rec);
    // The stored step is put through the usual scale without being limited: (16248 - 120) / 10 =
    // 1612.8 dB.
    EXPECT_NE(text.str().find("band 2 gain         16248  +1612.8dB (out of range 0..240)\n"),
              std::string::npos)
        << text.str();
    printPresetJson(json, rec);
    const QJsonObject gain = fieldOfJson(json.str(), "Out3", "band 2 gain");
    // Comparing the whole object also fails on a key too many or too few, so a new key in the JSON
    // needs adding here.
    EXPECT_EQ(gain, (QJsonObject{{"channel", "Out3"},
                                 {"field", "band 2 gain"},
                                 {"step", 16248},
                                 {"value", 1612.8},
                                 {"unit", "dB"},
                                 {"text", "+1612.8dB"},
                                 {"outOfRange", true},
                                 {"range", "0..240"}}));
    // The return value is the number of differing fields. The hold time is its step plus one in
    // ms, so step 99 reads 100ms and step 52067 reads 52068ms.
    EXPECT_EQ(printPresetDiff(diff, FactoryDefaults(), rec), 2);
    EXPECT_EQ(diff.str(),
              "InA gate hold: 100ms (step 99) -> 52068ms (step 52067) (out of range 9..998)\n"
              "Out3 band 2 gain: +0.0dB (step 120) -> +1612.8dB (step 16248) (out of range "
              "0..240)\n");
}

TEST(PresetReport, DiffNamesEachChangedFieldOnce) {
    PresetRecord a = FactoryDefaults(), b = FactoryDefaults();
    std::ostringstream same;
    EXPECT_EQ(printPresetDiff(same, a, b), 0);
    EXPECT_EQ(same.str(), "no differences\n");

    // The changes are made out of order on purpose of the check below: the lines come in field
    // order, inputs before outputs. Mask 0x0020 is bit 5, hence Out6, and a gain step of 290 is
    // (290 - 280) / 10 = +1.0 dB.
    b.output(2).setGain(290);
    b.input(1).setName("Vocal");
    b.setOutputMuteMask(0x0020);
    std::ostringstream out;
    EXPECT_EQ(printPresetDiff(out, a, b), 3);
    // A name is shown in quotes and without a step. The mute mask gets no line of its own when its
    // bits all belong to outputs; only the mute of Out6 appears.
    EXPECT_EQ(out.str(),
              "InB name: \"InB\" -> \"Vocal\"\n"
              "Out3 gain: +0.0dB (step 280) -> +1.0dB (step 290)\n"
              "Out6 mute: off (step 0) -> on (step 1)\n");
}

// Stray mute bits in one file only: the diff still pairs each field with its own.
TEST(PresetReport, DiffWithStrayMuteBitsInOneFile) {
    PresetRecord b = FactoryDefaults();
    // 0x41 is bit 0, which mutes Out1, and bit 6, which belongs to none of the six outputs in
    // 0x3F. The stray bit brings in a line for the mask as a whole, here 65. If fields were paired
    // by position, an extra field in one list would shift those after it and report false changes.
    b.setOutputMuteMask(0x41);
    b.output(5).setGain(290);
    std::ostringstream out;
    EXPECT_EQ(printPresetDiff(out, FactoryDefaults(), b), 3);
    EXPECT_EQ(out.str(),
              "Preset output mute mask: 0 (step 0) -> 65 (step 65) (out of range bits 0x3F)\n"
              "Out1 mute: off (step 0) -> on (step 1)\n"
              "Out6 gain: +0.0dB (step 280) -> +1.0dB (step 290)\n");
}

TEST(PresetReport, JsonParsesWithEscapedNamesAndCarriesEveryField) {
    PresetRecord rec = FactoryDefaults();
    // A quote, a backslash and a control character, which JSON requires to be escaped inside a
    // string. The length of 10 counts each escape sequence as one character.
    rec.setPresetName(std::string("Hall \"B\"\\\x01", 10));
    // Written straight into the record's bytes through the catalogue entry, to store a polarity
    // outside 0..1.
    setFieldValue(rec.bytes.data(), *paramNamed("out1.polarity"), 223);
    rec.setOutputMuteMask(0xC1);  // Out1 muted, and two bits of no channel
    std::ostringstream out;
    printPresetJson(out, rec);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(doc["preset"].toString().startsWith("Hall \"B\"\\\x01"));
    const QJsonArray fields = doc["fields"].toArray();
    EXPECT_EQ(std::size_t(fields.size()), presetFields(rec).size());
    // Searches the array parsed above. On a miss it records a failure and returns an empty object,
    // whose values read as 0, "" or false.
    const auto named = [&fields](const char* channel, const char* name) {
        for (const QJsonValue& f : fields)
            if (f["channel"].toString() == channel && f["field"].toString() == name)
                return f.toObject();
        ADD_FAILURE() << "no field " << channel << " " << name;
        return QJsonObject();
    };
    // Compared with the record instead of a fixed number, so a change of the factory Q does not
    // break this test.
    EXPECT_EQ(named("Out1", "band 1 Q")["step"].toInt(), rec.output(0).band(0).q);
    const QJsonObject polarity = named("Out1", "polarity");
    EXPECT_EQ(polarity["step"].toInt(), 223);
    EXPECT_EQ(polarity["text"].toString(), "inverted");
    EXPECT_TRUE(polarity["outOfRange"].toBool());
    EXPECT_EQ(polarity["range"].toString(), "0..1");
    const QJsonObject mask = named("Preset", "output mute mask");
    EXPECT_EQ(mask["step"].toInt(), 0xC1);
    EXPECT_EQ(mask["range"].toString(), "bits 0x3F");
    // The stray bits do not disturb the mute of a real channel: 0xC1 has bit 0 set, so Out1 is
    // still "on".
    EXPECT_EQ(named("Out1", "mute")["text"].toString(), "on");
}

TEST(PresetFile, RefusedFilesNameThePathAndTheFault) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
    PresetRecord rec = FactoryDefaults();
    // Makes the saved record differ from the factory one, so a load that merely yields the factory
    // settings does not pass, and data left behind by a refused load can be told apart.
    rec.output(1).setGain(300);
    Bytes good = buildPresetFile(rec);
    // Same length as the good file, so that the signature is the only thing wrong with it.
    Bytes badSignature = good;
    badSignature[4] = 'X';
    ASSERT_TRUE(saveFile(path("good.prs"), good));
    ASSERT_TRUE(saveFile(path("short.prs"), Bytes(good.begin(), good.end() - 1)));
    ASSERT_TRUE(saveFile(path("sig.prs"), badSignature));
    // One byte over 1 MiB, 1048577 in all; the message must still give the full size.
    ASSERT_TRUE(saveFile(path("large.prs"), Bytes((1 << 20) + 1, 0x2A)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prs"));
    // A FIFO must be refused, not opened: opening it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(path("fifo.prs").c_str(), 0600), 0);

    PresetRecord loaded;
    std::string error;
    ASSERT_TRUE(loadPresetFile(path("good.prs"), loaded, error)) << error;
    EXPECT_EQ(loaded, rec);

    // Each text is what follows the path, and the whole message is compared, so any change of
    // wording must be made here too.
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"missing.prs", ": no such file"},
        {"short.prs", ": not a preset file (535 bytes, a preset file has 536)"},
        {"sig.prs", ": not a preset file of this unit (wrong signature)"},
        {"large.prs", ": not a preset file (1048577 bytes, a preset file has 536)"},
        {"folder.prs", ": is a directory"},
        {"fifo.prs", ": not a regular file (a device, FIFO or socket)"},
    };
    // A device is refused in the same words as the FIFO. It lies outside the temporary directory,
    // so it cannot join the table, whose names are resolved there.
    EXPECT_FALSE(loadPresetFile("/dev/null", loaded, error));
    EXPECT_EQ(error, "/dev/null: not a regular file (a device, FIFO or socket)");
    for (const auto& c : cases) {
        // Reset before each file: the last check then shows that a refused load leaves the
        // caller's record untouched, even for short.prs and sig.prs, which carry the changed gain.
        loaded = FactoryDefaults();
        EXPECT_FALSE(loadPresetFile(path(c.name), loaded, error)) << c.name;
        EXPECT_EQ(error, path(c.name) + c.error);
        EXPECT_EQ(loaded, FactoryDefaults()) << c.name;
    }
}

// Names are stored in the unit's code page (GBK): text and JSON show them as UTF-8.
TEST(PresetReport, NamesAreDecodedFromTheCodePage) {
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("\xD6\xD0\xCE\xC4 Hall");  // "中文 Hall"
    rec.output(0).setName("\xB5\xCD\xD2\xF4");   // "低音"
    // The same names in UTF-8, three bytes for each character that takes two in GBK. In both
    // spellings the space before "Hall" also ends the preceding hex escape, which would otherwise
    // take in any hex digit that followed.
    const std::string hall = "\xE4\xB8\xAD\xE6\x96\x87 Hall", bass = "\xE4\xBD\x8E\xE9\x9F\xB3";
    std::ostringstream json, text;
    printPresetJson(json, rec);
    printPresetText(text, rec);
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()));
    EXPECT_TRUE(doc["preset"].toString().startsWith(QString::fromStdString(hall)));
    EXPECT_EQ(fieldOfJson(json.str(), "Out1", "name")["text"].toString().toStdString(), bass);
    // The preset name is sought with its opening quote only, the output's name with both, so the
    // latter must match to its end.
    EXPECT_NE(text.str().find("\"" + hall), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"" + bass + "\""), std::string::npos);
}
