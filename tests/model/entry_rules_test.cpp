// The typed-entry rules of the gate and compressor text boxes, as tables: text in, position out
// (or refused).
#include "model/entry_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/scales.h"

namespace orv::test {
namespace {

using entry::DecibelField;
using entry::Range;
using entry::TimeField;

// Threshold positions count half decibels: -140..0 is -70.0 to +0.0 dB here, and -180..40 below is
// -90.0 to +20.0 dB. The knee counts whole decibels.
constexpr Range kGateThreshold{-140, 0};
constexpr Range kCompThreshold{-180, 40};
constexpr Range kKnee{0, 12};
// A time position is the milliseconds less one, so 0..998 covers 1 to 999 ms, a lower end of 9
// means 10 ms, and 2999 means 3000 ms.
constexpr Range kGateAttack{0, 998}, kGateHold{9, 998}, kGateRelease{9, 2999};
constexpr Range kCompAttack{0, 998}, kCompRelease{9, 2999};

// An empty optional, because negative positions are valid for the thresholds and no number could
// stand for a refusal.
constexpr std::optional<int> kRefused = std::nullopt;

struct DecibelCase {
    const char* text;
    DecibelField field;
    std::optional<int> position;
};

// A threshold position is twice the decibels, cut toward zero: -35.7 gives -71.4 and so -71,
// -35.49 gives -70.98 and so -70, and -0.3 ends at 0. Clamping comes on top: -80 would be -160 and
// becomes -140. The knee is cut to whole decibels, so 6.7 gives 6. A number outside the field is
// therefore never refused here, only moved to the nearest end.
TEST(EntryRules, DecibelTextSnapsToHalfDecibelsTowardZeroAndClampsToTheField) {
    using F = DecibelField;
    const DecibelCase cases[] = {
        {"-35.7dB", F::GateThreshold, -71},  // -35.5 dB, stored 109
        {"-35.7", F::GateThreshold, -71},
        {"-35.3", F::GateThreshold, -70},
        {"-35.5", F::GateThreshold, -71},
        {"-35.55", F::GateThreshold, -71},  // a first decimal 5 keeps the rest, then cuts
        {"-35.49", F::GateThreshold, -70},
        {"-0.3", F::GateThreshold, 0},
        {"-12", F::GateThreshold, -24},
        {"-12DB", F::GateThreshold, -24},
        {"-12db", F::GateThreshold, -24},
        {"-12Db", F::GateThreshold, -24},
        {"-80", F::GateThreshold, -140},  // below the slider: its bottom, -70.0 dB
        {"-1000", F::GateThreshold, -140},
        {"5", F::GateThreshold, 0},  // above it: the top, +0.0 dB
        {"+0", F::GateThreshold, 0},
        {"-95", F::CompThreshold, -180},
        {"+25", F::CompThreshold, 40},
        {"+19.9dB", F::CompThreshold, 39},
        {"-10", F::CompThreshold, -20},
        {"6", F::Knee, 6},
        {"6.7dB", F::Knee, 6},
        {"13", F::Knee, 12},
        {"-3", F::Knee, 0},
        {"99999999999999999999", F::CompThreshold, 40},
    };
    for (const auto& c : cases) {
        // The range follows from the field, as each decibel field has just one slider.
        const Range range = c.field == F::GateThreshold   ? kGateThreshold
                            : c.field == F::CompThreshold ? kCompThreshold
                                                          : kKnee;
        EXPECT_EQ(entry::decibelEntry(c.text, c.field, range), c.position) << c.text;
    }
    // The example's stored value and text.
    const int p = *entry::decibelEntry("-35.7dB", F::GateThreshold, kGateThreshold);
    // The stored threshold is the position plus 180, which keeps it from going negative: -71 + 180
    // = 109. thresholdText takes this stored value, not the position, so the offset has to be
    // added before each call.
    EXPECT_EQ(p + 180, 109);
    EXPECT_EQ(scales::thresholdText(p + 180), "-35.5dB");
    EXPECT_EQ(
        scales::thresholdText(*entry::decibelEntry("5", F::GateThreshold, kGateThreshold) + 180),
        "+0.0dB");
}

// A sign is allowed once and in front, and a decimal point needs digits on both sides. This is
// stricter than the delay entry, which takes "5." and ".5".
TEST(EntryRules, DecibelTextThatIsNotOneNumberIsRefused) {
    for (const char* text : {"--5", "1.2.3", "abc", "", "-", ".", "dB", "5.", ".5", "1,5", "5+",
                             "5-", "+", "+-5", "++5", "5 dB", "-5.x", "5dBdB"}) {
        // The text alone must cause the refusal, so one range serves all three fields.
        for (auto field :
             {DecibelField::GateThreshold, DecibelField::CompThreshold, DecibelField::Knee})
            EXPECT_EQ(entry::decibelEntry(text, field, kCompThreshold), kRefused)
                << text << " field " << int(field);
    }
}

// The range is part of each case because one field value serves several sliders: F::Gate is used
// with the attack, hold and release ranges.
struct TimeCase {
    const char* text;
    TimeField field;
    Range range;
    std::optional<int> position;
};

// The milliseconds are cut to a whole number, reduced by one and then clamped. "12.9ms" gives 12
// and position 11; "0" gives -1 and is raised to 0; "5" gives 4, which the hold slider raises to
// 9, its 10 ms.
TEST(EntryRules, MillisecondTextBecomesPositionAndStaysWithinTheSlider) {
    using F = TimeField;
    const TimeCase cases[] = {
        {"12.9ms", F::Gate, kGateAttack, 11},  // 12ms
        {"12.9", F::Gate, kGateAttack, 11},
        {"12", F::Gate, kGateAttack, 11},
        {"12MS", F::Gate, kGateAttack, 11},
        {"12Ms", F::Gate, kGateAttack, 11},
        {"12mS", F::Gate, kGateAttack, 11},
        {"0", F::Gate, kGateAttack, 0},  // 1ms
        {"1.9", F::Gate, kGateAttack, 0},
        {"5", F::Gate, kGateHold, 9},  // 10ms, the shortest hold
        {"999", F::Gate, kGateHold, 998},
        {"1500", F::Gate, kGateHold, 998},
        {"5000", F::Gate, kGateRelease, 2999},  // 3000ms
        {"3000", F::Gate, kGateRelease, 2999},
        {"5000", F::Comp, kCompRelease, 2999},
        {"0", F::Comp, kCompAttack, 0},
        {"50ms", F::Comp, kCompAttack, 49},
        {"99999999999999999999", F::Comp, kCompAttack, 998},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entry::millisecondEntry(c.text, c.field, c.range), c.position)
            << c.text << " field " << int(c.field);
    // Turning the position back into text adds the one again: 11 shows as 12ms, 2999 as 3000ms.
    EXPECT_EQ(scales::gateTimeText(*entry::millisecondEntry("12.9ms", F::Gate, kGateAttack)),
              "12ms");
    EXPECT_EQ(scales::gateTimeText(*entry::millisecondEntry("5000", F::Gate, kGateRelease)),
              "3000ms");
}

// A sign is refused here even where clamping could have made a valid time of it, as it does for
// "-3" in the knee field. A blank before the unit is refused too.
TEST(EntryRules, MillisecondTextThatIsNotATimeIsRefused) {
    for (const char* text :
         {"--5", "1.2.3", "abc", "", "ms", "-5", "+5", "5.", ".5", "1,5", "5 ms"})
        for (auto field : {TimeField::Gate, TimeField::Comp})
            EXPECT_EQ(entry::millisecondEntry(text, field, kCompAttack), kRefused)
                << text << " field " << int(field);
    // The compressor's times are whole numbers.
    for (const char* text : {"12.9", "12.0ms"})
        EXPECT_EQ(entry::millisecondEntry(text, TimeField::Comp, kCompAttack), kRefused) << text;
}

// The ratio is rounded up to a table entry: 3.0 is position 7 and 3.2 goes on to 8, the entry for
// 3.5. Anything above 20 lands on the last position, 15, and anything below 1 on position 0. The
// "1:" may be left out.
TEST(EntryRules, RatioTextTakesTheFirstTablePositionNotBelowIt) {
    const std::pair<const char*, int> cases[] = {
        {"1:3", 7},  {"3", 7},      {"3.0", 7},   {"3.2", 8},   {"1:3.5", 8}, {"1:30", 15},
        {"20", 14},  {"20.05", 15}, {"20.1", 15}, {"1", 0},     {"0.5", 0},   {"1:1.1", 1},
        {"1.05", 1}, {"1:10", 13},  {"10dB", 13}, {"1:20", 14},
    };
    for (const auto& [text, position] : cases) {
        EXPECT_EQ(entry::ratioEntry(text), position) << text;
    }
    // Position 15 has no number of its own and is shown as "Limit".
    EXPECT_EQ(scales::ratioText(*entry::ratioEntry("1:3")), "1:3.0");
    EXPECT_EQ(scales::ratioText(*entry::ratioEntry("1:30")), "Limit");
}

// Only 1 may stand before the colon. The word "Limit" is refused as well, although ratioText shows
// it; a number above 20 reaches that position.
TEST(EntryRules, RatioTextOtherThanOneToXIsRefused) {
    for (const char* text : {"2:1", "1:2:3", "", ":", ".", "1:", "1:3.", "3.", "1.2.3", "abc", "-3",
                             "12:5", ":3", "1:.5", "Limit"})
        EXPECT_EQ(entry::ratioEntry(text), kRefused) << text;
}

}  // namespace
}  // namespace orv::test
