// Protection profiles: the text read or refused with its line, and which changes of a record
// break a rule or make a broken one worse.
#include "model/protection_profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/scales.h"

using namespace orv;

namespace {

// Limits quoted by both tests, in varied notation: an output name in capitals, a k suffix, a flag
// without a value, a trailing comment, a blank line and a bare role. Changing a limit here changes
// what counts as a breach in the cases further down.
constexpr const char* kProfile =
    "# stage left\n"
    "OUT5 hf min-hpf=1.2k min-slope=24 max-gain=+0dB max-limit=-3dB hpf-required  # tweeter\n"
    "\n"
    "out1 sub max-lpf=150Hz\n"
    "out3 full\n";

// Slope codes as the crossover stores them; 0 in the same place means bypassed. Against
// min-slope=24 the first passes and the second does not.
constexpr std::uint8_t kLinkwitz24 = 10, kButter12 = 3;

// Pass frequencies that lie on the scale: hzToStep goes negative below it, and the cast would wrap
// that into a huge step.
std::uint16_t hz(double f) {
    return std::uint16_t(scales::hzToStep(f));
}
// Thresholds count half decibels from kThresholdZero, so -6 dB lands 12 steps below it.
std::uint16_t thresholdStep(double db) {
    return std::uint16_t(std::lround(db * 2) + scales::kThresholdZero);
}

// Out5 a protected tweeter within its rules, Out1 a sub crossed at 100 Hz.
PresetRecord safeRecord() {
    PresetRecord rec = FactoryDefaults();
    // Outputs are indexed from 0, so output(4) is Out5. The braces hold high-pass step, low-pass
    // step, high-pass slope and low-pass slope; 1500 Hz stays above the 1200 Hz minimum.
    rec.output(4).setCrossover({hz(1500), hz(20000), kLinkwitz24, 0});
    rec.output(4).setGain(std::uint16_t(scales::channelGainToStep(-2)));
    CompSettings c = rec.output(4).comp();
    c.threshold = thresholdStep(-6);
    rec.output(4).setComp(c);
    rec.output(0).setCrossover({hz(20), hz(100), 0, kLinkwitz24});
    return rec;
}

}  // namespace

TEST(ProtectionProfile, ReadsRolesAndRulesAndRefusesABadLineByNumber) {
    ProtectionProfile p;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile(kProfile, p, error)) << error;
    const OutputProtection& hf = p.outputs[4];
    EXPECT_TRUE(hf.listed);
    EXPECT_EQ(hf.role, OutputRole::Hf);
    EXPECT_DOUBLE_EQ(hf.minHighPassHz.value_or(0), 1200);
    EXPECT_EQ(hf.minSlopeDb.value_or(0), 24);
    // The fallbacks in these checks differ from the expected values, so an absent rule fails; here
    // 0 is the real limit, hence -1.
    EXPECT_DOUBLE_EQ(hf.maxGainDb.value_or(-1), 0);
    EXPECT_DOUBLE_EQ(hf.maxLimitDb.value_or(0), -3);
    EXPECT_TRUE(hf.highPassRequired);
    EXPECT_EQ(p.outputs[0].role, OutputRole::Sub);
    EXPECT_DOUBLE_EQ(p.outputs[0].maxLowPassHz.value_or(0), 150);
    EXPECT_TRUE(p.outputs[2].listed);
    EXPECT_FALSE(p.outputs[1].listed);
    EXPECT_FALSE(p.empty());

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"out7 hf\n", "line 1: \"out7\" is no output out1 .. out6"},
        {"# x\nout2 hf min-hpf=abc\n",
         "line 2: \"min-hpf=abc\": min-hpf takes a frequency, 19.7Hz to 20.16kHz"},
        {"out2 min-slope=20\n",
         "line 1: \"min-slope=20\": min-slope takes a slope in dB per "
         "octave: 6, 12 ... 48"},
        {"out2 hf\n\nout2 sub\n", "line 3: out2 is listed twice"},
        {"out2 max-gain=+3dB hf\n", "line 1: the role \"hf\" comes right after out2"},
        {"out2 loud\n",
         "line 1: \"loud\" is no role (full, sub, low, mid, hf) nor rule (min-hpf=, "
         "min-slope=, max-lpf=, max-gain=, max-limit=, hpf-required)"},
    };
    for (const auto& c : bad) {
        // The profile is new for each row, but error is shared: a refusal that left it untouched
        // would show the previous row's text and fail.
        ProtectionProfile q;
        EXPECT_FALSE(parseProtectionProfile(c.text, q, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ProtectionProfile, AChangeThatBreaksARuleOrMakesABreachWorseIsNamed) {
    ProtectionProfile p;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile(kProfile, p, error)) << error;
    const PresetRecord safe = safeRecord();
    // The starting record must break no rule, or the cases built on it would not show what their
    // change caused.
    ASSERT_TRUE(protectionBreaches(p, safe).empty());

    PresetRecord lowered = safe;  // already below its minimum: raising it helps, lowering does not
    lowered.output(4).setCrossover({hz(800), hz(20000), kLinkwitz24, 0});
    const struct {
        const char* what;
        PresetRecord from;
        void (*change)(PresetRecord&);
        std::vector<std::string> rules;  // the rules made worse, in order
    } cases[] = {
        {"high-pass lowered",
         safe,
         [](PresetRecord& r) {
             r.output(4).setCrossover({hz(800), hz(20000), kLinkwitz24, 0});
         },
         {"min-hpf"}},
        {"high-pass bypassed",
         safe,
         [](PresetRecord& r) {
             // The frequency stays at 1500 Hz; slope 0 alone switches the filter off, and that
             // breaks three rules at once, min-hpf included.
             r.output(4).setCrossover({hz(1500), hz(20000), 0, 0});
         },
         {"hpf-required", "min-hpf", "min-slope"}},
        {"high-pass made shallower",
         safe,
         [](PresetRecord& r) {
             r.output(4).setCrossover({hz(1500), hz(20000), kButter12, 0});
         },
         {"min-slope"}},
        {"high-pass raised",
         safe,
         [](PresetRecord& r) {
             r.output(4).setCrossover({hz(3000), hz(20000), kLinkwitz24, 0});
         },
         {}},
        {"gain above its maximum",
         safe,
         [](PresetRecord& r) { r.output(4).setGain(std::uint16_t(scales::channelGainToStep(3))); },
         {"max-gain"}},
        {"limiter above its ceiling",
         safe,
         [](PresetRecord& r) {
             CompSettings c = r.output(4).comp();
             c.threshold = thresholdStep(0);
             r.output(4).setComp(c);
         },
         {"max-limit"}},
        {"sub's low-pass raised",
         safe,
         [](PresetRecord& r) {
             r.output(0).setCrossover({hz(20), hz(200), 0, kLinkwitz24});
         },
         {"max-lpf"}},
        {"an unprotected output anything",
         safe,
         [](PresetRecord& r) {
             r.output(1).setCrossover({0, 300, 0, 0});
         },
         {}},
        {"a breach lessened",
         lowered,
         [](PresetRecord& r) {
             // 1000 Hz is still under the 1200 Hz minimum, yet closer to it than before, so no
             // rule is reported.
             r.output(4).setCrossover({hz(1000), hz(20000), kLinkwitz24, 0});
         },
         {}},
        {"a breach made worse",
         lowered,
         [](PresetRecord& r) {
             r.output(4).setCrossover({hz(500), hz(20000), kLinkwitz24, 0});
         },
         {"min-hpf"}},
        {"an output unmuted while it breaks a rule",
         [&] {
             // Bit 4 mutes Out5. The crossover is the same before and after, so the breach is
             // reported for the unmuting alone.
             PresetRecord r = lowered;
             r.setOutputMuteMask(1 << 4);
             return r;
         }(),
         [](PresetRecord& r) { r.setOutputMuteMask(0); },
         {"min-hpf"}},
    };
    for (const auto& c : cases) {
        PresetRecord after = c.from;
        c.change(after);
        std::vector<std::string> rules;
        for (const ProtectionBreach& b : protectionWorsened(p, c.from, after)) {
            rules.push_back(b.rule);
            // rfind with position 0 can match at the start alone, which makes this a prefix check;
            // b.output counts from 0 while the text counts from Out1.
            EXPECT_EQ(b.text.rfind(b.output == 4 ? "Out5: " : "Out1: ", 0), 0u) << b.text;
        }
        EXPECT_EQ(rules, c.rules) << c.what;
    }
    PresetRecord after = safe;
    after.output(4).setCrossover({hz(800), hz(20000), kLinkwitz24, 0});
    const auto named = protectionWorsened(p, safe, after);
    ASSERT_EQ(named.size(), 1u);
    // The message shows the stored step, not the typed 800: hz(800) lands on step 160, which reads
    // back as 793.7Hz.
    EXPECT_EQ(named[0].text, "Out5: the high-pass is at " +
                                 scales::format("%.1fHz", scales::stepToHz(hz(800))) +
                                 ", below min-hpf=1200Hz");
}
