// A/B on the unit: a switch sends exactly the parameters in which the snapshots differ and the
// simulator then holds the other snapshot; a switch to what the unit already holds sends nothing;
// drift from the active snapshot is seen; the snapshots are saved as two preset files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "device/ab_compare.h"
#include "e2e/session_harness.h"
#include "model/file_codec.h"
#include "model/record_diff.h"
#include "protocol/commands.h"
#include "protocol/preset_apply.h"

using namespace orv;
using namespace orv::test;

namespace {

std::vector<std::vector<std::uint8_t>> packetsOf(const std::vector<LCmd>& cmds) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const LCmd& c : cmds) out.push_back(c.ToBytes(1));
    return out;
}

}  // namespace

TEST(AbOnline, SwitchSendsOnlyTheDifferencesAndTheUnitFollows) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    LAbCompare ab(h.session);
    ab.set(LAbCompare::A);
    const PresetRecord a = h.model.live;
    h.session.Edit(ParamEdit::gain(3, 300));
    h.session.Edit(ParamEdit::highPass(5, 60, 3));
    h.session.Edit(ParamEdit::bandOf(7, 2, {140, 30, 100, 0}, false));
    h.session.Edit(ParamEdit::mute(1, true));
    ab.set(LAbCompare::B);
    const PresetRecord b = h.model.live;
    EXPECT_EQ(ab.active(), LAbCompare::B);
    EXPECT_FALSE(ab.drifted());
    ASSERT_TRUE(h.levelsFlowing());

    std::size_t from = h.sent.size();
    EXPECT_EQ(ab.toggle(), 4u);  // to A
    EXPECT_EQ(ab.active(), LAbCompare::A);
    EXPECT_EQ(h.model.live, a);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_EQ(parameterPackets(h, from), packetsOf(presetDiffCommands(1, b, a)));

    from = h.sent.size();
    EXPECT_EQ(ab.toggle(), 4u);  // back to B
    // Once more to B: the unit holds it already, nothing goes out.
    EXPECT_EQ(ab.select(LAbCompare::B), 0u);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_EQ(parameterPackets(h, from), packetsOf(presetDiffCommands(1, a, b)));

    // Drift from the active snapshot, and back by undo.
    h.session.Edit(ParamEdit::delay(4, 10));
    EXPECT_TRUE(ab.drifted());
    ASSERT_TRUE(h.session.Undo());
    EXPECT_FALSE(ab.drifted());
    // The switches themselves are undo steps: undoing the last one goes back to A.
    ASSERT_TRUE(h.session.Undo());
    EXPECT_EQ(h.model.live, a);
    ASSERT_TRUE(h.levelsFlowing());
    ASSERT_TRUE(h.levelsFlowing());

    auto reader = readBack(h, h.sim);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->model.live, a);
}

TEST(AbOnline, EqualSnapshotsToggledTwiceSendNothing) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    LAbCompare ab(h.session);
    EXPECT_EQ(ab.toggle(), 0u);  // no snapshot yet: nothing
    ab.set(LAbCompare::A);
    ab.set(LAbCompare::B);
    ASSERT_TRUE(h.levelsFlowing());
    const std::size_t from = h.sent.size();
    EXPECT_EQ(ab.toggle(), 0u);
    EXPECT_EQ(ab.toggle(), 0u);
    ASSERT_TRUE(h.levelsFlowing());
    EXPECT_TRUE(parameterPackets(h, from).empty());
    EXPECT_FALSE(h.session.CanUndo());  // a switch that changes nothing is no step
}

TEST(Ab, SnapshotsAreSavedAsTwoPresetFiles) {
    Harness h;
    LAbCompare ab(h.session);
    QTemporaryDir dir;
    const std::string base = dir.filePath("tuning.PRS").toStdString();
    ab.set(LAbCompare::A);
    EXPECT_FALSE(ab.save(base));  // B missing
    h.session.Edit(ParamEdit::delay(6, 300));
    ab.set(LAbCompare::B);
    std::string written;
    ASSERT_TRUE(ab.save(base, &written));
    const std::string stem = dir.filePath("tuning").toStdString();
    EXPECT_EQ(written, stem + "_A.prs\n" + stem + "_B.prs");
    for (LAbCompare::Slot s : {LAbCompare::A, LAbCompare::B}) {
        std::ifstream in(stem + (s == LAbCompare::A ? "_A.prs" : "_B.prs"), std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Byte* body = nullptr;
        ASSERT_EQ(checkPresetFile(file, &body), FileResult::Ok);
        PresetRecord rec = FactoryDefaults();
        applyPresetBody(body, rec);
        EXPECT_TRUE(recordDiff(rec, *ab.snapshot(s)).empty());
    }
}
