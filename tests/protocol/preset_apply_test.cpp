/*
 * Checks the list of commands that carries a whole preset record to a unit: first the order of the
 * codes, then single payloads and the unit id. Distinct mask bits are set on top of the factory
 * defaults, so a wrong channel or band number shows in a payload. Positions are sums of block
 * lengths, which ties them to the order tested first.
 */
#include "protocol/preset_apply.h"

#include <gtest/gtest.h>

#include "model/file_codec.h"
#include "protocol/commands.h"

using namespace orv;

TEST(PresetApply, FileOrderOfCommands) {
    PresetRecord rec = FactoryDefaults();
    rec.setInputMuteMask(0b10);
    rec.setOutputMuteMask(0b100000);
    rec.setBandBypassMask(1, 0b1000);
    rec.output(2).setMatrix(0x0304);
    const auto cmds = presetApplyCommands(1, rec);

    std::vector<std::uint8_t> codes;
    for (const LCmd& c : cmds) codes.push_back(c.code);
    std::vector<std::uint8_t> expected{code::kPresetName};
    for (int k = 0; k < 2; ++k)
        expected.insert(expected.end(), {code::kChannelName, code::kGate, code::kGain,
                                         code::kPolarity, code::kLinkMask});
    for (int k = 0; k < 6; ++k)
        expected.insert(expected.end(),
                        {code::kChannelName, code::kMatrix, code::kHighPass, code::kLowPass,
                         code::kComp, code::kGain, code::kPolarity, code::kDelay, code::kLinkMask});
    expected.insert(expected.end(), 8, code::kMute);
    expected.insert(expected.end(), 42, code::kPeq);
    EXPECT_EQ(codes, expected);

    EXPECT_EQ(cmds[0].payload.size(), 14u);
    EXPECT_EQ(cmds[5].payload, (Bytes{0, 0x01}));  // InA link mask
    // The name and two inputs of 5 commands fill 0 to 10, so Out3 starts at 11 + 18 = 29.
    const std::size_t out3 = 11 + 2 * 9;
    EXPECT_EQ(cmds[out3 + 1].payload, (Bytes{4, 0x04}));  // matrix: low byte only
    const std::size_t mutes = 11 + 54;
    // Mutes count inputs first: input bit 1 is channel 1, output bit 5 is channel 2 + 5 = 7.
    EXPECT_EQ(cmds[mutes + 1].payload, (Bytes{1, 1}));
    EXPECT_EQ(cmds[mutes + 7].payload, (Bytes{7, 1}));
    // Out2 band 3 bypassed: channel 3, band 3, final byte 1.
    const LCmd& peq = cmds[mutes + 8 + 7 + 3];
    EXPECT_EQ(peq.payload.front(), 3);
    EXPECT_EQ(peq.payload[1], 3);
    EXPECT_EQ(peq.payload.back(), 1);
    for (const LCmd& c : cmds) EXPECT_EQ(c.unitId, 1);
}
