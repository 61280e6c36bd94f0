// The typed delay rule and the delay texts, as tables.
#include "model/delay_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/scales.h"

namespace orv {
namespace {

// Units are 0 for milliseconds, 1 for metres and 2 for feet. At 48 samples per millisecond 32640
// samples make 680 ms, and 0.68 s at 343.5 m/s makes 233.580 m.
TEST(DelayText, ShowsAPositionInEachUnit) {
    const struct {
        int samples;
        const char* ms;
        const char* m;
        const char* ft;
    } cases[] = {
        {32640, "680.000 ms", "233.580 m", "766.329 ft"},
        {48, "1.000 ms", "0.344 m", "1.127 ft"},
        {0, "0.000 ms", "0.000 m", "0.000 ft"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scales::delayText(c.samples, 0), c.ms);
        EXPECT_EQ(scales::delayText(c.samples, 1), c.m);
        EXPECT_EQ(scales::delayText(c.samples, 2), c.ft);
    }
}

// The suffix may be missing or in either case, but it must belong to the chosen unit. The product
// is cut, not rounded: " 0.995 m " gives 0.995 * 139.74 = 139.04, so 139, and a number above 680
// ms ends at 32640. A digit string too long for an int is limited in the same way, while the
// exponent form 1e400 is refused.
TEST(TypedDelay, TakesNumbersWithTheUnitsSuffixAndLimitsThemToTheLongestDelay) {
    // An accepted delay lies in 0..32640, so -1 is free to mark a refusal in the table.
    constexpr int kRefused = -1;
    const struct {
        const char* text;
        int unit;
        int samples;
    } cases[] = {
        {"1.5ms", 0, 72},
        {"2.500 ms", 0, 120},  // the field's own text, edited in place
        {" 0.995 m ", 1, 139},
        {"1.5MS", 0, 72},
        {"1.5", 0, 72},
        {"1", 1, 139},  // 48000 / 343.5 = 139.7, truncated
        {"1m", 1, 139},
        {"1M", 1, 139},
        {"1ft", 2, 42},  // 139.74 * 0.3048 = 42.6
        {"1FT", 2, 42},
        {"0", 0, 0},
        {".5", 0, 24},
        {"5.", 0, 240},
        {"680", 0, 32640},
        {"2000", 0, 32640},
        {"99999999999999999999999999", 0, 32640},
        {"1e400", 0, kRefused},
        {"-5", 0, kRefused},
        {"+5", 0, kRefused},
        {"abc", 0, kRefused},
        {"", 0, kRefused},
        {"ms", 0, kRefused},
        {".", 0, kRefused},
        {"1.2.3", 0, kRefused},
        {"1,5", 0, kRefused},
        {"5+", 0, kRefused},
        {"1. 5", 0, kRefused},   // a blank inside the number
        {"1.5ft", 0, kRefused},  // another unit's suffix stays and is refused
        {"1.5ms", 1, kRefused},
    };
    for (const auto& c : cases) {
        // A refusal is an empty optional; 0 would be wrong for it, since "0" is a valid entry.
        const std::optional<int> got = typedDelaySamples(c.text, c.unit);
        if (c.samples == kRefused)
            EXPECT_FALSE(got.has_value()) << '"' << c.text << "\" unit " << c.unit;
        else
            EXPECT_EQ(got, std::optional<int>(c.samples)) << '"' << c.text << "\" unit " << c.unit;
    }
}

}  // namespace
}  // namespace orv
