// The main window with a real device session against the unit simulator over a pseudo-terminal:
// start-up scan to on line, the page buttons on line, closing with a link open, and the guard
// against a second copy.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <future>

#include "controls/fft_draw_phase.h"
#include "e2e/session_harness.h"
#include "link/link.h"
#include "link/traffic_log.h"
#include "model/file_codec.h"
#include "online_window.h"
#include "shell_fixture.h"
#include "support/sim_process.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/single_instance.h"

namespace orv::test {
namespace {

// Edits made with the mouse in the window, on line: after they are answered, a fresh connection
// reads back from the unit exactly what the window's model holds.
TEST(ShellOnLine, EditsInTheWindowEndHeldByTheUnit) {
    OnLineWindow t;
    ASSERT_TRUE(t.start()) << t.sim.errorText().toStdString();
    TfmMain& w = *t.s->w;
    child<QSlider>(&w, "isGainBackupInB")->setValue(-55);
    QTest::mouseClick(child<QAbstractButton>(&w, "rzbMuteBackupOut4"), Qt::LeftButton);
    QTest::mouseClick(w.functionBar()->pageButton(2), Qt::LeftButton);
    LMyFFTDrawPhase* plot = w.outputPage(0)->plot();
    const QRect area = plot->CurveArea();
    const QPoint start = area.topLeft() + plot->GetBlockPos(3);
    auto send = [plot](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, plot->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    };
    send(QEvent::MouseButtonPress, start);
    for (int k = 1; k <= 20; ++k) send(QEvent::MouseMove, start + QPoint(4 * k, -2 * k));
    send(QEvent::MouseButtonRelease, start);
    EXPECT_NE(w.model().band(2, 3), FactoryDefaults().output(0).band(3));
    LLink* link = w.session().link();
    ASSERT_TRUE(
        waitForLink([&] { return !link->IsBusy() && link->QueuedPackets().empty(); }, 10000));
    const PresetRecord shown = w.model().live;
    w.session().Disconnect();
    ASSERT_TRUE(waitFor([&] { return !w.session().link(); }, 5000));

    Harness reader;
    ASSERT_TRUE(reader.connectAndLoad(t.sim, true));
    EXPECT_EQ(reader.model.band(2, 3), shown.output(0).band(3));
    EXPECT_EQ(reader.model.gain(1), 225);
    EXPECT_TRUE(reader.model.muted(5));
    EXPECT_EQ(reader.model.live, shown);
    reader.session.Disconnect();
}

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
    LLink* link = w.session().link();
    ASSERT_TRUE(waitForLink([&] { return !link->IsBusy(); }, 10000));  // the last query is in
    const qsizetype before = t.writes.size();
    QTest::mouseClick(w.functionBar()->pageButton(10), Qt::LeftButton);
    EXPECT_FALSE(link->IsBusy());  // a send would be under way at once
    // Nor later: the next packet written is the link's own idle poll.
    ASSERT_TRUE(waitFor([&] { return t.writes.size() > before; }, 10000));
    EXPECT_EQ(t.writes.value(before), "12");
    EXPECT_EQ(w.session().link()->FreeResends.load(), 0);
    QTest::mouseClick(w.functionBar()->pageButton(2), Qt::LeftButton);
    EXPECT_EQ(w.session().link()->FreeResends.load(), 1);

    w.close();
    TfmExit* exit = w.dialogs().exit;
    ASSERT_TRUE(waitFor([&] { return exit->isVisible(); }, 5000));
    QTest::mouseClick(exit->okButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_EQ(w.session().link(), nullptr);
    EXPECT_FALSE(w.session().online());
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
    ASSERT_TRUE(waitFor([&] { return s.w->isMinimized(); }, 5000));

    // The second copy asks from its own thread while this one serves the request.
    auto second = std::async(std::launch::async, [key] {
        SingleInstance copy(key);
        return copy.askRunningCopy(5000);
    });
    // The copy's thread ends without posting anything here once it has its answer: besides the
    // socket events that serve it, the future is looked at again every few milliseconds.
    ASSERT_TRUE(waitFor(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000, 5));
    EXPECT_TRUE(second.get());
    EXPECT_FALSE(s.w->isMinimized());
    EXPECT_TRUE(s.w->isVisible());
}

}  // namespace
}  // namespace orv::test
