// Undo and redo on the edit path: a burst on one control is one step, undo sends only the old
// values and the unit (simulator) ends where it began, a link change is undone with its masks and
// the follower's old values, a new edit drops what could be redone, and a whole-unit download
// empties the history.
#include <gtest/gtest.h>

#include "device/link_change.h"
#include "e2e/session_harness.h"
#include "model/record_diff.h"
#include "protocol/commands.h"
#include "protocol/edit_command.h"

using namespace orv;
using namespace orv::test;

namespace {

// A clock the test moves by hand.
struct ManualClock {
    LEditHistory::Clock::time_point t{};
    void attach(LEditHistory& h) {
        h.now = [this] { return t; };
    }
    void advance(int ms) { t += std::chrono::milliseconds(ms); }
};

std::vector<std::uint8_t> packetOf(const ParamEdit& e) {
    return commandFor(1, e)->record.ToBytes(1);
}

}  // namespace

TEST(Undo, BurstOnOneControlIsOneStep) {
    Harness h;  // off line: the model alone
    ManualClock clock;
    clock.attach(h.session.history());
    const std::uint16_t start = h.model.gain(4);

    // A slider drag: a hundred steps 10 ms apart.
    for (int i = 1; i <= 100; ++i) {
        h.session.Edit(ParamEdit::gain(4, std::uint16_t(start + i)));
        clock.advance(10);
    }
    EXPECT_EQ(h.session.history().size(), 1u);
    // A pause longer than the join gap, or another control in between, starts a new step.
    clock.advance(2000);
    h.session.Edit(ParamEdit::gain(4, 10));
    h.session.Edit(ParamEdit::delay(4, 5));
    h.session.Edit(ParamEdit::gain(4, 11));
    // An edit that changes nothing is no step.
    h.session.Edit(ParamEdit::gain(4, 11));
    EXPECT_EQ(h.session.history().size(), 4u);
    const UndoStep* top = h.session.history().nextUndo();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->kind, ParamKind::Gain);
    EXPECT_EQ(top->channel, 4);

    ASSERT_TRUE(h.session.Undo());  // gain 11 -> 10
    ASSERT_TRUE(h.session.Undo());  // delay back
    ASSERT_TRUE(h.session.Undo());  // gain 10 -> start + 100
    EXPECT_EQ(h.model.gain(4), start + 100);
    ASSERT_TRUE(h.session.Undo());  // the whole drag
    EXPECT_EQ(h.model.gain(4), start);
    EXPECT_EQ(h.model.live, FactoryDefaults());
    EXPECT_FALSE(h.session.Undo());

    // A curve drag of one band likewise.
    PeqBand b = h.model.band(2, 3);
    for (int i = 0; i < 50; ++i) {
        b.freq = std::uint16_t(100 + i);
        ParamEdit e = ParamEdit::bandOf(2, 3, b, false);
        e.dragged = true;
        h.session.Edit(e);
        clock.advance(16);
    }
    EXPECT_EQ(h.session.history().size(), 1u);
    ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, FactoryDefaults());
}

TEST(Undo, NewEditDropsRedo) {
    Harness h;
    h.session.Edit(ParamEdit::gain(2, 300));
    h.session.Edit(ParamEdit::mute(3, true));
    ASSERT_TRUE(h.session.Undo());
    EXPECT_FALSE(h.model.muted(3));
    ASSERT_TRUE(h.session.CanRedo());
    ASSERT_TRUE(h.session.Redo());
    EXPECT_TRUE(h.model.muted(3));
    ASSERT_TRUE(h.session.Undo());
    h.session.Edit(ParamEdit::delay(5, 9));
    EXPECT_FALSE(h.session.CanRedo());
    EXPECT_FALSE(h.session.Redo());
    EXPECT_FALSE(h.model.muted(3));
    // The step undone before the new edit is not merged into it: two steps remain.
    EXPECT_EQ(h.session.history().size(), 2u);
}

// A step waiting for the unit's parameters ends with them even when an edit came in between;
// one that ends where it began goes.
TEST(Undo, WaitingStepEndsWithWhatTheUnitReports) {
    LEditHistory h;
    PresetRecord before = FactoryDefaults(), reported = FactoryDefaults();
    reported.output(1).setGain(123);
    h.recordWhole(UndoStep::Whole::Recall, before, before, true);
    h.recordEdit(ParamEdit::gain(0, 1), {0}, {ParamEdit::gain(0, 280)}, {ParamEdit::gain(0, 1)});
    EXPECT_TRUE(h.awaitingUnit());
    EXPECT_TRUE(h.unitReported(reported));
    EXPECT_FALSE(h.awaitingUnit());
    ASSERT_EQ(h.size(), 2u);
    EXPECT_FALSE(h.unitReported(reported));  // nothing waits any more

    h.recordWhole(UndoStep::Whole::Copy, reported, reported, true);
    EXPECT_TRUE(h.unitReported(reported));
    EXPECT_EQ(h.size(), 2u);
}

TEST(Undo, LinkedGroupEditRestoresEveryChannel) {
    Harness h;
    h.model.setLinkMask(2, 0b111);
    h.model.setLinkMask(3, 0);
    h.model.setLinkMask(4, 0);
    const PresetRecord start = h.model.live;
    h.session.Edit(ParamEdit::highPass(3, 90, 4));
    EXPECT_EQ(h.model.crossover(4).lowCutFreq, 90);
    const UndoStep* s = h.session.history().nextUndo();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels, (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, start);
}

// Ten edits of every kind on line, then ten undos: only the old values go out, one command per
// step, and the simulator ends holding what it held at the start.
TEST(UndoOnline, TenEditsUndoneLeaveTheUnitAsItWas) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    const PresetRecord first = h.model.live;
    const std::vector<ParamEdit> edits = {
        ParamEdit::gain(4, 330),
        ParamEdit::mute(0, true),
        ParamEdit::polarity(7, true),
        ParamEdit::gateOf(1, {5, 600, 40, 109}),
        ParamEdit::compOf(3, {7, 3, 20, 300, 150}),
        ParamEdit::delay(2, 480),
        ParamEdit::matrix(5, 2),
        ParamEdit::lowPass(6, 200, 7),
        ParamEdit::bandOf(2, 1, {120, 40, 50, 1}, false),
        ParamEdit::channelName(3, std::string("Sub\0\0\0\0\0", 8)),
    };
    for (const ParamEdit& e : edits) h.session.Edit(e);
    ASSERT_EQ(h.session.history().size(), edits.size());
    ASSERT_TRUE(h.levelsFlowing());

    std::size_t from = h.sent.size();
    while (h.session.CanUndo()) ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, first);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    const auto wire = parameterPackets(h, from);
    ASSERT_EQ(wire.size(), edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        LUnitControl original;
        original.live = first;
        EXPECT_EQ(wire[i], packetOf(original.current(edits[edits.size() - 1 - i]))) << i;
    }

    auto reader = readBack(h, h.sim);
    ASSERT_TRUE(reader);
    PresetRecord held = reader->model.live;
    EXPECT_TRUE(recordDiff(held, first).empty());
    EXPECT_EQ(held, first);
}

// Linking Out1 and Out2 on line (copy, masks, read back); undo sends the
// old masks and Out2's old values, and the unit holds them again.
TEST(UndoOnline, LinkIsUndoneWithMasksAndFollowerValues) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    h.session.Edit(ParamEdit::gain(3, 250));
    h.session.Edit(ParamEdit::delay(3, 77));
    h.session.Edit(ParamEdit::gain(2, 310));
    const PresetRecord before = h.model.live;
    ASSERT_TRUE(h.levelsFlowing());

    LinkLeaders leaders{0, 1, 2, 2, 4, 5, 6, 7};  // Out2 follows Out1
    ASSERT_TRUE(ChangeLinks(h.session, leaders));
    EXPECT_EQ(h.model.linkMask(2), 0b11);
    EXPECT_EQ(h.model.linkMask(3), 0);
    ASSERT_TRUE(waitFor([&] { return h.session.CanUndo(); }));
    EXPECT_EQ(h.model.gain(3), 310);  // the follower took the leader's values
    EXPECT_EQ(h.model.delay(3), 0);
    EXPECT_EQ(h.session.history().size(), 4u);
    ASSERT_TRUE(h.levelsFlowing());

    const std::size_t from = h.sent.size();
    ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, before);
    EXPECT_EQ(h.model.linkMask(2), 0b01);
    EXPECT_EQ(h.model.linkMask(3), 0b10);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    std::vector<int> sentCodes;
    for (const auto& p : parameterPackets(h, from)) sentCodes.push_back(p[5]);
    EXPECT_EQ(sentCodes,
              (std::vector<int>{code::kLinkMask, code::kGain, code::kDelay, code::kLinkMask}));

    auto reader = readBack(h, h.sim);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->model.live, before);
}

TEST(UndoOnline, PresetFileIsOneStepSendingOnlyWhatDiffers) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    const PresetRecord first = h.model.live;
    PresetRecord file = first;
    file.output(3).setGain(222);
    file.input(1).setPhase(1);
    h.session.SendPresetFile(file.bytes.data() + 2);  // the body starts at record byte 2
    ASSERT_TRUE(waitFor([&] { return !h.session.waitingForLevelReport(); }));
    ASSERT_EQ(h.session.history().size(), 1u);
    ASSERT_TRUE(h.levelsFlowing());

    const std::size_t from = h.sent.size();
    ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, first);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    const auto wire = parameterPackets(h, from);
    EXPECT_EQ(wire, (std::vector<std::vector<std::uint8_t>>{packetOf(ParamEdit::polarity(1, false)),
                                                            packetOf(ParamEdit::gain(5, 280))}));
}

TEST(UndoOnline, WholeUnitDownloadClearsTheHistoryAndSaysSo) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    h.session.Edit(ParamEdit::gain(2, 300));
    ASSERT_TRUE(h.session.CanUndo());
    LUnitControl empty;
    UnitFileContent content;
    ASSERT_EQ(parseUnitFile(buildUnitFile(empty), content), FileResult::Ok);
    ASSERT_EQ(h.session.StartUnitDownload(content), nullptr);
    EXPECT_FALSE(h.session.history().canUndo());
    EXPECT_FALSE(h.session.CanRedo());
    EXPECT_EQ(h.screen.historyCleared, 1);
}

// A recall and a channel copy on line are one step each, ending with what the unit reports; undo
// sends back only the values that differ and the unit holds the old ones again.
TEST(UndoOnline, RecallAndCopyAreOneStepEach) {
    OnlineHarness h({"--slots", "5"});
    ASSERT_TRUE(h.up);
    h.session.Edit(ParamEdit::gain(4, 333));
    h.session.Edit(ParamEdit::delay(2, 480));
    const PresetRecord edited = h.model.live;
    ASSERT_EQ(h.session.Recall(5), nullptr);
    EXPECT_FALSE(h.session.CanUndo());  // until the unit has reported its parameters
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 2; }));
    ASSERT_TRUE(h.session.CanUndo());
    ASSERT_EQ(h.session.history().nextUndo()->whole, UndoStep::Whole::Recall);
    const PresetRecord recalled = h.model.live;
    ASSERT_NE(recalled, edited);

    h.session.CopyChannel(2, 4, true);
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 3; }));
    ASSERT_EQ(h.session.history().size(), 4u);
    ASSERT_TRUE(h.levelsFlowing());
    const PresetRecord copied = h.model.live;

    const std::size_t from = h.sent.size();
    ASSERT_TRUE(h.session.Undo());  // the copy
    EXPECT_EQ(h.model.live, recalled);
    ASSERT_TRUE(h.session.Undo());  // the recall
    EXPECT_EQ(h.model.live, edited);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_EQ(parameterPackets(h, from).size(),
              recordDiff(copied, recalled).size() + recordDiff(recalled, edited).size());
    auto reader = readBack(h, h.sim);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->model.live, edited);
}
