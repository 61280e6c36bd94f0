// The fleet runner's schedule: how many units work at once, which take turns, and that the run
// ends once, with every unit's result, whatever order the units finish in.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <map>

#include "../support/event_wait.h"
#include "device/fleet.h"

using namespace orv;
using namespace orv::test;

namespace {

// Each started unit ends on the next turn of the event loop, as a job that fails at once does;
// `busy` counts the units at work per link key to catch two on one bus.
struct Harness {
    explicit Harness(const char* site, int jobs)
        : runner(parseSiteFile(site).units, jobs, [this](std::size_t i) { started(i); }) {}

    void started(std::size_t i) {
        order.push_back(runner.units()[i].name);
        const std::string key = fleetLinkKey(runner.units()[i]);
        if (++busy[key] > 1) shared = true;
        ++running;
        peak = std::max(peak, running);
        QTimer::singleShot(0, &runner, [this, i, key] {
            --busy[key];
            --running;
            const bool fail = runner.units()[i].name.find("bad") != std::string::npos;
            runner.unitDone(i, fail, fail ? "failed" : "ok", fail ? "no answer" : "");
        });
    }

    FleetRunner runner;
    std::vector<std::string> order;
    std::map<std::string, int> busy;
    int running = 0, peak = 0;
    bool shared = false;
};

TEST(FleetRunner, SeparateLinksRunUpToTheJobLimitAndABusTakesTurnsByID) {
    Harness h(
        "n1 tcp:127.0.0.1:1\n"
        "s3 serial:/dev/ttyA id=3\n"
        "n2 tcp:127.0.0.1:2\n"
        "s1 serial:/dev/ttyA id=1\n"
        "bad tcp:127.0.0.1:3\n"
        "t1 serial:/dev/ttyB id=9\n"
        "n4 tcp:127.0.0.1:4\n"
        "s2 serial:/dev/ttyA id=2\n",
        3);
    QSignalSpy finished(&h.runner, &FleetRunner::finished);
    h.runner.start();
    ASSERT_TRUE(finished.wait(8000));
    // Let any late second signal arrive before counting.
    EXPECT_FALSE(waitFor([&] { return finished.count() > 1; }, 200));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(h.peak, 3);
    EXPECT_FALSE(h.shared);
    // The bus's units in ID order, whatever the file's order.
    std::vector<std::string> bus;
    for (const std::string& n : h.order)
        if (n[0] == 's') bus.push_back(n);
    EXPECT_EQ(bus, (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(h.order.size(), 8u);
    EXPECT_EQ(h.runner.failures(), 1);
    for (std::size_t i = 0; i < h.runner.results().size(); ++i) {
        const FleetResult& r = h.runner.results()[i];
        const bool bad = h.runner.units()[i].name == "bad";
        EXPECT_EQ(r.state, bad ? FleetResult::State::Failed : FleetResult::State::Done);
        EXPECT_EQ(r.cause, bad ? "no answer" : "");
    }
}

TEST(FleetRunner, UnitsOnOneAddressOrOneUsbIdShareALink) {
    const SiteFile site = parseSiteFile(
        "a tcp:127.0.0.1:5\nb tcp:127.0.0.1:5 id=2\nc tcp:127.0.0.1:6\n"
        "u1 usb\nu2 usb id=2\nu3 usb:0483:5750\nu4 usb:0483:5750 id=4\n");
    ASSERT_TRUE(site.ok());
    std::vector<std::string> keys;
    for (const SiteUnit& u : site.units) keys.push_back(fleetLinkKey(u));
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_NE(keys[0], keys[2]);
    EXPECT_EQ(keys[3], keys[4]);
    EXPECT_EQ(keys[5], keys[6]);
    EXPECT_NE(keys[3], keys[5]);
}

TEST(FleetRunner, AnEmptySiteEndsAtOnce) {
    FleetRunner runner({}, 4, [](std::size_t) {});
    QSignalSpy finished(&runner, &FleetRunner::finished);
    runner.start();
    EXPECT_TRUE(finished.wait(2000));
}

}  // namespace
