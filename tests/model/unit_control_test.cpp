/*
 * Exercises the in-memory model of a unit, whose setters and getters take a channel number and
 * work on the record in live. Channels 0 and 1 are inputs and 2 to 7 outputs, so channel 4 is
 * output(2) in the record and bit 2 in the output masks. A setter such as setGain reaches the
 * whole linked group, while copyChannel acts once and leaves the link masks alone.
 */
#include "model/unit_control.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(UnitControl, InputsAnswerNeutralValuesForOutputFields) {
    LUnitControl u;
    for (int ch : {0, 1, -1, 8}) {
        EXPECT_EQ(u.delay(ch), 0);
        EXPECT_EQ(u.crossover(ch), CrossoverSettings{});
        EXPECT_EQ(u.band(ch, 3), PeqBand{});
        EXPECT_FALSE(u.bandBypassed(ch, 3));
        EXPECT_FALSE(u.eqBypassed(ch));
    }
    EXPECT_EQ(u.band(2, 7), PeqBand{});  // band index out of range
    EXPECT_EQ(u.gain(8), 0);
}

TEST(UnitControl, LinkedGroupFollowsEveryGroupSetterButRoutingAndNames) {
    LUnitControl u;
    // Out3 follows Out1: Out1's mask holds both, Out3's mask is 0.
    u.setLinkMask(2, 0x0005);
    u.setLinkMask(4, 0x0000);
    // 0x0005 has bits 0 and 2 set, meaning channels 2 and 4. The group is the same from either
    // member, though channel 4's own mask is empty.
    EXPECT_EQ(u.group(4), (std::vector<int>{2, 4}));
    EXPECT_EQ(u.group(2), (std::vector<int>{2, 4}));
    EXPECT_EQ(u.group(3), (std::vector<int>{3}));

    u.setGain(4, 300);
    EXPECT_EQ(u.gain(2), 300);
    EXPECT_EQ(u.gain(4), 300);
    EXPECT_EQ(u.gain(3), 280);
    u.setMute(2, true);
    EXPECT_EQ(u.live.outputMuteMask(), 0b101);
    u.setBand(4, 6, {100, 150, 30, 2});
    EXPECT_EQ(u.band(2, 6), (PeqBand{100, 150, 30, 2}));
    u.setBandBypass(2, 6, true);
    EXPECT_TRUE(u.bandBypassed(4, 6));
    u.setHighPass(4, 50, 8);
    // Setting the high-pass leaves the low-pass fields alone, here step 300 and slope 0.
    EXPECT_EQ(u.crossover(2), (CrossoverSettings{50, 300, 8, 0}));
    u.setEqBypass(4, true);
    EXPECT_EQ(u.live.eqBypassMask(), 0b101);

    u.setMatrix(2, 0x0103);
    EXPECT_EQ(u.matrix(4), 0x0004);
    u.setChannelName(2, "Main");
    EXPECT_EQ(u.channelName(4), "Out3");
}

TEST(UnitControl, IndependentChannelChangesOnlyItself) {
    LUnitControl u;
    const PresetRecord before = u.live;
    u.setGain(3, 100);
    // Comparing whole records also catches a write to some other field or output.
    PresetRecord expected = before;
    expected.output(1).setGain(100);
    EXPECT_EQ(u.live, expected);
}

TEST(UnitControl, OfflineCopyTakesProcessingButNotNameRoutingOrLink) {
    LUnitControl u;
    u.setComp(2, {5, 3, 10, 200, 100});
    u.setDelay(2, 480);
    u.setMute(2, true);
    u.setEqBypass(2, true);
    u.setBandBypass(2, 1, true);
    // Channel 4 gets a routing of its own beforehand, so that one overwritten by the copy would
    // show.
    u.setMatrix(4, 0x00F4);
    EXPECT_TRUE(u.copyChannel(2, 4));
    EXPECT_EQ(u.comp(4), (CompSettings{5, 3, 10, 200, 100}));
    EXPECT_EQ(u.delay(4), 480);
    EXPECT_TRUE(u.muted(4));
    EXPECT_TRUE(u.eqBypassed(4));
    EXPECT_TRUE(u.bandBypassed(4, 1));
    EXPECT_EQ(u.channelName(4), "Out3");
    EXPECT_EQ(u.matrix(4), 0x00F4);
    EXPECT_EQ(u.linkMask(4), 0x0004);

    const PresetRecord before = u.live;
    // A refused copy returns false and must leave the record as it was.
    EXPECT_FALSE(u.copyChannel(2, 2));
    EXPECT_FALSE(u.copyChannel(0, 3));  // different kinds
    EXPECT_EQ(u.live, before);

    u.setGain(0, 10);
    u.setMute(0, true);
    EXPECT_TRUE(u.copyChannel(0, 1));
    EXPECT_EQ(u.gain(1), 10);
    EXPECT_TRUE(u.muted(1));
    EXPECT_EQ(u.channelName(1), "InB");
    EXPECT_EQ(u.linkMask(1), 0x0002);
}

TEST(UnitControl, ImageParseKeepsReserved) {
    LUnitControl u;
    std::array<Byte, kImageSize> image{};
    // Nonzero bytes ahead of the name must not reach live; both read back as 0.
    image[0] = 0xFF;
    image[1] = 0x42;
    writeFixedText(image.data() + 2, 14, "From Unit", ' ');
    writeWord(image.data() + PresetRecord::kDelayUnit, 2);
    u.parseImage(image.data());
    EXPECT_EQ(u.live.presetName(), "From Unit     ");
    EXPECT_EQ(u.live.delayUnit(), 2);
    EXPECT_EQ(u.live.bytes[0], 0);
    EXPECT_EQ(u.live.bytes[1], 0);
}
