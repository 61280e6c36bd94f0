// The scan for a unit, headless, against the simulator: the candidates in order with the cause of
// each that failed, and the reconnect to a unit that restarts after a whole-unit download.
#include "device/connection_scan.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "e2e/session_harness.h"
#include "model/file_codec.h"

using namespace orv;
using namespace orv::test;

namespace {

// A unit file whose thirty records are all empty: the download is short.
UnitFileContent emptyUnitFile() {
    // A default-constructed control is encoded and parsed again, so StartUnitDownload gets content
    // that came out of the file parser, as it would for a file read from disk.
    LUnitControl empty;
    UnitFileContent content;
    parseUnitFile(buildUnitFile(empty), content);
    return content;
}

// Nothing listens on this loopback address; the unit's own port is used there.
constexpr quint32 kUnusedLoopback = 0x7F000003;  // 127.0.0.3

}  // namespace

// Both simulators sit on pseudo-terminals. The first opens but does not answer, so the scan has to
// give it up by itself and go on to the second.
TEST(ConnectionScan, TriesTheCandidatesInOrderAndNamesWhyOneFailed) {
    SimProcess silent, unit;
    ASSERT_TRUE(silent.start({"--pty", "--silent", "16"})) << silent.errorText().toStdString();
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    Harness h;
    LConnectionScan& scan = h.session.scan();
    // The spies are attached before start(), because a spy does not record a signal emitted before
    // it exists.
    QSignalSpy started(&scan, &LConnectionScan::candidateStarted);
    QSignalSpy found(&scan, &LConnectionScan::found);

    scan.start({silent.ptyPath(), unit.ptyPath()});
    EXPECT_TRUE(scan.running());
    // No unit address is set here, so nothing is put ahead of the two ports.
    EXPECT_EQ(scan.firstCandidates(), 0);
    ASSERT_TRUE(found.wait(20000));
    EXPECT_FALSE(scan.running());
    ASSERT_EQ(started.count(), 2);
    // The signal carries the candidate's position, counted from 1, and the total: 1 of 2, then 2
    // of 2.
    EXPECT_EQ(started[0], (QVariantList{1, 2}));
    EXPECT_EQ(started[1], (QVariantList{2, 2}));
    ASSERT_EQ(scan.failures().size(), 1u);
    EXPECT_EQ(scan.failures()[0].target.name, silent.ptyPath());
    EXPECT_EQ(scan.failures()[0].failure.cause, ConnectCause::NoAnswer);
    // found can come before the parameters are read, so the load is waited for separately.
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded > 0; }));
    EXPECT_EQ(h.session.portName(), unit.ptyPath());
}

TEST(ConnectionScan, NetworkUnitThenAPortThatDoesNotOpenNamesBothCauses) {
    // The case of a network-only machine: the configured address does not answer and the only
    // serial port cannot be opened; the port's failure ends the scan, and both causes remain.
    Harness h;
    h.session.SetUnitAddress(kUnusedLoopback);
    LConnectionScan& scan = h.session.scan();
    QSignalSpy broken(&scan, &LConnectionScan::linkBroken);
    scan.start({"/nonexistent/ttyS0"});
    EXPECT_EQ(scan.firstCandidates(), 1);
    // The configured address comes first and the one listed port after it: 1 + 1 = 2.
    EXPECT_EQ(scan.candidateCount(), 2);
    ASSERT_TRUE(broken.wait(10000));
    // Failures stay in the order of the tries, so the address is at index 0 and the port at index
    // 1.
    ASSERT_EQ(scan.failures().size(), 2u);
    const CandidateFailure& net = scan.failures()[0];
    EXPECT_EQ(linkTargetText(net.target), "IP 127.0.0.3:9761");
    EXPECT_EQ(net.failure.cause, ConnectCause::Refused);
    const CandidateFailure& port = scan.failures()[1];
    EXPECT_EQ(port.target.name, "/nonexistent/ttyS0");
    EXPECT_EQ(port.failure.cause, ConnectCause::OpenFailed);
    EXPECT_FALSE(port.failure.detail.isEmpty());
    EXPECT_EQ(h.screen.linkBroken, 1);
    EXPECT_EQ(h.session.link(), nullptr);
}

TEST(ConnectionScan, ChosenLinkThatFailsNamesItsCause) {
    const struct {
        QStringList simArgs;
        ConnectCause cause;
        // Compared only for OtherUnit, where it is the sender number given to the simulator (7).
        // The 0 in the other row is a filler.
        int value;
    } cases[] = {
        {{"--sender", "7"}, ConnectCause::OtherUnit, 7},
        {{"--silent", "16"}, ConnectCause::NoAnswer, 0},
    };
    for (const auto& c : cases) {
        SimProcess sim;
        ASSERT_TRUE(sim.start(c.simArgs)) << sim.errorText().toStdString();
        Harness h;
        h.screen.dialogVisible = true;  // a foreign unit gives a candidate up only while scanning
        LConnectionScan& scan = h.session.scan();
        QSignalSpy over(&scan, &LConnectionScan::allFailed);
        scan.connectTo({LinkKindTag::Net, "127.0.0.1", sim.tcpPort()});
        ASSERT_TRUE(over.wait(15000)) << c.simArgs.join(' ').toStdString();
        ASSERT_EQ(scan.failures().size(), 1u);
        EXPECT_EQ(scan.failures()[0].failure.cause, c.cause) << c.simArgs.join(' ').toStdString();
        if (c.cause == ConnectCause::OtherUnit) {
            EXPECT_EQ(scan.failures()[0].failure.value, c.value);
        }
        EXPECT_FALSE(h.session.online());
    }
}

TEST(ConnectionScan, ReconnectsToTheUnitThatRestartedAfterADownload) {
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    Harness h;
    LConnectionScan& scan = h.session.scan();
    // The first argument bounds the tries and comes back as the second value of reconnectWaiting,
    // hence {1, 5} for the first try below.
    scan.setReconnect(5, 300);
    QSignalSpy found(&scan, &LConnectionScan::found);
    QSignalSpy waiting(&scan, &LConnectionScan::reconnectWaiting);
    scan.connectTo({LinkKindTag::Net, "127.0.0.1", sim.tcpPort()});
    ASSERT_TRUE(found.wait(10000));
    // The first load has to be counted before the download starts, so that a count of 2 later can
    // only mean a load after the reconnect.
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 1; }));
    ASSERT_TRUE(h.levelsFlowing());

    ASSERT_EQ(h.session.StartUnitDownload(emptyUnitFile()), nullptr);
    ASSERT_TRUE(waiting.wait(10000)) << "the restart takes the editor off line first";
    EXPECT_EQ(waiting[0], (QVariantList{1, 5}));
    EXPECT_FALSE(h.session.online());
    EXPECT_EQ(h.session.link(), nullptr);
    EXPECT_EQ(scan.purpose(), LConnectionScan::Purpose::Reconnect);

    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 2; }, 15000)) << "on line again";
    EXPECT_TRUE(h.session.online());
    // The second found may already have arrived during the wait above. found.wait() would then
    // wait for a third, so the spy's count is polled instead.
    EXPECT_TRUE(waitFor([&] { return found.count() == 2; }));
    EXPECT_EQ(h.session.connection().lastTarget().port, sim.tcpPort());
}

TEST(ConnectionScan, UnitThatDoesNotComeBackEndsWithTheCause) {
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    Harness h;
    LConnectionScan& scan = h.session.scan();
    scan.setReconnect(3, 200);
    QSignalSpy found(&scan, &LConnectionScan::found);
    QSignalSpy waiting(&scan, &LConnectionScan::reconnectWaiting);
    QSignalSpy over(&scan, &LConnectionScan::allFailed);
    scan.connectTo({LinkKindTag::Net, "127.0.0.1", sim.tcpPort()});
    ASSERT_TRUE(found.wait(10000));
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 1; }));

    ASSERT_EQ(h.session.StartUnitDownload(emptyUnitFile()), nullptr);
    ASSERT_TRUE(waiting.wait(10000));
    // The simulator is stopped only after the first reconnectWaiting, when the download has run
    // and the link is gone. Stopped earlier, it would break the download instead of leaving the
    // reconnect without a unit.
    ASSERT_TRUE(sim.stop());
    ASSERT_TRUE(over.wait(20000));
    // The spy keeps counting across wait(), so the try announced before the stop is one of the
    // three.
    EXPECT_EQ(waiting.count(), 3) << "bounded: three tries";
    EXPECT_FALSE(scan.running());
    EXPECT_FALSE(h.session.online());
    ASSERT_FALSE(scan.failures().empty());
    // Only the last cause is compared: by then nothing listens on the simulator's port, so the
    // connection is refused.
    EXPECT_EQ(scan.failures().back().failure.cause, ConnectCause::Refused);
}

TEST(ConnectionScan, NoReconnectUnlessAskedFor) {
    // The command line restores a unit and ends: the session must not chase the restarted unit.
    SimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    Harness h;
    // setReconnect is not called in this test, so the session runs with the scan's default.
    QSignalSpy waiting(&h.session.scan(), &LConnectionScan::reconnectWaiting);
    ASSERT_TRUE(h.connectAndLoad(sim));
    ASSERT_EQ(h.session.StartUnitDownload(emptyUnitFile()), nullptr);
    // The link has to drop first, because in the tests above that is when the reconnect begins.
    // Checked sooner, a count of 0 would prove nothing.
    ASSERT_TRUE(waitFor([&] { return h.session.link() == nullptr; }));
    EXPECT_EQ(waiting.count(), 0);
    EXPECT_FALSE(h.session.scan().running());
}
