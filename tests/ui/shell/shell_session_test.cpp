// The main window with a real device session against the unit simulator over a pseudo-terminal:
// start-up scan to on line, the page buttons on line, closing with a link open, and the guard
// against a second copy.
#include <gtest/gtest.h>

#include <QPushButton>
#include <future>

#include "link/link.h"
#include "link/traffic_log.h"
#include "shell_fixture.h"
#include "support/sim_process.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/single_instance.h"

// Qt Gui hands image work to its own pooled threads and synchronises through Qt Core, which is
// not built with ThreadSanitizer: a buffer allocated on this thread and freed on a pooled one
// looks like a race. Only used when the test runs under ThreadSanitizer.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libQt6Gui\n";
}

namespace orv::test {
namespace {

// A window started as the program starts it, its only serial port the simulator's terminal.
struct OnLineWindow {
    SimProcess sim;
    std::unique_ptr<ShellWindow> s;
    int written = 0;  // packets written, counted from the traffic log

    bool start() {
        if (!sim.start({"--pty"})) return false;
        StartOptions o = quietOptions({sim.ptyPath()});
        o.startConnect = true;
        s = std::make_unique<ShellWindow>(o);
        s->w->trafficLog().attach();
        QObject::connect(&s->w->trafficLog(), &TrafficLog::line, [this](const QString& line) {
            if (line.split(' ', Qt::SkipEmptyParts).value(1) == "W") ++written;
        });
        TfmMain& w = *s->w;
        return QTest::qWaitFor(
            [&] { return w.session().Online && w.functionBar()->linkButton()->isEnabled(); },
            20000);
    }
};

TEST(ShellOnLine, AFullStartEndsOnLineAndClosingClosesTheLink) {
    OnLineWindow t;
    ASSERT_TRUE(t.start()) << t.sim.errorText().toStdString();
    TfmMain& w = *t.s->w;
    EXPECT_EQ(w.functionBar()->linkButton()->text(), "OnLine");
    EXPECT_TRUE(w.functionBar()->linkButton()->isChecked());
    EXPECT_FALSE(w.dialogs().network->isVisible());
    EXPECT_EQ(w.session().linkKind(), LDeviceSession::LinkKindTag::Serial);

    // Clicking the current page's button sends nothing; another page grants the serial link one
    // free resend.
    w.session().StopLevelPolling();
    QTest::qWait(400);  // the last level query has come back
    const int before = t.written;
    QTest::mouseClick(w.functionBar()->pageButton(10), Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(t.written, before);
    EXPECT_EQ(w.session().link()->FreeResends.load(), 0);
    QTest::mouseClick(w.functionBar()->pageButton(2), Qt::LeftButton);
    EXPECT_EQ(w.session().link()->FreeResends.load(), 1);

    w.close();
    TfmExit* exit = w.dialogs().exit;
    ASSERT_TRUE(QTest::qWaitFor([&] { return exit->isVisible(); }));
    QTest::mouseClick(exit->okButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.session().link(), nullptr);
    EXPECT_FALSE(w.session().Online);
}

TEST(SingleInstance, ASecondCopyRaisesTheFirstAndEnds) {
    const QString key = QStringLiteral("OrvantaTest-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    ASSERT_FALSE(first.askRunningCopy(200));  // nobody is running yet
    ASSERT_TRUE(first.listen());
    ShellWindow s;
    QObject::connect(&first, &SingleInstance::raiseRequested, s.w.get(),
                     &TfmMain::raiseFromSecondCopy);
    s.w->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.w->isMinimized(); }));

    // The second copy asks from its own thread while this one serves the request.
    auto second = std::async(std::launch::async, [key] {
        SingleInstance copy(key);
        return copy.askRunningCopy(5000);
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    EXPECT_TRUE(second.get());
    EXPECT_FALSE(s.w->isMinimized());
    EXPECT_TRUE(s.w->isVisible());
}

}  // namespace
}  // namespace orv::test
