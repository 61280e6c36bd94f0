// Edits applied to the model: each kind lands in its field, linked channels follow where the kind
// follows links, `current` reads back what an edit would replace, and edits the unit cannot hold
// change nothing.
#include <gtest/gtest.h>

#include "model/file_codec.h"
#include "model/unit_control.h"

using namespace orv;

namespace {
LUnitControl linkedOutputs() {
    LUnitControl m;  // Out1 and Out2 linked, InA and InB linked
    m.setLinkMask(2, 0b11);
    m.setLinkMask(3, 0b11);
    m.setLinkMask(0, 0b11);
    m.setLinkMask(1, 0b11);
    return m;
}
}  // namespace

TEST(ParamEdit, EveryKindRoundTripsThroughCurrent) {
    const std::vector<ParamEdit> edits = {
        ParamEdit::gain(0, 17),
        ParamEdit::mute(4, true),
        ParamEdit::polarity(1, true),
        ParamEdit::gateOf(1, {5, 600, 40, 109}),
        ParamEdit::compOf(6, {7, 3, 20, 300, 150}),
        ParamEdit::delay(7, 32640),
        ParamEdit::delayUnit(2),
        ParamEdit::matrix(5, 3),
        ParamEdit::highPass(3, 44, 5),
        ParamEdit::lowPass(3, 250, 12),
        ParamEdit::bandOf(2, 6, {150, 170, 33, 2}, true),
        ParamEdit::eqBypass(7, true),
        ParamEdit::channelName(1, std::string("Bass\0\0\0\0", 8)),
        ParamEdit::linkMask(2, 0b101),
        ParamEdit::presetName("Evening show  "),
    };
    for (const ParamEdit& e : edits) {
        LUnitControl m;
        const PresetRecord before = m.live;
        EXPECT_NE(m.current(e), e) << int(e.kind);
        m.apply(e);
        EXPECT_NE(m.live, before) << int(e.kind);
        EXPECT_EQ(m.current(e), e) << int(e.kind);
    }
}

TEST(ParamEdit, LinkedChannelsFollowOnlyWhereTheKindFollowsLinks) {
    LUnitControl m = linkedOutputs();
    EXPECT_EQ(m.touched(ParamEdit::mute(2, true)), (std::vector<int>{2, 3}));
    m.apply(ParamEdit::mute(2, true));
    EXPECT_TRUE(m.muted(2));
    EXPECT_TRUE(m.muted(3));
    EXPECT_FALSE(m.muted(4));

    const GateSettings g{1, 2, 3, 109};
    m.apply(ParamEdit::gateOf(0, g));
    EXPECT_EQ(m.gate(1), g);

    // Routing, names and link masks belong to the one channel.
    EXPECT_EQ(m.touched(ParamEdit::matrix(2, 3)), (std::vector<int>{2}));
    m.apply(ParamEdit::matrix(2, 3));
    EXPECT_EQ(m.matrix(2), 3);
    EXPECT_EQ(m.matrix(3), FactoryDefaults().output(1).matrix());
    EXPECT_TRUE(m.touched(ParamEdit::delayUnit(1)).empty());
}

TEST(ParamEdit, EditsTheUnitCannotHoldChangeNothing) {
    const std::vector<ParamEdit> edits = {
        ParamEdit::gateOf(2, {1, 2, 3, 4}),     // outputs have no gate
        ParamEdit::compOf(0, {1, 2, 3, 4, 5}),  // inputs have no compressor
        ParamEdit::delay(1, 100),
        ParamEdit::matrix(0, 3),
        ParamEdit::bandOf(2, 7, {1, 2, 3, 4}, false),
        ParamEdit::bandOf(2, -1, {1, 2, 3, 4}, false),
        ParamEdit::gain(8, 5),
        ParamEdit::gain(-1, 5),
        ParamEdit::testTone(3, 17),  // the generator is not a stored parameter
    };
    for (const ParamEdit& e : edits) {
        LUnitControl m;
        const PresetRecord before = m.live;
        EXPECT_TRUE(m.touched(e).empty()) << int(e.kind);
        m.apply(e);
        EXPECT_EQ(m.live, before) << int(e.kind);
    }
}

TEST(ParamEdit, RecordEditsRebuildTheRecord) {
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("Hall");
    rec.output(3).setGain(123);
    rec.setBandBypassMask(4, 0b1010);
    rec.setOutputMuteMask(0b100001);
    rec.input(1).setName("Vox");
    LUnitControl m;
    for (const ParamEdit& e : recordEdits(rec)) m.apply(e);
    // The reserved word and the unit-wide words that no edit carries stay as they were.
    EXPECT_EQ(m.live, rec);
}
