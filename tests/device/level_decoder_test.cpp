/*
 * Tests the path from a raw level payload to meter positions and limiter lamps. Each of eight
 * channels sends three bytes, and one flag byte follows them. The unit's settings matter too,
 * since a lamp also depends on its channel's compressor ratio.
 */
#include "device/level_decoder.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
std::vector<std::uint8_t> levels(std::uint8_t mid, std::uint8_t msb, std::uint8_t lsb,
                                 std::uint8_t flags) {
    std::vector<std::uint8_t> p;
    for (int ch = 0; ch < 8; ++ch) p.insert(p.end(), {mid, msb, lsb});
    p.push_back(flags);
    return p;
}
}  // namespace

TEST(Levels, DecodingToMeterPositions) {
    LUnitControl unit;
    // Read as unsigned, FF FF FF would be the loudest value; here it must leave every meter dark.
    const LevelReading silent = decodeLevels(levels(0xFF, 0xFF, 0xFF, 0), unit);
    for (int p : silent.position) EXPECT_EQ(p, 0);

    // 8,388,607 (7F FF FF as most, middle, least) lights every segment: about +24.1 dB.
    EXPECT_NEAR(levelDb(0xFF, 0x7F, 0xFF), 24.08, 0.01);
    const LevelReading full = decodeLevels(levels(0xFF, 0x7F, 0xFF, 0), unit);
    // The two inputs come first and have nine segments, the outputs eight.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(full.position[std::size_t(ch)], ch < 2 ? 9 : 8);

    // Thresholds less 38 dB: -63 dB lights the bottom segment, -18 dB an input's top one.
    EXPECT_EQ(meterPosition(-63.0, true), 0);
    // A level must exceed its threshold: exactly -63.0 lights nothing.
    EXPECT_EQ(meterPosition(-62.9, true), 1);
    EXPECT_EQ(meterPosition(-18.0, true), 8);
    EXPECT_EQ(meterPosition(-17.9, true), 9);
    EXPECT_EQ(meterPosition(-12.0, false), 7);
    EXPECT_EQ(meterPosition(-11.9, false), 8);
}

TEST(Levels, LimiterLampNeedsACompressorRatio) {
    LUnitControl unit;
    const auto p = levels(0, 0, 0, 0x01);
    EXPECT_EQ(decodeLevels(p, unit).limiter[0], 0);  // ratio 1:1.0 stays dark
    // Lamp 0 belongs to channel 2, the first output.
    CompSettings c = unit.comp(2);
    c.ratio = 5;
    unit.setComp(2, c);
    EXPECT_EQ(decodeLevels(p, unit).limiter[0], 1);
    EXPECT_EQ(decodeLevels(p, unit).limiter[1], 0);
}

TEST(Levels, ShortPayloadCountsMissingBytesAsZero) {
    LUnitControl unit;
    // Only channel 0 is complete; the others and the flags are missing.
    const LevelReading r = decodeLevels({0xFF, 0x7F, 0xFF}, unit);
    EXPECT_EQ(r.position[0], 9);
    EXPECT_EQ(r.position[1], 0);
    EXPECT_EQ(r.limiter, (std::array<int, 6>{}));
    EXPECT_EQ(decodeLevels({}, unit).position[7], 0);
}
