// The day's common steps from the keyboard: the keys of File Open and Save, the pages, the A/B
// switch and EQ bypass, each shown in its menu entry, and the page keys going round the bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "controls/fft_draw_phase.h"
#include "shell_fixture.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"

namespace orv::test {
namespace {

TEST(Shortcuts, EveryEntryShowsItsKey) {
    ShellWindow s;
    MainMenu& m = s.w->menu();
    const std::pair<QAction*, QKeySequence> cases[] = {
        {m.open, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {m.save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {m.abSwitch, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {m.eqBypass, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {m.nextPage, QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        {m.prevPage, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
        {m.pages[0], QKeySequence(Qt::Key_F2)},
        {m.pages[10], QKeySequence(Qt::Key_F12)},
    };
    QSet<QKeySequence> seen;
    for (const auto& [action, key] : cases) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_EQ(action->shortcut(), key);
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->associatedObjects().isEmpty());  // it sits in a menu
    }
    // No two entries share a key.
    for (QAction* a : s.w->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) {
            EXPECT_FALSE(seen.contains(k)) << k.toString().toStdString();
            seen.insert(k);
        }
}

TEST(Shortcuts, PageKeysGoRoundTheBarAndPassOverOutputsWithoutAPage) {
    ShellWindow s;
    TfmMain& w = *s.w;
    ASSERT_TRUE(waitActive(&w));
    ASSERT_EQ(w.currentPage(), page::kGain);
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.currentPage(), page::kGate);
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.currentPage(), page::kOut6);  // round the start
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(w.currentPage(), page::kOut1);
    // Out2 with an empty link mask, held by no other mask, has no page: the key goes on to Out3.
    w.model().setLinkMask(3, 0);
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.currentPage(), page::kOut1 + 2);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.currentPage(), page::kGain);
}

TEST(Shortcuts, EqBypassKeyActsOnTheShownOutputOnly) {
    ShellWindow s;
    TfmMain& w = *s.w;
    ASSERT_TRUE(waitActive(&w));
    QTest::keyClick(&w, Qt::Key_F8);  // Out2
    ASSERT_EQ(w.shownOutput(), 1);
    EXPECT_TRUE(w.menu().eqBypass->isEnabled());
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(w.model().eqBypassed(3));
    EXPECT_FALSE(w.model().eqBypassed(2));
    EXPECT_EQ(w.outputPage(1)->plot()->TextA(), "BYPASS");
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(w.model().eqBypassed(3));
    QTest::keyClick(&w, Qt::Key_F2);  // the Gain page has no EQ to bypass
    EXPECT_FALSE(w.menu().eqBypass->isEnabled());
}

}  // namespace
}  // namespace orv::test
