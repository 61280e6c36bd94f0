// The day's common steps from the keyboard: the keys of File Open and Save, the pages, the A/B
// switch and EQ bypass, each shown in its menu entry, and the page keys going round the bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "controls/fft_draw_phase.h"
#include "shell_fixture.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page.h"
#include "ui/language/language_menu.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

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

// Every entry shown in the menu bar and its menus, menu by menu.
void checkAccessKeys(const QList<QAction*>& entries, const QString& where) {
    QSet<QKeySequence> seen;
    for (QAction* a : entries) {
        if (a->isSeparator() || !a->isVisible()) continue;
        SCOPED_TRACE((where + " / " + a->text()).toStdString());
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(seen.contains(key));
        seen.insert(key);
        if (a->menu()) checkAccessKeys(a->menu()->actions(), a->text());
    }
}

TEST(Shortcuts, EveryMenuAndEntryHasItsOwnAccessKeyInBothLanguages) {
    ShellWindow s;
    for (Language language : {Language::English, Language::ChineseGB}) {
        s.w->menu().language->entry(language)->trigger();
        ASSERT_EQ(CurrentLanguage(), language);
        checkAccessKeys(s.w->menuBar()->actions(), "menu bar");
    }
}

TEST(Shortcuts, AltOpensTheMenusAndTheFunctionKeysStillSwitchPages) {
    ShellWindow s;
    TfmMain& w = *s.w;
    ASSERT_TRUE(waitActive(&w));
    QMenuBar* bar = w.menuBar();

    // Alt alone puts the menu bar under the keyboard; Escape gives the keys back.
    QTest::keyPress(&w, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&w, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(bar->activeAction(), w.menu().file->menuAction());
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);

    // Alt+F opens File; Escape closes it.
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return w.menu().file->isVisible(); }, 5000));
    QTest::keyClick(w.menu().file, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !w.menu().file->isVisible(); }, 5000));

    // An entry of the bar without a menu runs at once: Alt+I is Link.
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return w.dialogs().linkSel->isVisible(); }, 5000));
    w.dialogs().linkSel->reject();

    // F10 stays a page key (Out4).
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(w.currentPage(), page::kOut1 + 3);
}

TEST(Shortcuts, RedoShowsCtrlYAndKeepsCtrlShiftZ) {
    ShellWindow s;
    const QList<QKeySequence> keys = s.w->menu().redo->shortcuts();
    ASSERT_EQ(keys.size(), 2);
    // The menu shows the first key only.
    EXPECT_EQ(keys[0], QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(keys[1], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
}

}  // namespace
}  // namespace orv::test
