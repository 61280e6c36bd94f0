// Serial and network links end to end against the unit simulator: over its pseudo-terminal and
// over loopback TCP.
#include <gtest/gtest.h>

#include "link/comm_proc.h"
#include "link/net_proc.h"
#include "link/traffic_log.h"
#include "link_fixture.h"
#include "support/sim_process.h"

namespace orv::test {
namespace {

enum class Kind { Serial, Network };

LinkTimings simTimings() {
    LinkTimings t = quietTimings(5000, 2);
    t.pollReplyTimeoutMs = 5000;
    return t;
}

// Opens the link of `kind` to a running simulator.
std::unique_ptr<LLink> openLink(Kind kind, LinkOwner& owner, SimProcess& sim,
                                const LinkTimings& t = simTimings()) {
    if (kind == Kind::Serial) {
        auto link = std::make_unique<LCommProc>(owner, 1, t);
        if (!link->Open(sim.ptyPath())) return nullptr;
        return link;
    }
    auto link = std::make_unique<LNetProc>(owner, 1, t);
    if (!link->Open(QHostAddress(sim.tcpHost()), sim.tcpPort())) return nullptr;
    return link;
}

class SimLink : public ::testing::TestWithParam<Kind> {};

// The connect sequence's first steps and a burst of merged edits: replies come back in order,
// each one releasing the next packet.
TEST_P(SimLink, IdentifyVersionAndMergedEdits) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty"})) << sim.errorText().toStdString();
    RecordingOwner owner;
    auto link = openLink(GetParam(), owner, sim);
    ASSERT_TRUE(link);
    TrafficLog log;
    QStringList lines;
    QObject::connect(&log, &TrafficLog::line, &log, [&](const QString& s) { lines << s; });
    log.attach();
    link->SetTrafficLog(&log);

    owner.onReplyHook = [&](const BSTM& p) {
        if (p[5] == code::kIdentify) link->Enqueue(LCmd(1, code::kVersion).ToBytes(1), true);
    };
    link->Enqueue(identifyPacket(), true);
    for (std::uint16_t step = 100; step <= 140; step += 10) link->Enqueue(gainPacket(step), false);
    ASSERT_TRUE(waitUntil([&] { return owner.replies.size() == 3; }))
        << sim.standardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !link->IsBusy(); }));

    std::vector<int> codes;
    for (const BSTM& r : owner.replies) codes.push_back(r[5]);
    // The five gains enqueued while the identify was in flight merged into one queued packet,
    // so it went out before the version query that the identify reply added.
    EXPECT_EQ(codes, (std::vector<int>{code::kIdentify, code::kAck, code::kVersion}));
    const LCmd version(owner.replies[2], true);
    EXPECT_EQ(std::string(version.payload.begin(), version.payload.end()).substr(0, 8), "2*6 V010");
    EXPECT_TRUE(owner.events.empty());
    const char* prefix = GetParam() == Kind::Serial ? "COM W " : "NET W ";
    QStringList expected;
    for (const BSTM& p : {identifyPacket(), gainPacket(140), LCmd(1, code::kVersion).ToBytes(1)})
        expected << TrafficLog::format(prefix, p.data(), p.size());
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 6; }));  // and three reply lines
    EXPECT_EQ(lines.filter(prefix), expected);
    link->Close();
}

TEST_P(SimLink, SilentUnitEndsInAReplyTimeout) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--silent", "16"})) << sim.errorText().toStdString();
    RecordingOwner owner;
    LinkTimings t = simTimings();
    t.replyTimeoutMs = 50;
    t.retryLimit = 1;
    auto link = openLink(GetParam(), owner, sim, t);
    ASSERT_TRUE(link);
    link->Enqueue(identifyPacket(), true);
    ASSERT_TRUE(waitUntil([&] { return !owner.events.empty(); }));
    EXPECT_EQ(owner.events.front().code, linkevent::kReplyTimeout);
    EXPECT_TRUE(owner.replies.empty());
}

INSTANTIATE_TEST_SUITE_P(Link, SimLink, ::testing::Values(Kind::Serial, Kind::Network),
                         [](const auto& p) {
                             return p.param == Kind::Serial ? std::string("Serial")
                                                            : std::string("Network");
                         });

}  // namespace
}  // namespace orv::test
