#pragma once
// The main window started as the program starts it, its only serial port the simulator's
// terminal, for the tests that need a unit on line.

#include <QStringList>
#include <memory>

#include "link/traffic_log.h"
#include "shell_fixture.h"
#include "support/event_wait.h"
#include "support/sim_process.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {

struct OnLineWindow {
    SimProcess sim;
    std::unique_ptr<ShellWindow> s;
    QStringList writes;  // command codes of the packets written, from the traffic log

    bool start() {
        if (!sim.start({"--pty"})) return false;
        StartOptions o = quietOptions({sim.ptyPath()});
        o.startConnect = true;
        s = std::make_unique<ShellWindow>(o);
        s->w->trafficLog().attach();
        QObject::connect(&s->w->trafficLog(), &TrafficFeed::line, [this](const QString& line) {
            const QStringList bytes = line.split(' ', Qt::SkipEmptyParts);
            if (bytes.value(1) == "W") writes << bytes.value(7);
        });
        TfmMain& w = *s->w;
        // The start ends with the scan dialog closed: it closes a scan step (100 ms) after the
        // unit answered its version, and over the terminal the parameters may be in before that.
        return waitFor(
            [&] {
                return w.session().online() && w.functionBar()->linkButton()->isEnabled() &&
                       !w.dialogs().network->isVisible();
            },
            20000);
    }
};

}  // namespace orv::test
