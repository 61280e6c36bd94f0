// Each edit becomes the unit's command for it: code, payload bytes and whether it may replace a
// waiting packet. Edits for channels or bands the kind has not become nothing.
#include "protocol/edit_command.h"

#include <gtest/gtest.h>

#include "protocol/commands.h"

using namespace orv;

TEST(EditCommand, BytesOfEveryKind) {
    struct Case {
        ParamEdit edit;
        std::uint8_t code;
        Bytes payload;
        // False lets the packet take the place of one still waiting; true makes it join the queue
        // as a packet of its own. In the rows, channel names, link masks and test tones get true
        // by their kind, a gain or band gets it when queued, and a band also when dragged.
        bool forceAppend;
    };
    // The same band edit appears plain, dragged and queued: the flags must change forceAppend and
    // leave the bytes alone.
    ParamEdit dragged = ParamEdit::bandOf(3, 3, {130, 170, 20, 1}, true);
    dragged.dragged = true;
    ParamEdit queuedGain = ParamEdit::gain(3, 280);
    queuedGain.queued = true;
    ParamEdit queuedBand = ParamEdit::bandOf(3, 3, {130, 170, 20, 1}, true);
    queuedBand.queued = true;
    // Words go low byte first: a delay of 32640 is 0x7F80, sent as 80 7F. Matrix and link masks
    // lose their high byte, 0x0107 becoming 7.
    const Case cases[] = {
        {ParamEdit::gain(3, 280), code::kGain, {3, 0x18, 0x01}, false},
        {ParamEdit::mute(0, true), code::kMute, {0, 1}, false},
        {ParamEdit::polarity(7, true), code::kPolarity, {7, 1}, false},
        {ParamEdit::gateOf(1, {0x0102, 9, 99, 109}),
         code::kGate,
         {1, 2, 1, 9, 0, 99, 0, 109, 0},
         false},
        {ParamEdit::compOf(2, {15, 12, 50, 499, 220}),
         code::kComp,
         {2, 15, 12, 50, 0, 0xF3, 1, 220, 0},
         false},
        {ParamEdit::delay(4, 32640), code::kDelay, {4, 0x80, 0x7F}, false},
        {ParamEdit::delayUnit(2), code::kDelayUnit, {2}, false},
        {ParamEdit::matrix(4, 0x0103), code::kMatrix, {4, 3}, false},
        {ParamEdit::highPass(5, 300, 7), code::kHighPass, {5, 0x2C, 1, 7}, false},
        {ParamEdit::lowPass(5, 1, 0), code::kLowPass, {5, 1, 0, 0}, false},
        {ParamEdit::bandOf(3, 3, {130, 170, 20, 1}, true),
         code::kPeq,
         {3, 3, 130, 0, 170, 0, 20, 1, 1},
         false},
        {dragged, code::kPeq, {3, 3, 130, 0, 170, 0, 20, 1, 1}, true},
        {queuedGain, code::kGain, {3, 0x18, 0x01}, true},
        {queuedBand, code::kPeq, {3, 3, 130, 0, 170, 0, 20, 1, 1}, true},
        {ParamEdit::eqBypass(6, true), code::kEqBypass, {6, 1}, false},
        {ParamEdit::channelName(0, "Kick"),
         code::kChannelName,
         {0, 'K', 'i', 'c', 'k', 0, 0, 0, 0},
         true},
        {ParamEdit::linkMask(2, 0x0107), code::kLinkMask, {2, 7}, true},
        {ParamEdit::testTone(3, 17), code::kWorkMode, {3, 17}, true},
    };
    for (const Case& c : cases) {
        const auto cmd = commandFor(9, c.edit);
        // commandFor gives an empty result for an edit it cannot send; stopping here avoids
        // reading through it.
        ASSERT_TRUE(cmd) << int(c.edit.kind);
        EXPECT_EQ(cmd->record.unitId, 9);
        EXPECT_EQ(cmd->record.code, c.code) << int(c.edit.kind);
        EXPECT_EQ(cmd->record.payload, c.payload) << int(c.edit.kind);
        EXPECT_EQ(cmd->forceAppend, c.forceAppend) << int(c.edit.kind);
    }
}

TEST(EditCommand, NothingForChannelsOrBandsTheKindHasNot) {
    // Channels run from 0 to 7 and bands from 0 to 6. Gates belong to inputs, so channel 2 has
    // none; compressor, delay, matrix and EQ bypass belong to outputs, so channels 0 and 1 have
    // none.
    const ParamEdit edits[] = {
        ParamEdit::gain(8, 1),        ParamEdit::gain(-1, 1),
        ParamEdit::gateOf(2, {}),     ParamEdit::compOf(1, {}),
        ParamEdit::delay(0, 1),       ParamEdit::matrix(1, 1),
        ParamEdit::highPass(8, 1, 1), ParamEdit::bandOf(2, 7, {}, false),
        ParamEdit::eqBypass(1, true), ParamEdit::channelName(9, "x"),
    };
    for (const ParamEdit& e : edits) EXPECT_FALSE(commandFor(1, e)) << int(e.kind);
}
