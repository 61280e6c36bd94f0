// The diff of two records: nothing for equal records, exactly the command of a single changed
// value, one command for a linked group, and a list that really takes a unit from one record to
// the other when link groups change on the way.
#include <gtest/gtest.h>

#include "model/record_diff.h"
#include "model/unit_control.h"
#include "protocol/edit_command.h"
#include "protocol/preset_apply.h"

using namespace orv;

namespace {

Bytes wire(const LCmd& c) {
    return c.ToBytes(1);
}

PresetRecord withEdits(PresetRecord rec, const std::vector<ParamEdit>& edits) {
    LUnitControl m;
    m.live = rec;
    for (const ParamEdit& e : edits) m.apply(e);
    return m.live;
}

// Out1..Out3 as one group: the leader's mask names the members, the followers' masks are empty.
const std::vector<ParamEdit> kLinkOut123 = {ParamEdit::linkMask(2, 0b111),
                                            ParamEdit::linkMask(3, 0), ParamEdit::linkMask(4, 0)};

std::vector<ParamEdit> plus(std::vector<ParamEdit> a, const std::vector<ParamEdit>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(PresetDiff, RecordAgainstItselfIsEmpty) {
    PresetRecord busy = withEdits(
        FactoryDefaults(),
        plus(kLinkOut123, {ParamEdit::gain(2, 300), ParamEdit::bandOf(3, 4, {10, 20, 30, 1}, true),
                           ParamEdit::delayUnit(1)}));
    for (const PresetRecord& r : {FactoryDefaults(), busy}) {
        EXPECT_TRUE(recordDiff(r, r).empty());
        EXPECT_TRUE(presetDiffCommands(1, r, r).empty());
    }
}

TEST(PresetDiff, OneChangedValueGivesExactlyItsCommand) {
    const std::vector<ParamEdit> cases = {
        ParamEdit::presetName("Hall B        "),
        ParamEdit::channelName(1, std::string("Vox\0\0\0\0\0", 8)),
        ParamEdit::gateOf(0, {5, 600, 40, 109}),
        ParamEdit::gain(0, 17),
        ParamEdit::gain(7, 399),
        ParamEdit::polarity(1, true),
        ParamEdit::linkMask(4, 0b1),  // a mask that only changes the bits, not the group
        ParamEdit::matrix(4, 3),
        ParamEdit::highPass(2, 44, 5),
        ParamEdit::lowPass(7, 250, 12),
        ParamEdit::compOf(5, {7, 3, 20, 300, 150}),
        ParamEdit::delay(3, 4800),
        ParamEdit::mute(1, true),
        ParamEdit::mute(6, true),
        ParamEdit::bandOf(5, 6, {150, 170, 33, 2}, false),
        ParamEdit::bandOf(2, 0, FactoryDefaults().output(0).band(0), true),  // bypass alone
        ParamEdit::delayUnit(2),
        ParamEdit::eqBypass(6, true),
    };
    for (const ParamEdit& e : cases) {
        SCOPED_TRACE(int(e.kind));
        SCOPED_TRACE(e.channel);
        const PresetRecord to = withEdits(FactoryDefaults(), {e});
        ASSERT_NE(to, FactoryDefaults()) << "the case must change something";
        const auto cmds = presetDiffCommands(1, FactoryDefaults(), to);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(wire(cmds[0]), wire(commandFor(1, e)->record));
        // And back again.
        const auto back = recordDiff(to, FactoryDefaults());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].kind, e.kind);
        EXPECT_EQ(back[0].channel, e.channel);
    }
}

TEST(PresetDiff, LinkedGroupCostsOneCommand) {
    const PresetRecord linked = withEdits(FactoryDefaults(), kLinkOut123);
    const PresetRecord louder = withEdits(linked, {ParamEdit::gain(3, 320)});
    ASSERT_EQ(louder.output(2).gain(), 320);
    const auto diff = recordDiff(linked, louder);
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0], ParamEdit::gain(2, 320));  // the first of the group carries it
}

TEST(PresetDiff, TakesTheUnitThereWhenGroupsChange) {
    // From: Out1..Out3 linked at one gain. To: unlinked, each its own gain, and InA/InB linked
    // with new gains. Applying the diff edit by edit with the link rule reaches `to` exactly.
    const PresetRecord from =
        withEdits(FactoryDefaults(), plus(kLinkOut123, {ParamEdit::gain(2, 300)}));
    const PresetRecord to =
        withEdits(FactoryDefaults(),
                  {ParamEdit::gain(2, 250), ParamEdit::gain(3, 260), ParamEdit::gain(4, 270),
                   ParamEdit::delay(4, 99), ParamEdit::linkMask(0, 0b11), ParamEdit::linkMask(1, 0),
                   ParamEdit::gain(0, 100)});
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{to, from}}) {
        LUnitControl unit;
        unit.live = a;
        const auto diff = recordDiff(a, b);
        for (const ParamEdit& e : diff) unit.apply(e);
        EXPECT_EQ(unit.live, b);
        EXPECT_LE(diff.size(), 11u);  // at most one per changed value or mask
    }
}
