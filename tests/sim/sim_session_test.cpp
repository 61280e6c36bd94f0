// A conversation through the fault plan inside the test process: what goes out, in which writes
// and in which order. Only order is checked, never durations.

#include "unit-sim/sim_session.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/event_wait.h"
#include "protocol/commands.h"
#include "unit-sim/reply_frame.h"

namespace orv::sim {
namespace {

QByteArray bytesOf(const BSTM& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
QByteArray request(std::uint8_t c) {
    return bytesOf(CM_MCS_CMD(1, c).ToBytes(1));
}
QByteArray expectedReply(std::uint8_t c) {
    UnitCore core;
    return bytesOf(frameReply(*core.handle(CM_MCS_CMD(1, c)), 1));
}

struct Recorder {
    std::vector<QByteArray> writes;
    int closes = 0;
    SimSession::Writer writer() {
        return [this](const QByteArray& b) { writes.push_back(b); };
    }
    SimSession::Closer closer() {
        return [this] { ++closes; };
    }
};

TEST(SimSessionTest, SplitRepliesLeaveInTwoWritesAndInOrder) {
    UnitCore core;
    FaultPlan plan;
    plan.split = true;
    Recorder rec;
    SimSession session(core, plan, rec.writer(), rec.closer());
    // Noise first, then three requests in one read, the way a stream may deliver them.
    const QByteArray in = QByteArray("\x01\x02", 2) + request(code::kVersion) +
                          request(code::kPoll) + request(code::kWorkModeQuery);
    session.receive(in.constData(), in.size());
    ASSERT_TRUE(orv::test::waitFor([&] { return rec.writes.size() == 5; }, 5000));
    EXPECT_EQ(rec.writes[0] + rec.writes[1], expectedReply(code::kVersion));
    // The 9-byte poll answer cannot be cut into two pieces the editor would take as data.
    EXPECT_EQ(rec.writes[2], expectedReply(code::kPoll));
    EXPECT_EQ(rec.writes[3] + rec.writes[4], expectedReply(code::kWorkModeQuery));
    for (const QByteArray& w : rec.writes) EXPECT_GT(w.size(), 5);
}

TEST(SimSessionTest, FaultsStartWithTheirCodeAndBytesLeaveOneByOne) {
    UnitCore core;
    FaultPlan plan;
    plan.splitBytes = true;
    plan.sender = 9;
    plan.silentCodes = {code::kIdentify};
    plan.faultsFrom = code::kVersion;
    plan.faultsUntil = code::kPoll;
    Recorder rec;
    SimSession session(core, plan, rec.writer(), rec.closer());
    // Before the version request the unit answers as it should, identify included; from it on
    // the faults apply to every request, identify too, until the poll ends them for good.
    const QByteArray in = request(code::kIdentify) + request(code::kVersion) +
                          request(code::kIdentify) + request(code::kPoll) +
                          request(code::kVersion) + request(code::kIdentify);
    session.receive(in.constData(), in.size());
    const QByteArray version = expectedReply(code::kVersion);
    const std::size_t pieces = std::size_t(version.size());
    ASSERT_TRUE(orv::test::waitFor([&] { return rec.writes.size() == 1 + pieces + 3; }, 5000));
    EXPECT_EQ(rec.writes[0], expectedReply(code::kIdentify));
    EXPECT_EQ(rec.writes[pieces + 1], expectedReply(code::kPoll));
    EXPECT_EQ(rec.writes[pieces + 2], version);
    EXPECT_EQ(rec.writes[pieces + 3], expectedReply(code::kIdentify));
    QByteArray joined;
    for (std::size_t i = 1; i <= pieces; ++i) {
        EXPECT_EQ(rec.writes[i].size(), 1);
        joined += rec.writes[i];
    }
    BSTM foreign(version.begin(), version.end());
    foreign.back() ^= std::uint8_t(foreign[2] ^ 9);
    foreign[2] = 9;
    EXPECT_EQ(joined, bytesOf(foreign));
}

TEST(SimSessionTest, LatencyHoldsRepliesBackUntilTheEventLoopRuns) {
    UnitCore core;
    FaultPlan plan;
    plan.latencyMs = 20;
    Recorder rec;
    SimSession session(core, plan, rec.writer(), rec.closer());
    const QByteArray in = request(code::kIdentify) + request(code::kPoll);
    session.receive(in.constData(), in.size());
    EXPECT_TRUE(rec.writes.empty());
    ASSERT_TRUE(orv::test::waitFor([&] { return rec.writes.size() == 2; }, 5000));
    EXPECT_EQ(rec.writes[0], expectedReply(code::kIdentify));
    EXPECT_EQ(rec.writes[1], expectedReply(code::kPoll));
}

TEST(SimSessionTest, CloseAfterAnswersNothingMore) {
    UnitCore core;
    FaultPlan plan;
    plan.closeAfter = 1;
    Recorder rec;
    SimSession session(core, plan, rec.writer(), rec.closer());
    const QByteArray in = request(code::kIdentify) + request(code::kVersion);
    session.receive(in.constData(), in.size());
    session.receive(in.constData(), in.size());
    ASSERT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.writes[0], expectedReply(code::kIdentify));
    EXPECT_EQ(rec.closes, 1);
}

}  // namespace
}  // namespace orv::sim
