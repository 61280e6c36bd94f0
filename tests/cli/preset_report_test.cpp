// Preset files as fields: the steps and values shown, values from a file that are out of range,
// the differences between two files, JSON text, and files that are not preset files.
#include "preset_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <sstream>

#include "device/file_save.h"
#include "dsp/band_section.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "preset_fields.h"

using namespace orv;
using namespace orv::cli;

namespace {

const PresetField& field(const std::vector<PresetField>& fields, const std::string& channel,
                         const std::string& name) {
    for (const PresetField& f : fields)
        if (f.channel == channel && f.name == name) return f;
    static const PresetField none{"?", "?", -2, 0, "", "", false, ""};
    ADD_FAILURE() << "no field " << channel << " " << name;
    return none;
}

}  // namespace

TEST(PresetFields, StepsValuesAndUnits) {
    PresetRecord rec = FactoryDefaults();
    rec.output(0).setBand(0, PeqBand{180, 170, 16, 0});  // +6 dB peak at 1 kHz
    rec.output(0).setCrossover(CrossoverSettings{50, 250, 8, 18});
    rec.output(0).setDelay(480);
    rec.setBandBypassMask(0, 0x0002);
    const auto fields = presetFields(rec);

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
    EXPECT_DOUBLE_EQ(field(fields, "Out1", "band 1 freq").value, 1000.0);
    EXPECT_DOUBLE_EQ(field(fields, "Out1", "delay").value, 10.0);
    EXPECT_EQ(field(fields, "Out1", "high-pass slope").text, scales::slopeName(8));
    EXPECT_EQ(field(fields, "Out1", "low-pass freq").step, 250);
}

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
    rec.output(2).setBand(1, PeqBand{16248, 71, 25, 0});
    rec.input(0).setGate(GateSettings{49, 499, 52067, 40});
    const auto fields = presetFields(rec);
    EXPECT_EQ(field(fields, "Out3", "band 2 gain").outOfRange, "0..240");
    EXPECT_EQ(field(fields, "InA", "gate hold").outOfRange, "9..998");
    EXPECT_EQ(field(fields, "Out3", "band 2 freq").outOfRange, "");
    int marked = 0;
    for (const PresetField& f : fields) marked += f.outOfRange.empty() ? 0 : 1;
    EXPECT_EQ(marked, 2);

    std::ostringstream text, json, diff;
    printPresetText(text, rec);
    EXPECT_NE(text.str().find("band 2 gain         16248  +1612.8dB (out of range 0..240)\n"),
              std::string::npos)
        << text.str();
    printPresetJson(json, rec);
    EXPECT_NE(json.str().find("\"step\": 16248, \"value\": 1612.8, \"unit\": \"dB\", "
                              "\"text\": \"+1612.8dB\", \"outOfRange\": true, \"range\": "
                              "\"0..240\"}"),
              std::string::npos)
        << json.str();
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

    b.output(2).setGain(290);
    b.input(1).setName("Vocal");
    b.setOutputMuteMask(0x0020);
    std::ostringstream out;
    EXPECT_EQ(printPresetDiff(out, a, b), 3);
    EXPECT_EQ(out.str(),
              "InB name: \"InB\" -> \"Vocal\"\n"
              "Out3 gain: +0.0dB (step 280) -> +1.0dB (step 290)\n"
              "Out6 mute: off (step 0) -> on (step 1)\n");
}

TEST(PresetReport, JsonEscapesNamesAndCarriesEveryField) {
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString("\x01\xC3\xA9"), "\"\\u0001\xC3\xA9\"");  // UTF-8 passes through

    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("Hall \"B\"");
    std::ostringstream out;
    printPresetJson(out, rec);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("{\"preset\": \"Hall \\\"B\\\"      \", \"fields\": [", 0), 0u)
        << text.substr(0, 80);
    EXPECT_NE(text.find("{\"channel\": \"Out1\", \"field\": \"band 1 Q\", \"step\": "),
              std::string::npos);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, presetFields(rec).size() + 2);
}

TEST(PresetFile, RefusedFilesNameThePathAndTheFault) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
    PresetRecord rec = FactoryDefaults();
    rec.output(1).setGain(300);
    Bytes good = buildPresetFile(rec);
    Bytes badSignature = good;
    badSignature[4] = 'X';
    ASSERT_TRUE(saveFile(path("good.prs"), good));
    ASSERT_TRUE(saveFile(path("short.prs"), Bytes(good.begin(), good.end() - 1)));
    ASSERT_TRUE(saveFile(path("sig.prs"), badSignature));
    ASSERT_TRUE(saveFile(path("large.prs"), Bytes((1 << 20) + 1, 0x2A)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.prs"));
    // A FIFO must be refused, not opened: opening it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(path("fifo.prs").c_str(), 0600), 0);

    PresetRecord loaded;
    std::string error;
    ASSERT_TRUE(loadPresetFile(path("good.prs"), loaded, error)) << error;
    EXPECT_EQ(loaded, rec);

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
    EXPECT_FALSE(loadPresetFile("/dev/null", loaded, error));
    EXPECT_EQ(error, "/dev/null: not a regular file (a device, FIFO or socket)");
    for (const auto& c : cases) {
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
    const std::string hall = "\xE4\xB8\xAD\xE6\x96\x87 Hall", bass = "\xE4\xBD\x8E\xE9\x9F\xB3";
    std::ostringstream json, text;
    printPresetJson(json, rec);
    printPresetText(text, rec);
    EXPECT_NE(json.str().find("{\"preset\": \"" + hall), std::string::npos) << json.str();
    EXPECT_NE(json.str().find("\"text\": \"" + bass + "\""), std::string::npos);
    EXPECT_NE(text.str().find("\"" + hall), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"" + bass + "\""), std::string::npos);
}
