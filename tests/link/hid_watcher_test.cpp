// Arrival and removal of the unit's HID device, from successive enumerations.
#include "link/hid_watcher.h"

#include <gtest/gtest.h>

#include "link_fixture.h"

namespace orv::test {
namespace {

TEST(HidWatcher, FollowsTheLastMatchingDevice) {
    struct Step {
        std::vector<std::string> present;
        QString held;
        QStringList signalsSeen;
    };
    const Step steps[] = {
        {{}, "", {}},  // nothing at start: no signal
        {{"/dev/hidraw3", "/dev/hidraw5"}, "/dev/hidraw5", {"arrived /dev/hidraw5"}},  // last wins
        {{"/dev/hidraw3", "/dev/hidraw5"}, "/dev/hidraw5", {}},                        // no change
        {{"/dev/hidraw3"}, "/dev/hidraw3", {"arrived /dev/hidraw3"}},  // the held one went away
        {{}, "", {"removed"}},
        {{}, "", {}},
    };
    std::vector<std::string> present;
    HidWatcher watcher([&] { return present; }, 600000);
    QStringList seen;
    QObject::connect(&watcher, &HidWatcher::arrived, &watcher,
                     [&](const QString& p) { seen << "arrived " + p; });
    QObject::connect(&watcher, &HidWatcher::removed, &watcher, [&] { seen << "removed"; });
    for (const Step& s : steps) {
        present = s.present;
        seen.clear();
        watcher.enumerateNow();
        EXPECT_EQ(watcher.devicePath(), s.held);
        EXPECT_EQ(seen, s.signalsSeen);
    }
}

}  // namespace
}  // namespace orv::test
