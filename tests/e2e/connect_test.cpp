// Connecting to the simulator over TCP and over a pseudo-terminal: the handshake, the version
// and type checks, a foreign unit during a scan, and a locked unit.
#include <gtest/gtest.h>

#include "e2e/session_harness.h"
#include "protocol/commands.h"

using namespace orv;
using namespace orv::test;

namespace {

std::vector<int> expectedConnectCodes() {
    std::vector<int> c{0x10, 0x13, 0x2C, 0x22, 0x14};
    c.insert(c.end(), 30, 0x29);
    c.insert(c.end(), 11, 0x27);
    c.push_back(0x12);
    return c;
}

class Connect : public ::testing::TestWithParam<bool> {};

TEST_P(Connect, FullConnectReadsTheUnitThenPollsLevels) {
    const bool serial = GetParam();
    SimProcess sim;
    ASSERT_TRUE(sim.start(serial ? QStringList{"--pty"} : QStringList{}))
        << sim.errorText().toStdString();
    Harness h;
    // Change the unit's live parameters first, so the upload has something to bring back.
    h.model.setGain(3, 111);
    ASSERT_TRUE(h.connectAndLoad(sim, serial));
    EXPECT_TRUE(h.session.online());
    EXPECT_TRUE(h.session.identified());
    ASSERT_TRUE(waitFor([&] { return h.packets(code::kLevel).size() >= 2; }));

    std::vector<int> codes = h.codes();
    while (!codes.empty() && codes.back() == code::kLevel) codes.pop_back();
    EXPECT_EQ(codes, expectedConnectCodes());
    const auto names = h.packets(code::kReadName);
    const auto chunks = h.packets(code::kReadLiveChunk);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i][6], i);
    for (std::size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i][6], i);

    // The simulator starts with factory parameters: the upload replaced the local edit.
    EXPECT_EQ(h.model.live, FactoryDefaults());
    EXPECT_EQ(h.screen.progressKey, "SID_UPLOAD_PARAMETER");
    // The thirty names count before the eleven chunks, so the bar moves from the start.
    EXPECT_EQ(h.screen.progressMax, 41);
    EXPECT_EQ(h.screen.progressPos, 41);
    const std::vector<int>& steps = h.screen.progressSteps;
    ASSERT_GE(steps.size(), 31u);
    for (int i = 0; i <= 30; ++i) EXPECT_EQ(steps[std::size_t(i)], i);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_FALSE(h.screen.progressOpen);
    EXPECT_GT(h.screen.levelCount, 0);
}

INSTANTIATE_TEST_SUITE_P(TcpAndPty, Connect, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Pty" : "Tcp";
                         });

TEST(ConnectChecks, VersionAndTypeOfTheUnit) {
    const struct {
        const char* version;
        const char* info;  // nullptr: accepted
    } cases[] = {
        {"2*6 V011", "SID_INFO_ERROR_VERSION"},
        {"2*5 V010", "SID_INFO_ERROR_UNIT"},
        {"2*", "SID_INFO_ERROR_UNIT"},
        {"2*6 V010xyz", nullptr},
    };
    for (const auto& c : cases) {
        SimProcess sim;
        ASSERT_TRUE(sim.start({"--version", c.version}));
        Harness h;
        h.connect(sim, false);
        if (c.info) {
            ASSERT_TRUE(waitFor([&] { return !h.screen.infos.empty(); })) << c.version;
            EXPECT_EQ(h.screen.infos[0], c.info);
            EXPECT_FALSE(h.session.online());
            EXPECT_FALSE(h.session.identified());
            // The unit is released (17 to 255) and the editor disconnects 300 ms later.
            ASSERT_TRUE(waitFor([&] { return h.session.link() == nullptr; })) << c.version;
            const auto release = h.packets(code::kRelease);
            ASSERT_EQ(release.size(), 1u);
            EXPECT_EQ(release[0][3], 255);
        } else {
            ASSERT_TRUE(waitFor([&] { return h.screen.loaded > 0; })) << c.version;
            EXPECT_TRUE(h.screen.infos.empty());
        }
    }
}

TEST(ConnectChecks, ForeignUnitDuringScanMovesToTheNextCandidate) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--sender", "9"}));
    Harness h;
    h.connect(sim, false);
    ASSERT_TRUE(waitFor([&] { return !h.screen.scanResults.empty(); }));
    EXPECT_EQ(h.screen.scanResults, std::vector<bool>{false});
    EXPECT_EQ(h.session.link(), nullptr);
    EXPECT_FALSE(h.session.identified());
}

TEST(ConnectChecks, LockedUnitRightWrongAndNoVerdict) {
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({"--lock", "AB12"}));
        Harness h;
        h.connect(sim, false);
        ASSERT_TRUE(waitFor([&] { return h.screen.lockPrompts == 1; }));
        EXPECT_EQ(h.session.transferStep(), TransferStep::Locked);
        h.session.SubmitPassword("AB13");
        ASSERT_TRUE(waitFor([&] { return !h.screen.unlock.empty(); }));
        EXPECT_EQ(h.screen.unlock[0], LDeviceScreen::Unlock::Refused);
        EXPECT_TRUE(h.session.online());
        h.session.SubmitPassword("AB12");
        ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 1; }));
        EXPECT_EQ(h.screen.unlock.back(), LDeviceScreen::Unlock::Accepted);
        EXPECT_GE(h.packets(code::kPassSubmit).size(), 2u);  // a slow answer may bring a re-send
        // The traffic log never shows the password ("AB12" is 41 42 31 32).
        for (const QString& line : h.lines)
            EXPECT_FALSE(line.contains("41 42 31 32")) << line.toStdString();
    }
    {
        SimProcess sim;
        ASSERT_TRUE(sim.start({"--lock", "AB12", "--silent", "45"}));
        Harness h;
        h.connect(sim, false);
        ASSERT_TRUE(waitFor([&] { return h.screen.lockPrompts == 1; }));
        h.session.SubmitPassword("AB12");
        ASSERT_TRUE(waitFor([&] { return !h.screen.unlock.empty(); }, 6000));
        EXPECT_EQ(h.screen.unlock[0], LDeviceScreen::Unlock::TimedOut);
        EXPECT_EQ(h.session.link(), nullptr);
        EXPECT_FALSE(h.session.online());
    }
}

TEST(ConnectChecks, LockSetWhileLevelsFlowReachesTheUnitBeforeTheDisconnect) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--latency", "150"}));
    Harness h;
    ASSERT_TRUE(h.connectAndLoad(sim));
    h.screen.dialogVisible = false;
    ASSERT_TRUE(h.levelsFlowing());
    sendRaw(h.session, CM_MCS_CMD(1, code::kLevel),
            false);  // in flight: its answer takes 150 ms
    h.session.SetLock("ZZ99");
    ASSERT_TRUE(waitFor([&] { return h.session.link() == nullptr; }));
    EXPECT_EQ(h.packets(code::kSetLock).size(), 1u);
    // The unit is locked now: the next connection is asked for the password. The simulator
    // serves one editor at a time and may not have seen the first one go yet: a connection it
    // turns away at once is tried again.
    bool prompted = false;
    for (int attempt = 0; attempt < 20 && !prompted; ++attempt) {
        Harness again;
        again.connect(sim, false);
        const auto turnedAway = [&] {
            const auto& r = again.screen.scanResults;
            return std::find(r.begin(), r.end(), false) != r.end() || again.screen.linkBroken > 0;
        };
        ASSERT_TRUE(waitFor([&] { return again.screen.lockPrompts == 1 || turnedAway(); }));
        prompted = again.screen.lockPrompts == 1;
    }
    EXPECT_TRUE(prompted);
}

}  // namespace
