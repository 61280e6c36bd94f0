// The shared link core over an in-memory transport: merge rule, delivery, retry and timeout,
// idle poll, closing.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace orv::test {
namespace {

struct Step {
    BSTM packet;
    bool forceAppend;
};

struct MergeCase {
    const char* name;
    std::vector<Step> whileBusy;
    std::vector<BSTM> queued;
};

class MergeRule : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRule, QueueWhileAPacketIsInFlight) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);  // in flight, never answered
    ASSERT_TRUE(link.IsBusy());
    for (const Step& s : GetParam().whileBusy) link.Enqueue(s.packet, s.forceAppend);
    EXPECT_EQ(link.QueuedPackets(), GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(
    Link, MergeRule,
    ::testing::Values(
        MergeCase{"ThreeGainsLeaveTheLast",
                  {{gainPacket(10), false}, {gainPacket(20), false}, {gainPacket(30), false}},
                  {gainPacket(30)}},
        MergeCase{"ForcedNameBetweenGainsIsKept",
                  {{gainPacket(10), false}, {namePacket("KICK"), true}, {gainPacket(20), false},
                   {gainPacket(30), false}},
                  {gainPacket(10), namePacket("KICK"), gainPacket(30)}},
        MergeCase{"GainMuteGainGivesThree",
                  {{gainPacket(10), false}, {mutePacket(1), false}, {gainPacket(20), false}},
                  {gainPacket(10), mutePacket(1), gainPacket(20)}},
        // A forced packet leaves the mark where it was: the next merge replaces the marked one.
        MergeCase{"ForcedGainLeavesTheMarkOnTheEarlierGain",
                  {{gainPacket(10), false}, {gainPacket(20), true}, {gainPacket(30), false}},
                  {gainPacket(30), gainPacket(20)}},
        MergeCase{"ForcedPacketsAllQueue",
                  {{gainPacket(10), true}, {gainPacket(20), true}},
                  {gainPacket(10), gainPacket(20)}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LinkCore, MergeMarkFollowsTheQueueAsPacketsLeave) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    link.Enqueue(mutePacket(1), true);
    link.Enqueue(gainPacket(10), false);  // marked, second in the queue
    link.inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 2; }));
    EXPECT_EQ(link.QueuedPackets(), std::vector<BSTM>{gainPacket(10)});
    link.Enqueue(gainPacket(20), false);  // still the marked packet, now at the front
    EXPECT_EQ(link.QueuedPackets(), std::vector<BSTM>{gainPacket(20)});
}

TEST(LinkCore, RepliesAreDeliveredInOrderAndEachReleasesTheNextPacket) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    ASSERT_TRUE(link.Open());
    // The owner answers the identify reply by enqueueing the version query, as a session does.
    owner.onReplyHook = [&](const BSTM& p) {
        if (p[5] == code::kIdentify) link.Enqueue(LCmd(1, code::kVersion).ToBytes(1), true);
    };
    link.Enqueue(identifyPacket(), true);
    link.Enqueue(gainPacket(5), false);
    // The reply comes split across reads, with noise before it.
    const BSTM reply = replyPacket(code::kIdentify);
    link.inject({0x55, 0x10, 0x10, reply[1], reply[2]});
    link.inject(Bytes(reply.begin() + 3, reply.end()));
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 2; }));
    link.inject(replyPacket(code::kAck));
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 3; }));
    link.inject(replyPacket(code::kVersion, {'2', '*', '6'}));
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 3; }));

    std::vector<BSTM> sent;
    for (const auto& w : link.writes.all()) sent.push_back(w.packet);
    EXPECT_EQ(sent, (std::vector<BSTM>{identifyPacket(), gainPacket(5),
                                       LCmd(1, code::kVersion).ToBytes(1)}));
    EXPECT_EQ(owner.replies,
              (std::vector<BSTM>{reply, replyPacket(code::kAck),
                                 replyPacket(code::kVersion, {'2', '*', '6'})}));
    EXPECT_TRUE(waitUntil([&] { return !link.IsBusy(); }));  // the queue ran empty
    EXPECT_TRUE(owner.events.empty());
}

TEST(LinkCore, PacketCompletionNeedsNineBytesOnlyOnUsbAndNetworkKinds) {
    const BSTM lengthZero = {0x10, 0x02, 0x01, 0x00, 0x00, 0x10, 0x03, 0x12};  // 0 + 8 bytes
    for (bool minimumNine : {false, true}) {
        RecordingOwner owner;
        MemoryLink link(owner, quietTimings(), LinkKind{minimumNine, 0});
        ASSERT_TRUE(link.Open());
        link.Enqueue(gainPacket(5), false);
        link.inject(lengthZero);
        link.inject(replyPacket(code::kAck));
        ASSERT_TRUE(waitUntil([&] { return !owner.replies.empty(); }));
        // Serial completes the 8-byte run, which fails the frame test: it is not a reply, and
        // the gain goes out again at once. Under the 9-byte rule the run never completes.
        EXPECT_EQ(owner.replies.front(), replyPacket(code::kAck)) << minimumNine;
        EXPECT_EQ(link.writes.count(), minimumNine ? 1u : 2u) << minimumNine;
    }
}

struct RetryCase {
    const char* name;
    int retryLimit;
    int freeResends;
    int extraWaits;
    std::size_t writesBeforeReport;  // first send included
};

class RetryAndTimeout : public ::testing::TestWithParam<RetryCase> {};

// After the first send nothing answers: re-sends, then one reply-timeout event carrying the
// addressee. Ordering and counts only; the timeout is short so the test stays quick.
TEST_P(RetryAndTimeout, UnansweredPacket) {
    const RetryCase& c = GetParam();
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(20, c.retryLimit), LinkKind{false, c.extraWaits});
    link.FreeResends = c.freeResends;
    ASSERT_TRUE(link.Open());
    link.Enqueue(LCmd(7, code::kIdentify).ToBytes(1), true);
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    const auto writes = link.writes.all();
    link.Close();
    ASSERT_EQ(writes.size(), c.writesBeforeReport);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].packet, LCmd(7, code::kIdentify).ToBytes(1));
        EXPECT_EQ(writes[i].resend, i > 0);
    }
    EXPECT_EQ(owner.events.front().code, linkevent::kReplyTimeout);
    EXPECT_EQ(owner.events.front().value, 7);
    EXPECT_EQ(link.FreeResends.load(), 0);
    EXPECT_TRUE(link.IsBusy());  // an unanswered packet keeps the link busy
}

INSTANTIATE_TEST_SUITE_P(
    Link, RetryAndTimeout,
    ::testing::Values(RetryCase{"NoRetries", 0, 0, 0, 1}, RetryCase{"TwoRetries", 2, 0, 0, 3},
                      RetryCase{"FreeResendsDoNotCount", 1, 2, 0, 4},
                      RetryCase{"ExtraWaitsSendNothing", 1, 0, 5, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// A reply does not clear the pending packet: with RetryLimit 1 the last packet goes out once
// more, then the timeout is reported.
TEST(LinkCore, AfterAReplyTheLastPacketIsResentOnceThenTimeout) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(30, 1));
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    link.inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    const auto writes = link.writes.all();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_FALSE(writes[0].resend);
    EXPECT_TRUE(writes[1].resend);
    EXPECT_EQ(writes[1].packet, identifyPacket());
    ASSERT_EQ(owner.replies.size(), 1u);
    EXPECT_EQ(owner.events.front().code, linkevent::kReplyTimeout);
}

TEST(LinkCore, IdlePollGoesToTheUnitIdUnlessHeld) {
    for (bool hold : {false, true}) {
        RecordingOwner owner;
        LinkTimings t = quietTimings();
        t.idlePollMs = 20;
        t.pollReplyTimeoutMs = 4321;
        MemoryLink link(owner, t);
        link.SetUnitId(9);
        link.HoldPoll = hold;
        ASSERT_TRUE(link.Open());
        link.Enqueue(identifyPacket(), true);
        link.inject(replyPacket(code::kIdentify));
        if (!hold) {
            ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 2; }));
            ASSERT_EQ(owner.replies.size(), 1u);
            EXPECT_EQ(link.writes.all()[1].packet, LCmd(9, code::kPoll).ToBytes(1));
            EXPECT_EQ(link.ReplyTimeout(), 4321u);
        } else {
            ASSERT_TRUE(waitUntil([&] { return !owner.replies.empty() && !link.IsBusy(); }));
            // Several poll periods go by; nothing is sent.
            QDeadlineTimer later(200);
            waitUntil([&] { return later.hasExpired(); });
            EXPECT_EQ(link.writes.count(), 1u);
        }
    }
}

TEST(LinkCore, EnqueueOnAClosedLinkDrops) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    link.Enqueue(gainPacket(1), false);  // never opened
    EXPECT_FALSE(link.IsBusy());
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    link.Enqueue(gainPacket(2), false);
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 1; }));
    link.Close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.QueuedPackets().empty());
    link.Enqueue(gainPacket(3), false);
    EXPECT_TRUE(link.QueuedPackets().empty());
    EXPECT_EQ(link.writes.count(), 1u);
}

TEST(LinkCore, CloseOnAnEndedWorkerReturnsAtOnce) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());  // a close that waited would wait a minute
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    link.failPort();
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(owner.events.front().code, linkevent::kPortFailed);
    EXPECT_EQ(owner.events.front().value, 0);  // the sender byte of the pending packet
    link.Enqueue(gainPacket(1), false);        // dropped: the worker has ended
    link.Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.events.size(), 1u);  // no "worker did not stop" event
}

// Closing from the owner's thread while the worker waits for that thread to take a reply must
// neither deadlock nor deliver the reply afterwards.
TEST(LinkCore, CloseWhileAReplyWaitsForTheOwner) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    link.inject(replyPacket(code::kIdentify));
    // No event processing here, so the hand-over stays pending until Close; the pause lets the
    // worker reach it.
    QThread::msleep(50);
    link.Close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.replies.empty());
    EXPECT_TRUE(owner.events.empty());
}

TEST(LinkCore, OwnerMayCloseAndDeleteTheLinkWhileHandlingAReply) {
    RecordingOwner owner;
    auto link = std::make_unique<MemoryLink>(owner, quietTimings());
    ASSERT_TRUE(link->Open());
    owner.onReplyHook = [&](const BSTM&) {
        link->Close();
        link.reset();
    };
    link->Enqueue(identifyPacket(), true);
    link->Enqueue(gainPacket(3), false);
    link->inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return link == nullptr; }));
    EXPECT_EQ(owner.replies.size(), 1u);
}

TEST(LinkCore, ElapsedTimeIsMeasuredFromTheSend) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings());
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    QThread::msleep(30);
    link.inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return !owner.replies.empty(); }));
    EXPECT_GE(owner.elapsed.front(), 30u);
}

}  // namespace
}  // namespace orv::test
