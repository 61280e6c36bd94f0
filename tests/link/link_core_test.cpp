// The shared link core over an in-memory transport: merge rule, delivery, retry and timeout,
// idle poll, closing.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "link/link_settings.h"
#include "link/traffic_log.h"
#include "link_fixture.h"

namespace orv::test {
namespace {

struct Step {
    BSTM packet;
    bool forceAppend;
};

BSTM bandPacket(std::uint8_t band, std::uint16_t gain) {
    PeqBand b;
    b.gain = gain;
    return CM_MCS_PEQ(1, 2, band, b, false).ToBytes(1);
}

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
                  {{gainPacket(10), false},
                   {namePacket("KICK"), true},
                   {gainPacket(20), false},
                   {gainPacket(30), false}},
                  {gainPacket(10), namePacket("KICK"), gainPacket(30)}},
        MergeCase{"GainMuteGainGivesThree",
                  {{gainPacket(10), false}, {mutePacket(1), false}, {gainPacket(20), false}},
                  {gainPacket(10), mutePacket(1), gainPacket(20)}},
        // A forced packet leaves the mark where it was: the next merge replaces the marked one.
        MergeCase{"ForcedGainLeavesTheMarkOnTheEarlierGain",
                  {{gainPacket(10), false}, {gainPacket(20), true}, {gainPacket(30), false}},
                  {gainPacket(30), gainPacket(20)}},
        // Only a value for the same channel (and band) replaces a waiting one: the last value of
        // each channel and band reaches the unit.
        MergeCase{
            "GainsOfTwoChannelsEachKeepTheirLast",
            {{gainPacket(10, 2), false}, {gainPacket(20, 3), false}, {gainPacket(30, 3), false}},
            {gainPacket(10, 2), gainPacket(30, 3)}},
        MergeCase{"BandsOfOneOutputAllQueue",
                  {{bandPacket(0, 10), false},
                   {bandPacket(1, 20), false},
                   {bandPacket(1, 30), false},
                   {bandPacket(2, 40), false}},
                  {bandPacket(0, 10), bandPacket(1, 30), bandPacket(2, 40)}},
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
    link.inject(replyPacket(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '0'}));
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 3; }));

    std::vector<BSTM> sent;
    for (const auto& w : link.writes.all()) sent.push_back(w.packet);
    EXPECT_EQ(sent, (std::vector<BSTM>{identifyPacket(), gainPacket(5),
                                       LCmd(1, code::kVersion).ToBytes(1)}));
    EXPECT_EQ(
        owner.replies,
        (std::vector<BSTM>{reply, replyPacket(code::kAck),
                           replyPacket(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '0'})}));
    EXPECT_TRUE(waitUntil([&] { return !link.IsBusy(); }));  // the queue ran empty
    EXPECT_TRUE(owner.events.empty());
}

// A second copy of an acknowledge arrives in its own read, queued on the worker while the owner
// handles the first one: the next request, released but not yet written, must not take it for its
// answer, or it would never reach the unit.
TEST(LinkCore, ALateCopyOfAReplyCannotAnswerARequestNotYetWritten) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(60000, 1));
    ASSERT_TRUE(link.Open());
    const BSTM ack = replyPacket(code::kAck);
    bool copied = false;
    owner.onReplyHook = [&](const BSTM&) {
        if (!std::exchange(copied, true)) link.inject(ack);
    };
    link.Enqueue(gainPacket(5, 2), true);
    link.Enqueue(gainPacket(7, 3), true);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    link.inject(ack);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 1 && link.writes.count() == 2; }));
    EXPECT_TRUE(link.IsBusy());  // still waiting for the second gain's answer
    link.inject(ack);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 2 && !link.IsBusy(); }));
    const auto writes = link.writes.all();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].packet, gainPacket(7, 3));
    EXPECT_FALSE(writes[1].resend);
}

// While the owner handles a reply the link is still busy, but that reply is no longer due: an
// owner counting the answers still to come must not count it twice.
TEST(LinkCore, RepliesDueCountsTheAnswersStillToCome) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(60000, 1));
    ASSERT_TRUE(link.Open());
    std::vector<std::pair<bool, std::size_t>> seen;  // busy, replies due, in each reply's handling
    owner.onReplyHook = [&](const BSTM&) { seen.push_back({link.IsBusy(), link.RepliesDue()}); };
    EXPECT_EQ(link.RepliesDue(), 0u);
    link.Enqueue(gainPacket(5, 2), true);
    link.Enqueue(gainPacket(7, 3), true);
    EXPECT_EQ(link.RepliesDue(), 2u);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    link.inject(replyPacket(code::kAck));
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 2; }));
    link.inject(replyPacket(code::kAck));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2 && !link.IsBusy(); }));
    using Seen = std::vector<std::pair<bool, std::size_t>>;
    EXPECT_EQ(seen, (Seen{{true, 1u}, {true, 0u}}));
    EXPECT_EQ(link.RepliesDue(), 0u);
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

INSTANTIATE_TEST_SUITE_P(Link, RetryAndTimeout,
                         ::testing::Values(RetryCase{"NoRetries", 0, 0, 0, 1},
                                           RetryCase{"TwoRetries", 2, 0, 0, 3},
                                           RetryCase{"FreeResendsDoNotCount", 1, 2, 0, 4},
                                           RetryCase{"ExtraWaitsSendNothing", 1, 0, 5, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// A reply does not clear the pending packet: with RetryLimit 1 the last packet goes out once
// more, then the timeout is reported. A re-send spent on a damaged reply before the good one
// does not shorten that: the reply ends the request, and with it its count.
TEST(LinkCore, AfterAReplyTheLastPacketIsResentOnceThenTimeout) {
    for (bool damagedFirst : {false, true}) {
        SCOPED_TRACE(damagedFirst ? "damaged reply first" : "good reply");
        RecordingOwner owner;
        MemoryLink link(owner, quietTimings(damagedFirst ? 60 : 30, 1));
        ASSERT_TRUE(link.Open());
        link.Enqueue(identifyPacket(), true);
        ASSERT_TRUE(link.writes.waitForCount(1, 10000));
        if (damagedFirst) {
            BSTM damaged = replyPacket(code::kIdentify);
            damaged[damaged.size() - 2] ^= 0xFF;  // the end mark
            link.inject(damaged);
            ASSERT_TRUE(link.writes.waitForCount(2, 10000));
        }
        link.inject(replyPacket(code::kIdentify));
        ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
        const auto writes = link.writes.all();
        const std::size_t sent = damagedFirst ? 2 : 1;
        ASSERT_EQ(writes.size(), sent + 1);
        EXPECT_FALSE(writes[0].resend);
        EXPECT_TRUE(writes[sent].resend);
        EXPECT_EQ(writes[sent].packet, identifyPacket());
        ASSERT_EQ(owner.replies.size(), 1u);
        EXPECT_EQ(owner.events.front().code, linkevent::kReplyTimeout);
    }
}

// After a reply, the wait runs out and the answered request goes out once more. If a new request
// is released before that copy's answer comes, the answer is the copy's (the unit answers in
// order), not the new request's; with nothing new asked it is taken as before.
TEST(LinkCore, TheAnswerToARepeatedRequestDoesNotAnswerTheNextOne) {
    for (bool newRequest : {true, false}) {
        SCOPED_TRACE(newRequest ? "new request out" : "nothing new");
        RecordingOwner owner;
        MemoryLink link(owner, quietTimings(300, 1));
        TrafficLog log;
        int ignored = 0;
        QObject::connect(&log, &TrafficLog::line, &log, [&](const QString& l) {
            if (l.contains("reply ignored")) ++ignored;
        });
        log.attach();
        link.SetTrafficLog(&log);
        ASSERT_TRUE(link.Open());
        const BSTM ack = replyPacket(code::kAck);
        link.Enqueue(gainPacket(5, 2), true);
        ASSERT_TRUE(link.writes.waitForCount(1, 10000));
        link.inject(ack);
        ASSERT_TRUE(
            waitUntil([&] { return owner.replies.size() == 1 && link.writes.count() == 2; }));
        ASSERT_TRUE(link.writes.all()[1].resend);
        if (newRequest) {
            link.Enqueue(gainPacket(7, 3), true);
            ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 3; }));
        }
        link.inject(ack);  // the copy's answer
        if (!newRequest) {
            ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 2; }));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return ignored == 1; }));
        EXPECT_EQ(owner.replies.size(), 1u);
        EXPECT_TRUE(link.IsBusy());
        link.inject(ack);  // the new request's
        ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 2 && !link.IsBusy(); }));
        EXPECT_EQ(link.writes.count(), 3u);  // nothing asked again: the second ack was its answer
        EXPECT_TRUE(owner.events.empty());
    }
}

// The answer to that copy, with nothing in flight, is delivered but releases nothing: packets the
// owner sends while handling it go out in order, the first one included.
TEST(LinkCore, AReplyWithNothingInFlightReleasesNothing) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(300, 1));
    ASSERT_TRUE(link.Open());
    const BSTM ack = replyPacket(code::kAck);
    owner.onReplyHook = [&](const BSTM&) {
        if (owner.replies.size() != 2) return;
        link.Enqueue(gainPacket(7, 3), true);  // nothing in flight: sent at once
        link.Enqueue(gainPacket(9, 4), true);  // waits for the one before
    };
    link.Enqueue(gainPacket(5, 2), true);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    link.inject(ack);
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 2; }));  // sent again
    link.inject(ack);                                                  // the copy's answer
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 3; }));
    link.inject(ack);
    ASSERT_TRUE(waitUntil([&] { return link.writes.count() == 4; }));
    std::vector<BSTM> sent;
    for (const auto& w : link.writes.all())
        if (!w.resend) sent.push_back(w.packet);
    EXPECT_EQ(sent, (std::vector<BSTM>{gainPacket(5, 2), gainPacket(7, 3), gainPacket(9, 4)}));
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
    // No event processing here, so the hand-over stays pending until Close; the worker has taken
    // the reply and is on its way to hand it over.
    ASSERT_TRUE(link.delivered.waitForCount(1, 10000));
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

// What reaches the owner of a packet that is not a good answer to the request in flight. Each
// case sends its requests one by one; for each, the packets injected, the one that must be
// delivered (the last injected), and how often the request goes out in all.
struct ReceiptCase {
    const char* name;
    struct Exchange {
        BSTM request;
        std::vector<BSTM> incoming;  // the last one is the answer delivered
        std::size_t writes;          // the request's writes, re-sends included
    };
    std::vector<Exchange> exchanges;
    int checksumNotes;  // lines that say how the unit's checksums are checked
};

BSTM flipped(BSTM p, std::size_t at, std::uint8_t bit = 0x04) {
    p[at] ^= bit;
    return p;
}
BSTM oddChecksum(BSTM p) {
    p.back() ^= 0x01;
    return p;
}
// A checksum no known rule gives.
BSTM ownChecksum(BSTM p) {
    p.back() ^= 0x5A;
    return p;
}
BSTM chunkRequest(std::uint8_t c) {
    return CM_MCS_CMD(1, code::kReadLiveChunk, c).ToBytes(1);
}
BSTM chunkReply(std::uint8_t c) {
    Bytes payload(51, 7);
    payload[0] = c;
    return replyPacket(code::kLiveChunkReply, payload);
}
const BSTM kVersionRequest = LCmd(1, code::kVersion).ToBytes(1);
const BSTM kOwnAck = ownChecksum(replyPacket(code::kAck));
const BSTM kVersionReply = replyPacket(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '0'});

void PrintTo(const ReceiptCase& c, std::ostream* os) {
    *os << c.name;
}

class Receipt : public ::testing::TestWithParam<ReceiptCase> {};

TEST_P(Receipt, OnlyAGoodAnswerToTheRequestIsDelivered) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(60000, 1));
    TrafficLog log;
    QStringList notes;
    QObject::connect(&log, &TrafficLog::line, &log, [&](const QString& l) {
        if (l.contains("checksums")) notes << l;
    });
    log.attach();
    link.SetTrafficLog(&log);
    ASSERT_TRUE(link.Open());
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    owner.onReplyHook = [&](const BSTM&) { loop.quit(); };
    std::size_t writesBefore = 0;
    for (const auto& x : GetParam().exchanges) {
        link.Enqueue(x.request, true);
        ASSERT_TRUE(link.writes.waitForCount(writesBefore + 1, 10000));  // sent before answered
        for (const BSTM& p : x.incoming) link.inject(p);
        const std::size_t delivered = owner.replies.size();
        deadline.start(10000);
        while (owner.replies.size() == delivered && deadline.isActive()) loop.exec();
        ASSERT_EQ(owner.replies.size(), delivered + 1);
        EXPECT_EQ(owner.replies.back(), x.incoming.back());
        EXPECT_EQ(link.writes.count() - writesBefore, x.writes);
        writesBefore = link.writes.count();
    }
    QCoreApplication::processEvents();  // the log lines posted before the last delivery
    EXPECT_EQ(notes.size(), GetParam().checksumNotes);
}

INSTANTIATE_TEST_SUITE_P(
    LinkCore, Receipt,
    ::testing::Values(
        // Duplicated or late replies: the answer to another chunk, or an acknowledge, is stale.
        ReceiptCase{"StaleRepliesAreIgnored",
                    {{chunkRequest(3), {chunkReply(2), replyPacket(code::kAck), chunkReply(3)}, 1}},
                    0},
        // Once two replies have passed the checksum, a failed one is asked for again at once.
        ReceiptCase{"AFlippedBitIsAskedForAgain",
                    {{identifyPacket(), {replyPacket(code::kIdentify)}, 1},
                     {kVersionRequest, {kVersionReply}, 1},
                     {chunkRequest(0), {flipped(chunkReply(0), 7), chunkReply(0)}, 2}},
                    0},
        ReceiptCase{"AFrameErrorIsAskedForAgain",
                    {{chunkRequest(0), {flipped(chunkReply(0), 11, 0xFF), chunkReply(0)}, 2}},
                    0},
        // A unit that leaves the frame pairs out: its rule is taken once three replies in a row
        // fit it, said once, and from then on its replies are checked that way.
        ReceiptCase{
            "AnotherChecksumRuleIsLearntAndKeptChecking",
            {{identifyPacket(),
              {oddChecksum(replyPacket(code::kIdentify)), oddChecksum(replyPacket(code::kIdentify)),
               oddChecksum(replyPacket(code::kIdentify))},
              3},
             {kVersionRequest, {oddChecksum(kVersionReply)}, 1},
             {chunkRequest(2),
              {oddChecksum(flipped(chunkReply(2), 30)), oddChecksum(chunkReply(2))},
              2}},
            1},
        // Two damaged replies first: they fit no rule, so checking stays on.
        ReceiptCase{
            "DamagedFirstRepliesDoNotTurnTheCheckOff",
            {{identifyPacket(),
              {flipped(replyPacket(code::kIdentify), 5, 0x40),
               flipped(replyPacket(code::kIdentify), 5, 0x20), replyPacket(code::kIdentify)},
              3},
             {kVersionRequest, {kVersionReply}, 1},
             {chunkRequest(1), {flipped(chunkReply(1), 30), chunkReply(1)}, 2}},
            0},
        // A checksum rule of the unit's own: each data reply is read twice and taken only when
        // both copies agree; a copy that disagrees is read again. Between two copies the unit
        // must answer another request (the poll, with an acknowledge).
        ReceiptCase{
            "NoKnownRuleReadsEachDataReplyTwice",
            {{identifyPacket(),
              {ownChecksum(replyPacket(code::kIdentify)), ownChecksum(replyPacket(code::kIdentify)),
               ownChecksum(replyPacket(code::kIdentify)), kOwnAck,
               ownChecksum(replyPacket(code::kIdentify))},
              5},
             {chunkRequest(4),
              {ownChecksum(flipped(chunkReply(4), 30)), kOwnAck, ownChecksum(chunkReply(4)),
               kOwnAck, ownChecksum(chunkReply(4))},
              5},
             {CM_MCS_GAIN(1, 2, 280).ToBytes(1), {kOwnAck}, 1}},
            1},
        // A repeated or late copy of a reply never confirms it: whatever arrives before the
        // answer to the request in between is dropped, the damaged copy and its duplicate too.
        ReceiptCase{
            "ARepeatedReplyIsNeverItsOwnSecondCopy",
            {{identifyPacket(),
              {ownChecksum(replyPacket(code::kIdentify)), ownChecksum(replyPacket(code::kIdentify)),
               ownChecksum(replyPacket(code::kIdentify)), kOwnAck, kOwnAck,
               ownChecksum(replyPacket(code::kIdentify))},
              5},
             {chunkRequest(6),
              {ownChecksum(flipped(chunkReply(6), 30)), ownChecksum(flipped(chunkReply(6), 30)),
               kOwnAck, kOwnAck, ownChecksum(chunkReply(6)), ownChecksum(chunkReply(6)), kOwnAck,
               ownChecksum(chunkReply(6))},
              5}},
            1},
        // A reply cut short is no answer: asked for again.
        ReceiptCase{
            "AReplyOfTheWrongShapeIsAskedForAgain",
            {{chunkRequest(5), {replyPacket(code::kLiveChunkReply, {5, 1, 2}), chunkReply(5)}, 2},
             {kVersionRequest, {replyPacket(code::kVersion, {0x01, 0xFE}), kVersionReply}, 2}},
            0},
        // Noise on the first reply: asked again, and checking goes on.
        ReceiptCase{
            "NoiseOnTheFirstReplyDoesNotTurnTheCheckOff",
            {{identifyPacket(),
              {flipped(replyPacket(code::kIdentify), 5, 0x40), replyPacket(code::kIdentify)},
              2},
             {kVersionRequest, {kVersionReply}, 1},
             {chunkRequest(1), {oddChecksum(chunkReply(1)), chunkReply(1)}, 2}},
            0}),
    [](const auto& p) { return std::string(p.param.name); });

// What the link passes over and what it writes reaches the owner on its thread, before the reply
// that follows: a caller names the cause of a failure from these.
TEST(LinkCore, TheOwnerHearsOfPacketsPassedOverAndWrittenBeforeTheReply) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(60000, 2));
    ASSERT_TRUE(link.Open());
    std::vector<IgnoredReply> ignoredAtReply;
    std::vector<std::pair<BSTM, bool>> writtenAtReply;
    owner.onReplyHook = [&](const BSTM&) {
        ignoredAtReply = owner.ignored;
        writtenAtReply = owner.written;
    };
    link.Enqueue(chunkRequest(3), true);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    link.inject(chunkReply(2));                                  // another chunk's answer
    link.inject(flipped(chunkReply(3), 30));                     // fails its checksum
    link.inject(replyPacket(code::kLiveChunkReply, {3, 1, 2}));  // cut short
    link.inject(chunkReply(3));
    ASSERT_TRUE(waitUntil([&] { return !owner.replies.empty(); }));
    EXPECT_EQ(ignoredAtReply, (std::vector<IgnoredReply>{IgnoredReply::Stale, IgnoredReply::Damaged,
                                                         IgnoredReply::Malformed}));
    // The request, then its re-sends after the damaged and the short reply: as the transport saw.
    const auto writes = link.writes.all();
    ASSERT_EQ(writtenAtReply.size(), writes.size());
    ASSERT_EQ(writes.size(), 3u);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writtenAtReply[i].first, chunkRequest(3)) << i;
        EXPECT_EQ(writtenAtReply[i].second, writes[i].resend) << i;
        EXPECT_EQ(writes[i].resend, i > 0) << i;
    }
}

// The link's clock, moved by the test alone.
std::atomic<std::int64_t> testClockMs{0};
std::chrono::steady_clock::time_point testNow() {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(testClockMs.load()));
}

TEST(LinkCore, ElapsedTimeIsMeasuredFromTheSend) {
    RecordingOwner owner;
    LinkTimings timings = quietTimings();
    timings.now = &testNow;
    testClockMs = 1000;
    MemoryLink link(owner, timings);
    ASSERT_TRUE(link.Open());
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    testClockMs = 1030;
    link.inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return !owner.replies.empty(); }));
    EXPECT_EQ(owner.elapsed.front(), 30u);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// A peer that sends frames nobody asked for without pause: while the worker is held (here, by
// the owner handling a reply), what it has not taken stays under its bound and the rest is
// dropped and counted; once it goes on, the first few packets reach the owner, the rest are only
// counted, and the link ends with the flood's own event.
TEST(LinkCore, AFloodIsBoundedCountedAndEndsTheLink) {
    RecordingOwner owner;
    MemoryLink link(owner, quietTimings(60000, 1));
    ASSERT_TRUE(link.Open());
    Bytes block;
    const BSTM unasked = replyPacket(code::kLevel, Bytes(25, 0x20));
    for (int i = 0; i < 30; ++i) block.insert(block.end(), unasked.begin(), unasked.end());
    constexpr std::size_t kBlocks = 4000;  // some 4 MB
    std::size_t mostHeld = 0;
    owner.onReplyHook = [&](const BSTM&) {
        for (std::size_t i = 0; i < kBlocks; ++i) {
            link.inject(block);
            mostHeld = std::max(mostHeld, link.ReceiveBacklog());
        }
    };
    link.Enqueue(identifyPacket(), true);
    ASSERT_TRUE(link.writes.waitForCount(1, 10000));
    link.inject(replyPacket(code::kIdentify));
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_LE(mostHeld, linkset::kReceiveBacklogBytes);
    EXPECT_EQ(mostHeld + link.ReceiveDropped(), kBlocks * block.size());
    EXPECT_EQ(owner.events.front().code, linkevent::kFlooded);
    EXPECT_EQ(owner.events.front().value, linkset::kFloodPackets);
    EXPECT_FALSE(link.isOpen());
    QCoreApplication::processEvents();  // reports posted before the event
    EXPECT_EQ(owner.ignored.size(), std::size_t(linkset::kReportedPassedOver));
    // The worker passes over what it still held; the link has ended, so nothing more is taken.
    ASSERT_TRUE(waitUntil([&] { return link.ReceiveBacklog() == 0; }));
    link.inject(block);
    EXPECT_EQ(link.ReceiveBacklog(), 0u);
}

}  // namespace
}  // namespace orv::test
