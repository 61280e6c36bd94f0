// The parameter catalogue: every field's shown text reads back to the step it was shown for, and
// no two fields share a name; each field builds the edit that sets it alone.
#include "model/param_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "model/unit_control.h"

using namespace orv;

TEST(ParamCatalogue, EveryTextReadsBackToItsStepAndNamesAreUnique) {
    std::set<std::string> names, labels;
    for (const ParamSpec& f : paramCatalogue()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_TRUE(labels.insert(std::to_string(f.channel) + f.label).second) << f.label;
        EXPECT_EQ(paramNamed(f.name), &f);
        if (f.channel >= 0) {
            EXPECT_TRUE(f.name.starts_with(paramChannelKey(f.channel) + ".")) << f.name;
        }
        // Every step the unit takes: a mask's single bits and all of them, otherwise the range.
        std::vector<int> steps;
        if (f.kind == ParamSpec::Kind::Mask) {
            steps.insert(steps.end(), {f.min, f.max});
            for (int bit = 1; bit <= f.max; bit <<= 1) steps.push_back(bit);
        }
        for (int step = f.min; f.kind != ParamSpec::Kind::Mask && step <= f.max; ++step)
            steps.push_back(step);
        for (int step : steps) {
            const std::string text = f.format(step);
            const auto back = f.parse(text);
            ASSERT_TRUE(back) << f.name << " " << step << " \"" << text << "\"";
            ASSERT_EQ(back->step, step) << f.name << " \"" << text << "\"";
            ASSERT_TRUE(f.contains(int(back->asked))) << f.name << " \"" << text << "\"";
        }
    }
}

TEST(ParamCatalogue, TextsAreTheScreensAndTypedValuesAskForTheirStep) {
    const struct {
        const char* name;
        int step;
        const char* shown;
    } shown[] = {
        {"out1.delay", 0, "0.000 ms"},        {"out1.delay", 72, "1.500 ms"},
        {"out1.delay", 32640, "680.000 ms"},  {"out3.gain", 280, "+0.0dB"},
        {"out3.comp.ratio", 5, "1:2.0"},      {"out3.comp.ratio", 15, "Limit"},
        {"out3.eq2.gain", 150, "+3.0dB"},     {"ina.gate.threshold", 100, "-40.0dB"},
        {"out1.link", 0b000011, "Out1+Out2"}, {"out6.link", 0b100000, "Out6"},
        {"ina.link", 0b11, "InA+InB"},        {"inb.link", 0, "none"},
        {"out2.hpf.slope", 0, "bypassed"},    {"out2.eq1.type", 1, "Low Shelf"},
    };
    for (const auto& c : shown) EXPECT_EQ(paramNamed(c.name)->format(c.step), c.shown) << c.name;

    // Typed text: the entry rule's step, and what was asked before the range (for refusals).
    const struct {
        const char* name;
        const char* typed;
        int step;
        double asked;
    } typed[] = {
        {"out1.delay", "0.979 ms", 47, 47},  // shown for sample 47, though 0.979 x 48 is 46.99
        {"out1.delay", "1m", 139, 139},         {"out1.delay", "100000ms", 32640, 4800000},
        {"out1.gain", "+13dB", 400, 410},       {"ina.gate.hold", "5ms", 9, 4},
        {"out2.hpf.freq", "30000Hz", 300, 317},
    };
    for (const auto& c : typed) {
        const auto p = paramNamed(c.name)->parse(c.typed);
        ASSERT_TRUE(p) << c.name << " " << c.typed;
        EXPECT_EQ(p->step, c.step) << c.name << " " << c.typed;
        EXPECT_EQ(p->asked, c.asked) << c.name << " " << c.typed;
    }
    for (const char* bad : {"", "abc", "1..5ms", "-3ms"})
        EXPECT_FALSE(paramNamed("out1.delay")->parse(bad)) << bad;
    EXPECT_FALSE(paramNamed("out1.link")->parse("InA"));
}

// A field's edit sets that field and nothing else the record holds, at both ends of its range
// and from a unit whose other values are far from the defaults; the unit-wide masks have none.
TEST(ParamCatalogue, EachFieldBuildsTheEditThatSetsItAlone) {
    LUnitControl unit;
    for (const ParamSpec& f : paramCatalogue())
        if (f.edits && f.kind == ParamSpec::Kind::Steps)
            setFieldValue(unit.live.bytes.data(), f, (f.min + f.max) / 2);
    for (const ParamSpec& f : paramCatalogue()) {
        if (!f.edits) {
            EXPECT_FALSE(f.edit(unit, f.min)) << f.name;
            continue;
        }
        // The unit's generator is not a stored parameter: its edit sets nothing in the record.
        if (*f.edits == ParamKind::TestTone) continue;
        for (const int step : {f.min, f.max}) {
            const std::optional<ParamEdit> e = f.edit(unit, step);
            ASSERT_TRUE(e) << f.name;
            LUnitControl after = unit;
            after.apply(*e);
            EXPECT_EQ(f.read(after.live), step) << f.name;
            for (const ParamSpec& other : paramCatalogue()) {
                if (&other == &f) continue;
                EXPECT_EQ(other.read(after.live), other.read(unit.live))
                    << f.name << " changed " << other.name;
            }
            EXPECT_TRUE(changedRangeFaults(unit.live, recordAfter(unit.live, *e)).empty())
                << f.name;
        }
    }
}
