/*
 * Pins the byte layout of a preset record by reading the factory defaults both as raw bytes and
 * through the channel accessors, so a shifted offset shows up in one view or the other. It also
 * checks that a new unit starts from those defaults, and that writing a channel name cannot spill
 * into the field behind it.
 */
#include "model/preset_record.h"

#include <gtest/gtest.h>

#include "model/unit_control.h"

using namespace orv;

TEST(PresetRecord, FactoryDefaultsLayout) {
    const PresetRecord& d = FactoryDefaults();
    EXPECT_EQ(std::string(d.bytes.begin() + 2, d.bytes.begin() + 16), "Default Preset");
    EXPECT_EQ(d.bytes[32], 0x18);  // InA gain 280, low byte first
    EXPECT_EQ(d.bytes[33], 0x01);
    EXPECT_EQ(d.bytes[0], 0);
    EXPECT_EQ(d.input(1).name(), "InB");
    EXPECT_EQ(d.input(1).linkMask(), 0x0002);
    EXPECT_EQ(d.input(0).gate(), (GateSettings{49, 499, 99, 40}));
    // The sources repeat after the fourth output: Out5 and Out6 carry the same masks as Out1 and
    // Out2.
    const std::uint16_t matrix[] = {1, 2, 4, 8, 1, 2};
    const std::uint16_t freqs[] = {31, 71, 118, 161, 200, 240, 270};
    for (int k = 0; k < kOutputCount; ++k) {
        const auto o = d.output(k);
        EXPECT_EQ(o.name(), "Out" + std::to_string(k + 1));
        EXPECT_EQ(o.matrix(), matrix[k]);
        EXPECT_EQ(o.crossover(), (CrossoverSettings{0, 300, 0, 0}));
        EXPECT_EQ(o.comp(), (CompSettings{0, 0, 49, 499, 220}));
        EXPECT_EQ(o.linkMask(), 1u << k);
        for (int b = 0; b < kBandCount; ++b) EXPECT_EQ(o.band(b), (PeqBand{120, freqs[b], 25, 0}));
    }
    // Out6 starts at byte 430; its link mask is the last word of the record's channel area.
    EXPECT_EQ(d.word(430 + 72), 0x0020);
    EXPECT_EQ(d.word(PresetRecord::kEqBypassMask), 0);
    LUnitControl unit;
    EXPECT_EQ(unit.live, d);
}

TEST(PresetRecord, EightCharacterNameHasNoTerminatorAndStaysInItsField) {
    PresetRecord r = FactoryDefaults();
    r.input(0).setName("ABCDEFGH");
    EXPECT_EQ(r.input(0).name(), "ABCDEFGH");
    EXPECT_EQ(r.input(0).gate(), FactoryDefaults().input(0).gate());
    r.output(2).setName("LongerThanEight");
    EXPECT_EQ(r.output(2).name(), "LongerTh");
    EXPECT_EQ(r.output(2).matrix(), 0x0004);
    r.output(2).setName("Sub");
    EXPECT_EQ(r.output(2).name(), "Sub");
    // Outputs start at byte 60 and take 74 bytes each, so this is byte 3 of Out3's name, where the
    // g of LongerTh stood before.
    EXPECT_EQ(r.bytes[60 + 2 * 74 + 3], 0);  // padded with zero bytes
}
