/*
 * Checks the conversions between a band field's position and the text or number given for it.
 * Typed text goes through the entry functions, which yield a position or refuse; the text
 * functions turn positions back into what is shown, and the numeric setters turn Hz and dB into
 * positions. Frequency is counted in two ways: the entry function returns an index in which 1 kHz
 * is 170, while the setter counts 1 kHz as position 0.
 */
#include "model/peq_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "model/scales.h"

using namespace orv::peq;

namespace {
constexpr std::optional<int> kRefused = std::nullopt;
}

// The typed-entry rules of the three band fields, one table. Frequency results are frequency
// indexes (0..300), Q and gain results spin positions; kRefused means the old value comes back.
TEST(PeqEntry, TypedTexts) {
    enum Field { Freq, Q, Gain };
    struct Case {
        Field field;
        const char* text;
        std::optional<int> expected;
    };
    // 1.5k lies 30 x log2(1.5) = 17.55 steps above 1 kHz, so it lands on 170 + 18 = 188. Numbers
    // beyond the range are pulled to its end, as 25000 to 300 or a gain of 15 to 120, whereas
    // malformed text, and zero for frequency or Q, is refused.
    const Case cases[] = {
        {Freq, "1.5k", 188},
        {Freq, "1.5kHz", 188},
        {Freq, "1.5KHZ", 188},
        {Freq, "20", 1},
        {Freq, "1000", 170},
        {Freq, "20000Hz", 300},
        {Freq, "25000", 300},
        {Freq, "10", 0},
        {Freq, "1.52KHz", 188},  // shown text
        {Freq, "19.7Hz", 0},
        {Freq, "20.16KHz", 300},
        {Freq, "0", kRefused},
        {Freq, "0k", kRefused},
        {Freq, "", kRefused},
        {Freq, ".", kRefused},
        {Freq, "1.2.3", kRefused},
        {Freq, "1,5", kRefused},
        {Freq, "-20", kRefused},
        {Freq, "abc", kRefused},
        {Q, "200", 100},
        {Q, "0.1", 0},
        {Q, "0.4", 0},
        {Q, "1.26", 20},
        {Q, "1.7", 25},
        {Q, "10", 56},
        {Q, "128", 100},
        {Q, "0", kRefused},
        {Q, "", kRefused},
        {Q, ".", kRefused},
        {Q, "1.2.3", kRefused},
        {Q, "1,5", kRefused},
        {Gain, "-3.25dB", -32},
        {Gain, "15", 120},
        {Gain, "-15", -120},
        {Gain, "-3.5DB", -35},
        {Gain, "0dB", 0},
        {Gain, "-0.3", -3},
        {Gain, "3.99", 39},
        {Gain, "12dB", 120},
        {Gain, "1.2.3", kRefused},
        {Gain, "-", kRefused},
        {Gain, ".", kRefused},
        {Gain, "5.", kRefused},
        {Gain, "--5", kRefused},
        {Gain, "5-", kRefused},
        {Gain, "1.2,5", kRefused},
        {Gain, "1,5", kRefused},
        {Gain, "", kRefused},
        {Gain, "3 dB", kRefused},
    };
    for (const Case& c : cases) {
        const std::optional<int> got = c.field == Freq ? freqEntryIndex(c.text)
                                       : c.field == Q  ? qEntryPos(c.text)
                                                       : gainEntryPos(c.text);
        // Optionals are compared, so a refusal and position 0 stay distinct: a gain of 0dB must
        // give 0, an empty text no value at all.
        EXPECT_EQ(got, c.expected) << "field " << c.field << " text \"" << c.text << "\"";
    }
}

TEST(PeqEntry, FieldTexts) {
    EXPECT_EQ(freqPosText(18), "1.52KHz");
    EXPECT_EQ(freqPosText(kFreqPosMin), "19.7Hz");
    EXPECT_EQ(freqPosText(kFreqPosMax), "20.16KHz");
    EXPECT_EQ(freqPosText(999), "20.16KHz");  // clamped
    EXPECT_EQ(qPosText(kQPosStart), "1.26");
    EXPECT_EQ(qPosText(0), "0.40");
    EXPECT_EQ(qPosText(-5), "0.40");
    EXPECT_EQ(gainPosText(-35), "-3.5dB");
    EXPECT_EQ(gainPosText(0), "0dB");
    EXPECT_EQ(gainPosText(120), "12dB");
    // As a double, 0.1 * 3 is 0.30000000000000004, and the text must not show that error; negative
    // zero must likewise lose its sign.
    EXPECT_EQ(shortestDbText(0.1 * 3), "0.3dB");
    EXPECT_EQ(shortestDbText(-0.0), "0dB");
}

// The frequency setter rounds on three significant digits of the step count: a first decimal
// above 5 goes up, anything else is cut off.
TEST(PeqEntry, FrequencySetterRounding) {
    const double step = std::pow(2.0, 1.0 / 30.0);
    struct Case {
        double hz;
        int pos;
    };
    // 1515.7 Hz is a hair under 18 steps; three digits make that 18.0, where cutting the raw count
    // would give 17. Zero, negative and NaN input have no usable logarithm and must end at the
    // lowest position.
    const Case cases[] = {
        {1515.7, 18},
        {1000.0, 0},
        {1000.0 * std::pow(step, 17.7), 18},
        {1000.0 * std::pow(step, 17.5), 17},  // a first decimal of 5 is cut off
        {1000.0 * std::pow(step, 2.57), 2},
        {1000.0 * std::pow(step, 2.67), 3},
        {1000.0 * std::pow(step, 0.96), 1},
        {1000.0 * std::pow(step, -0.96), -1},  // away from zero
        {1000.0 * std::pow(step, -0.57), 0},
        {0.0, kFreqPosMin},
        {-5.0, kFreqPosMin},
        {1e12, kFreqPosMax},
        {std::nan(""), kFreqPosMin},
    };
    for (const Case& c : cases) EXPECT_EQ(freqPosFromHz(c.hz), c.pos) << c.hz;
}

// Every position's own frequency and gain come back as that position through the setters.
TEST(PeqEntry, SettersKeepEveryPosition) {
    for (int p = kFreqPosMin; p <= kFreqPosMax; ++p) EXPECT_EQ(freqPosFromHz(freqPosHz(p)), p);
    // Tenths are not exact in binary (3 * 0.1 is slightly above 0.3), so both conversions must
    // absorb the error and still return g.
    for (int g = kGainPosMin; g <= kGainPosMax; ++g) {
        EXPECT_EQ(gainPosFromDb(g * 0.1), g);
        EXPECT_EQ(gainPosRoundedFromDb(g * 0.1), g);
    }
}

TEST(PeqEntry, GainSetterConversions) {
    struct Case {
        double db;
        int truncated;
        int rounded;
    };
    // The rounding turns between -0.35 and -0.36: 35 hundredths stay at 3 tenths, 36 become 4.
    // Truncation gives 3 for both. NaN has to give 0, the flat position, rather than an end of the
    // range.
    const Case cases[] = {
        {-0.3, -3, -3},
        {0.3, 3, 3},
        {-0.29, -2, -3},  // the setter truncates tenths; the
                          // band setter rounds hundredths
        {0.29, 2, 3},
        {-0.36, -3, -4},
        {-0.35, -3, -3},
        {-3.25, -32, -32},
        {15.0, 120, 120},
        {-99.0, -120, -120},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gainPosFromDb(c.db), c.truncated) << c.db;
        EXPECT_EQ(gainPosRoundedFromDb(c.db), c.rounded) << c.db;
    }
}
