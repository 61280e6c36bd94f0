// The reply routing of the session without a link: what replies do to the model and the state,
// and that nothing the unit sends can reach past a buffer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "../support/event_wait.h"
#include "../support/raw_send.h"
#include "device/device_session.h"
#include "protocol/commands.h"
#include "support/memory_hid_transport.h"

using namespace orv;

namespace {

// Records what the session asks of the user interface, as counters a test can compare.
// ConnectionDialogVisible answers with the plain flag, false unless a test changes it.
struct Screen : LDeviceScreen {
    int modelReplaced = 0, lockPrompts = 0, scanFalse = 0, linkBroken = 0;
    bool visible = false;
    std::function<void()> onLinkBroken;
    void ShowLinkBroken() override {
        ++linkBroken;
        // Calling an empty std::function throws, and most fixtures set no hook.
        if (onLinkBroken) onLinkBroken();
    }
    void ModelReplaced() override { ++modelReplaced; }
    void LockPrompt() override { ++lockPrompts; }
    // Counts failed scans only; a found unit leaves the number as it is.
    void ReportScanResult(bool found) override { scanFalse += found ? 0 : 1; }
    bool ConnectionDialogVisible() const override { return visible; }
};

// Builds a packet as the unit would send it: LCmd frames the payload as a command, then byte 2,
// the sender, is overwritten with the given id.
BSTM reply(std::uint8_t sender, std::uint8_t code, Bytes payload) {
    LCmd c(0, code);
    c.payload = std::move(payload);
    BSTM b = c.ToBytes(1);
    b[2] = sender;
    return b;
}

// The session is built from the model and the screen, so both are declared before it: members are
// constructed in this order and destroyed in reverse, which ends the session first.
struct Fixture {
    LUnitControl model;
    Screen screen;
    LDeviceSession s{model, screen};
};

}  // namespace

// An acknowledge with no step running leaves the step at None; with Locked set by hand, the same
// packet ends it.
TEST(SessionReplies, AcknowledgeContinuesOnlyARunningProcedure) {
    Fixture f;
    f.s.ReplyDispatch(reply(1, code::kAck, {}));
    EXPECT_EQ(f.s.transferStep(), TransferStep::None);
    f.s.SetTransferStep(TransferStep::Locked);
    f.s.ReplyDispatch(reply(1, code::kAck, {}));
    EXPECT_EQ(f.s.transferStep(), TransferStep::None);
    EXPECT_FALSE(f.s.lockPromptDue());  // no prompt is on its way
    EXPECT_EQ(f.screen.lockPrompts, 0);
}

TEST(SessionReplies, WorkModeLockByteAndShortPayload) {
    Fixture f;
    f.s.ReplyDispatch(reply(1, code::kWorkModeQuery, {0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(f.s.transferStep(), TransferStep::Locked);
    // The prompt comes later, through the event loop, so the test has to wait for it rather than
    // check at once.
    EXPECT_TRUE(test::waitFor([&] { return f.screen.lockPrompts == 1; }, 3000));
    // A fresh session, because the first one is already Locked and could not show that the short
    // payload sets nothing.
    Fixture g;
    g.s.ReplyDispatch(reply(1, code::kWorkModeQuery, {0, 0, 0}));  // no byte 5: not locked
    EXPECT_EQ(g.s.transferStep(), TransferStep::None);
}

// The work-mode query is sent again when the link idles, and its answer comes again: the prompt
// still comes a second after the first report, not a second after the last.
TEST(SessionReplies, ARepeatedLockedReportDoesNotPutThePromptOff) {
    Fixture f;
    // Taken before the dispatch, so the difference below holds the one-second delay plus the time
    // the dispatch itself took; the extra 100 ms allows for the latter.
    const auto sent = std::chrono::steady_clock::now();
    f.s.ReplyDispatch(reply(1, code::kWorkModeQuery, {0, 0, 0, 0, 1, 1}));
    const auto due = f.s.lockPromptDue();
    ASSERT_TRUE(due);
    EXPECT_LE(*due - sent, std::chrono::milliseconds(1000) + std::chrono::milliseconds(100));
    f.s.ReplyDispatch(reply(1, code::kWorkModeQuery, {0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(f.s.lockPromptDue(), due);  // put off, it would be later
    ASSERT_TRUE(test::waitFor([&] { return f.screen.lockPrompts == 1; }, 5000));
}

TEST(SessionReplies, ForeignOrBrokenPacketsAreIgnoredOutsideAScan) {
    Fixture f;
    f.s.ReplyDispatch(reply(7, code::kCurrentPreset, {9}));
    BSTM broken = reply(1, code::kCurrentPreset, {9});
    // The packet ends in DLE, ETX and the checksum, so size - 2 is the place of the ETX (0x03).
    broken[broken.size() - 2] = 0x04;  // no DLE ETX at the end
    f.s.ReplyDispatch(broken);
    QCoreApplication::processEvents();  // what the packets queued has been handled
    EXPECT_EQ(f.s.currentPreset(), 0);
    EXPECT_EQ(f.screen.scanFalse, 0);
    // The same payload from unit 1 with its framing whole is taken, so the 0 above came from the
    // refusals and not from the value 9.
    f.s.ReplyDispatch(reply(1, code::kCurrentPreset, {9}));
    EXPECT_EQ(f.s.currentPreset(), 9);
}

// The first payload byte is an index the unit chooses. Names 30 and 31 lie past the last slot, 29,
// and the empty payload has no index at all.
TEST(SessionReplies, OutOfRangeIndicesFromTheUnitWriteNothing) {
    Fixture f;
    const PresetLists before = f.s.presetLists();
    f.s.ReplyDispatch(reply(1, code::kReadName, {30, 'X', 'X'}));
    f.s.ReplyDispatch(reply(1, code::kReadName, {31, 'X'}));
    f.s.ReplyDispatch(reply(1, code::kReadName, {}));
    EXPECT_EQ(f.s.presetLists().recallRow(30), before.recallRow(30));

    f.model.transferBuffer.fill(0xAB);
    // One index byte and 200 data bytes, four times what a chunk holds.
    Bytes chunk(1 + 200, 0x11);
    chunk[0] = 11;  // no chunk 11
    f.s.ReplyDispatch(reply(1, code::kLiveChunkReply, chunk));
    EXPECT_EQ(f.model.transferBuffer[0], 0xAB);
    chunk[0] = 10;  // the last chunk, with far more than 50 bytes
    f.s.ReplyDispatch(reply(1, code::kLiveChunkReply, chunk));
    // Chunk 10 starts at 10 * 50 = 500, so its 50 bytes fill 500 to 549 and the other 150 must be
    // dropped.
    EXPECT_EQ(f.model.transferBuffer[549], 0x11);
    // The last chunk completes the live preset and reports it once; the refused chunk 11 reported
    // nothing.
    EXPECT_EQ(f.screen.modelReplaced, 1);

    // Chunks and download requests outside a running transfer are ignored.
    f.s.ReplyDispatch(reply(1, code::kReadSlotChunk, {10, 1, 2}));
    f.s.ReplyDispatch(reply(1, code::kDownload, {10}));
    f.s.ReplyDispatch(reply(1, code::kReadEeprom, {1, 2, 3}));
    EXPECT_EQ(f.model.unitInfo[0], 0);
}

TEST(SessionReplies, ShortSlotReportAndNamesPad) {
    Fixture f;
    // Starting from all ones shows that slot 29, which the three-byte report does not reach, is
    // cleared and not just left alone.
    f.model.slotUsed.fill(1);
    f.s.ReplyDispatch(reply(1, code::kSlotTable, {0xFF, 0x00, 0xFF}));
    EXPECT_EQ(f.model.slotUsed[0], 1);
    EXPECT_EQ(f.model.slotUsed[1], 0);
    EXPECT_EQ(f.model.slotUsed[2], 1);
    EXPECT_EQ(f.model.slotUsed[29], 0);
    f.s.ReplyDispatch(reply(1, code::kReadName, {4, 'K', 'i', 'c', 'k'}));
    EXPECT_EQ(f.s.presetLists().storeName(4), "Kick          ");
    // The recall list runs one row ahead of the store list, so slot 4 is recall row 5; both pad
    // the name with spaces.
    EXPECT_EQ(f.s.presetLists().recallName(5), "Kick          ");
}

// The first payload byte picks the lock and the second is the verdict. For lock 1 the verdict
// keeps its starting value, 255; for lock 0 it becomes 1.
TEST(SessionReplies, PasswordVerdictOnlyForTheOperationLock) {
    Fixture f;
    f.s.ReplyDispatch(reply(1, code::kPassSubmit, {1, 1}));
    EXPECT_EQ(f.s.lockVerdict(), 255);
    f.s.ReplyDispatch(reply(1, code::kPassSubmit, {0, 1}));
    EXPECT_EQ(f.s.lockVerdict(), 1);
}

// With unitFound false, Disconnect keeps the identified and online flags. Once a unit is found, it
// clears both and also ends the running transfer step.
TEST(SessionReplies, DisconnectDuringAScanOnlyDropsTheLink) {
    Fixture f;
    f.s.SetConnectionState({.identified = true, .online = true, .unitFound = false});
    f.s.Disconnect();
    EXPECT_TRUE(f.s.identified());
    EXPECT_TRUE(f.s.online());
    f.s.SetConnectionState({.identified = true, .online = true, .unitFound = true});
    f.s.SetTransferStep(TransferStep::DownloadReset);
    f.s.Disconnect();
    EXPECT_FALSE(f.s.identified());
    EXPECT_FALSE(f.s.online());
    EXPECT_EQ(f.s.transferStep(), TransferStep::None);
}

TEST(SessionCommands, NothingIsSentWithoutALinkAndNoStepIsSet) {
    Fixture f;
    // Set so that the missing link, not a missing identification, is what stops the commands.
    f.s.SetConnectionState({.identified = true});
    EXPECT_FALSE(test::sendRaw(f.s, CM_MCS_GAIN(1, 2, 10), false));
    EXPECT_EQ(f.s.Recall(3), nullptr);
    EXPECT_EQ(f.s.transferStep(), TransferStep::None);
    // Ids 0 and 255 are refused and leave the default 1 in place; 254 is the highest accepted.
    f.s.SetUnitId(0);
    f.s.SetUnitId(255);
    EXPECT_EQ(f.s.unitId(), 1);
    f.s.SetUnitId(254);
    EXPECT_EQ(f.s.unitId(), 254);
}

// A USB unit pulled out while its link is open: the link-broken path runs within a second.
TEST(SessionLinkLoss, UnpluggedUsbUnitIsNoticedWithinASecond) {
    Fixture f;
    auto device = std::make_shared<MemoryHidTransport>();
    f.s.SetHidDevice(device);
    f.s.ConnectUsb();
    ASSERT_NE(f.s.link(), nullptr);
    ASSERT_TRUE(device->waitForWrites(1, 10000));  // the identify went out
    // Nothing answers the identify here, so the test marks the unit as found itself, changing two
    // flags in a copy and keeping the others as ConnectUsb left them.
    LConnection::State st = f.s.connection().state();
    st.identified = st.unitFound = true;
    f.s.SetConnectionState(st);

    QEventLoop loop;
    // Ends the loop if the callback never comes, so a failure shows as a count of 0 and not as a
    // hang.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    f.screen.onLinkBroken = [&] { loop.quit(); };
    QElapsedTimer clock;
    // Started before the unplug, so the measured time includes noticing the loss.
    clock.start();
    device->unplug();
    deadline.start(10000);
    loop.exec();
    EXPECT_EQ(f.screen.linkBroken, 1);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(f.s.link(), nullptr);
    EXPECT_EQ(f.s.lastLinkEvent(), linkevent::kDeviceRemoved);
    EXPECT_FALSE(f.s.online());
}
