/*
 * Checks the conversions between stored steps, physical values and display texts. Tables run one
 * conversion per row; loops then send each step of the channel gain, Q and frequency scales out to
 * its value and back, so changing one direction without the other fails. Frequency and channel
 * gain conversions do not clamp: a value off the scale gives a step outside it, which the caller
 * has to limit. The last tests cover the check for typed numbers and the string formatter.
 */
#include "model/scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orv::scales;

// Every display text of the scales, as one table: the function, its step, and the text.
TEST(Scales, DisplayTexts) {
    struct Case {
        const char* what;
        std::function<std::string(int)> text;
        int step;
        const char* expected;
    };
    // Many rows sit where a rule changes: KHz replaces Hz at step 170, gain goes from 0.5 dB to
    // 0.1 dB steps at 80, and 48 samples of delay make 1 ms. Type texts are 12 characters wide,
    // blank for an unknown type.
    const Case cases[] = {
        {"freq", freqStepText, 0, "19.7Hz"},
        {"freq", freqStepText, 169, "977.2Hz"},
        {"freq", freqStepText, 170, "1.00KHz"},
        {"freq", freqStepText, 300, "20.16KHz"},
        {"gain", channelGainText, 0, "-60.0dB"},
        {"gain", channelGainText, 79, "-20.5dB"},
        {"gain", channelGainText, 80, "-20.0dB"},
        {"gain", channelGainText, 279, "-0.1dB"},
        {"gain", channelGainText, 280, "+0.0dB"},
        {"gain", channelGainText, 400, "+12.0dB"},
        {"threshold", thresholdText, 40, "-70.0dB"},
        {"threshold", thresholdText, 220, "+20.0dB"},
        {"threshold", thresholdText, 180, "+0.0dB"},
        {"ratio", ratioText, 15, "Limit"},
        {"ratio", ratioText, 13, "1:10"},
        {"ratio", ratioText, 0, "1:1.0"},
        {"ratio out of range", ratioText, 99, "Limit"},
        {"gate time", gateTimeText, 49, "50ms"},
        {"comp time", compTimeText, 9, " 10ms"},
        {"knee", kneeText, 12, "12dB"},
        {"delay ms", [](int s) { return delayText(s, 0); }, 48, "1.000 ms"},
        {"delay m", [](int s) { return delayText(s, 1); }, 48, "0.344 m"},
        {"delay ft", [](int s) { return delayText(s, 2); }, 48, "1.127 ft"},
        {"type", [](int t) { return peqTypeText(t, false); }, 1, " Low Shelf  "},
        {"type bypassed", [](int t) { return peqTypeText(t, true); }, 1, "   BYPASS   "},
        {"type unknown", [](int t) { return peqTypeText(t, false); }, 7, "            "},
        {"slope", slopeName, 20, "LINK/R-48dB"},
        {"slope bypassed", slopeName, 0, ""},
        {"slope unknown", slopeName, 21, ""},
        {"tone", toneFreqText, 17, "1KHz"},
        {"tone unknown", toneFreqText, 31, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.step), c.expected) << c.what << " step " << c.step;
}

TEST(Scales, PhysicalValueToStep) {
    struct Case {
        const char* what;
        std::function<int(double)> toStep;
        double value;
        int expected;
    };
    // Channel gain worked out: -3.5 dB is 35 steps of 0.1 dB below 280, giving 245; -70 dB is 100
    // steps of 0.5 dB below 80, giving -20. For delay, 680 ms times 48 samples is 32640, and an
    // unknown unit gives 0.
    const Case cases[] = {
        {"hz", hzToStep, 1000.5, 170},
        {"hz", hzToStep, 20000, 300},
        {"hz", hzToStep, 25000, 309},
        {"hz", hzToStep, 1000, 170},
        {"hz", hzToStep, 40.29, 31},
        {"q", qToStep, 0.4, 0},
        {"q", qToStep, 1.7, 25},
        {"q", qToStep, 10, 56},
        {"q", qToStep, 128, 100},
        {"band gain", bandGainToStep, -0.3, 117},
        {"band gain", bandGainToStep, 12.0, 240},
        {"channel gain", channelGainToStep, 0.0, 280},
        {"channel gain", channelGainToStep, -3.5, 245},
        {"channel gain", channelGainToStep, -20.0, 80},
        {"channel gain", channelGainToStep, -20.4, 79},  // 0.5 dB steps below -20 dB
        {"channel gain", channelGainToStep, -60.0, 0},
        {"channel gain", channelGainToStep, 12.0, 400},
        {"channel gain", channelGainToStep, -70.0, -20},
        {"delay ms", [](double v) { return delayToSamples(v, 0); }, 680, 32640},
        {"delay m", [](double v) { return delayToSamples(v, 1); }, 1, 139},
        {"delay ft", [](double v) { return delayToSamples(v, 2); }, 0.5, 21},
        {"delay unknown unit", [](double v) { return delayToSamples(v, 3); }, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.toStep(c.value), c.expected) << c.what << " " << c.value;
    // A negative step has to be limited before it goes into an unsigned field.
    EXPECT_LT(hzToStep(10), 0);
    EXPECT_LT(hzToStep(0), 0);  // typed zero or garbage stays a small, clampable number
    EXPECT_LT(qToStep(0), 0);
    // The loop crosses step 80, where the step size changes, so a mismatch at the join shows.
    for (int step = 0; step <= kChannelGainStepMax; ++step)
        EXPECT_EQ(channelGainToStep(channelGainDb(step)), step) << "gain step " << step;
}

TEST(Scales, EveryTableQTypesBackToItsOwnStep) {
    // This is why a typed 10 resolves to step 56: the table holds 10.1 there, not 10.
    EXPECT_DOUBLE_EQ(qFromStep(56), 10.1);
    EXPECT_DOUBLE_EQ(qFromStep(250), 128.0);  // a step from the unit beyond the table
    EXPECT_DOUBLE_EQ(qFromStep(-3), 0.4);
    // Holds only while the table's values are distinct; two steps with the same Q could not both
    // come back.
    for (int step = 0; step <= kQStepMax; ++step)
        EXPECT_EQ(qToStep(qFromStep(step)), step) << "Q step " << step;
}

TEST(Scales, FrequencyScaleRows) {
    // Thirty steps make an octave: step 300 is twice step 270 and 1024 times step 0.
    EXPECT_NEAR(stepToHz(0), 19.686, 0.001);
    EXPECT_NEAR(stepToHz(100), 198.4, 0.05);
    EXPECT_NEAR(stepToHz(270), 10079, 1);
    EXPECT_NEAR(stepToHz(300), 20158.7, 0.1);
    for (int step = 0; step <= kFreqStepMax; ++step) EXPECT_EQ(hzToStep(stepToHz(step)), step);
}

TEST(Scales, NumberCheck) {
    // Empty text passes, so a caller that needs a value has to test for emptiness itself; a minus
    // sign or a unit is refused.
    EXPECT_TRUE(isNumberText(""));
    EXPECT_TRUE(isNumberText("12.5"));
    EXPECT_FALSE(isNumberText("-1"));
    EXPECT_FALSE(isNumberText("5ms"));
}

// Texts built with format reach files, messages and JSON: none may lose its end.
TEST(Scales, FormatKeepsTextsOfAnyLength) {
    // With the brackets the results are 2, 128, 129, 130 and 5002 characters long; the closing
    // bracket would be the first thing lost to a cut.
    for (std::size_t n : {std::size_t(0), std::size_t(126), std::size_t(127), std::size_t(128),
                          std::size_t(5000)}) {
        const std::string word(n, 'x');
        EXPECT_EQ(orv::scales::format("<%s>", word.c_str()), "<" + word + ">") << n;
    }
    EXPECT_EQ(orv::scales::format("%d %.1f %s", 7, 2.5, "dB"), "7 2.5 dB");
}
