// The link-selection window off line: its cascade, Set through the session (copy, masks) and the
// captions and overlay buttons of the main window that follow.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

#include "shell_fixture.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/link_view.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

constexpr int kIn(int i) {
    return i;
}
constexpr int kOut(int n) {
    return n + 1;
}  // Out1 = channel 2

TfmLinkSel& openLinkWindow(TfmMain& w) {
    w.menu().link->trigger();
    TfmLinkSel& d = *w.dialogs().linkSel;
    EXPECT_TRUE(d.isVisible());
    return d;
}

void click(TfmLinkSel& d, int ch, int leader) {
    QAbstractButton* b = d.button(ch, leader);
    ASSERT_TRUE(b) << ch << " " << leader;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

TEST(LinkWindow, RowsAndNamesFollowTheirKind) {
    ShellWindow s;
    TfmLinkSel& d = openLinkWindow(*s.w);
    EXPECT_EQ(d.button(kIn(0), kIn(0))->objectName(), "rzbALinkInA");
    EXPECT_EQ(d.button(kIn(1), kIn(0))->objectName(), "rzbBLinkInA");
    EXPECT_EQ(d.button(kOut(3), kOut(1))->objectName(), "rzb3LinkOut1");
    EXPECT_EQ(d.button(kOut(6), kOut(6))->objectName(), "rzb6LinkOut6");
    EXPECT_EQ(d.button(kOut(1), kOut(2)), nullptr);
    EXPECT_EQ(d.button(kOut(1), kIn(0)), nullptr);
    EXPECT_EQ(d.windowTitle(), "Link Selection");
    EXPECT_EQ(d.setButton()->text(), "Set");
    EXPECT_EQ(d.exitButton()->text(), "Exit");
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(d.pressedLeader(ch), ch);
}

TEST(LinkWindow, Out3JoiningOut1CopiesSetsMasksAndCaptions) {
    ShellWindow s;
    TfmMain& w = *s.w;
    w.session().Edit(ParamEdit::gain(kOut(1), 333));
    w.session().Edit(ParamEdit::delay(kOut(1), 48));
    TfmLinkSel& d = openLinkWindow(w);
    click(d, kOut(3), kOut(1));
    EXPECT_EQ(w.model().linkMask(kOut(1)), 0x0001) << "nothing changes before Set";
    QTest::mouseClick(d.setButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.model().linkMask(kOut(1)), 0x0005);
    EXPECT_EQ(w.model().linkMask(kOut(3)), 0x0000);
    EXPECT_EQ(w.model().gain(kOut(3)), 333);
    EXPECT_EQ(w.model().delay(kOut(3)), 48);
    EXPECT_EQ(w.model().gain(kOut(2)), w.model().gain(kIn(0))) << "Out2 untouched";
    EXPECT_EQ(w.functionBar()->pageButton(kOut(3))->text(), "3=1");
    EXPECT_EQ(w.functionBar()->pageButton(kOut(1))->text(), "Out1");
    EXPECT_EQ(w.functionBar()->pageButton(kOut(2))->text(), "Out2");
    EXPECT_EQ(w.currentPage(), page::kGain);
    // The follower's overlay buttons go, on the Gain page and on the other outputs' pages.
    EXPECT_TRUE(child<QAbstractButton>(&w, "vrbShow3Gain")->isHidden());
    EXPECT_FALSE(child<QAbstractButton>(&w, "vrbShow3Gain")->isChecked());
    EXPECT_TRUE(w.outputPage(0)->overlayButton(2)->isHidden());
    EXPECT_FALSE(w.outputPage(0)->overlayButton(1)->isHidden());
    // A later edit of the follower moves its leader too.
    w.session().Edit(ParamEdit::gain(kOut(3), 100));
    EXPECT_EQ(w.model().gain(kOut(1)), 100);
    // Back to independent: plain captions, buttons back.
    TfmLinkSel& again = openLinkWindow(w);
    EXPECT_EQ(again.pressedLeader(kOut(3)), kOut(1));
    click(again, kOut(3), kOut(3));
    QTest::mouseClick(again.setButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().linkMask(kOut(1)), 0x0001);
    EXPECT_EQ(w.model().linkMask(kOut(3)), 0x0004);
    EXPECT_EQ(w.functionBar()->pageButton(kOut(3))->text(), "Out3");
    EXPECT_FALSE(child<QAbstractButton>(&w, "vrbShow3Gain")->isHidden());
}

TEST(LinkWindow, CascadeMakesFollowersOfANewFollowerIndependent) {
    ShellWindow s;
    TfmLinkSel& d = openLinkWindow(*s.w);
    const struct {
        int ch, leader;
        std::vector<int> expected;            // pressed leader of Out1..Out6 afterwards
        std::vector<bool> out2ColumnEnabled;  // column Out2 in rows Out3..Out6
    } steps[] = {
        {kOut(4), kOut(2), {2, 3, 4, 3, 6, 7}, {true, true, true, true}},
        {kOut(5), kOut(2), {2, 3, 4, 3, 3, 7}, {true, true, true, true}},
        // Out2 now follows Out1: Out4 and Out5 stand alone, no row can pick Out2.
        {kOut(2), kOut(1), {2, 2, 4, 5, 6, 7}, {false, false, false, false}},
        // Out2 alone again frees its column.
        {kOut(2), kOut(2), {2, 3, 4, 5, 6, 7}, {true, true, true, true}},
    };
    for (const auto& st : steps) {
        click(d, st.ch, st.leader);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(d.pressedLeader(kOut(k + 1)), st.expected[std::size_t(k)])
                << "after " << st.ch << "->" << st.leader << " row Out" << k + 1;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(d.button(kOut(k + 3), kOut(2))->isEnabled(),
                      st.out2ColumnEnabled[std::size_t(k)]);
    }
}

TEST(LinkWindow, ExitWithoutSetPutsTheRowsBack) {
    ShellWindow s;
    TfmMain& w = *s.w;
    w.session().SetLinkMask(kIn(0), 0x0003);
    w.session().SetLinkMask(kIn(1), 0x0000);
    w.RefreshFromModel();
    TfmLinkSel& d = openLinkWindow(w);
    EXPECT_EQ(d.pressedLeader(kIn(1)), kIn(0));
    click(d, kIn(1), kIn(1));
    click(d, kOut(2), kOut(1));
    QTest::mouseClick(d.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.pressedLeader(kIn(1)), kIn(0));
    EXPECT_EQ(d.pressedLeader(kOut(2)), kOut(2));
    EXPECT_EQ(w.model().linkMask(kIn(0)), 0x0003);
    EXPECT_EQ(w.model().linkMask(kOut(1)), 0x0001);
}

TEST(LinkCaptions, FromTheMasks) {
    LUnitControl m;
    EXPECT_EQ(linkCaption(m, kIn(1)), "InB");
    EXPECT_EQ(linkCaption(m, kOut(6)), "Out6");
    m.setLinkMask(kIn(0), 0x0003);
    m.setLinkMask(kIn(1), 0);
    m.setLinkMask(kOut(2), 0x0032);  // Out2 leads Out5 and Out6
    m.setLinkMask(kOut(5), 0);
    m.setLinkMask(kOut(6), 0);
    EXPECT_EQ(linkCaption(m, kIn(1)), "B=A");
    EXPECT_EQ(linkCaption(m, kIn(0)), "InA");
    EXPECT_EQ(linkCaption(m, kOut(5)), "5=2");
    EXPECT_EQ(linkCaption(m, kOut(6)), "6=2");
    EXPECT_EQ(linkCaption(m, kOut(2)), "Out2");
    EXPECT_EQ(panelOwner(m, 5), 1);
    m.setLinkMask(kOut(4), 0);  // mask 0 with no leader: shown alone, no panels
    EXPECT_EQ(linkCaption(m, kOut(4)), "Out4");
    EXPECT_EQ(panelOwner(m, 3), -1);
}

// Off line, one Set of the link window is one undo step: undo brings back both masks and the
// follower's own values, and the page buttons show the channels apart again.
TEST(LinkWindow, SetIsOneUndoStep) {
    ShellWindow s;
    TfmMain& w = *s.w;
    w.session().Edit(ParamEdit::gain(kOut(1), 333));
    w.session().Edit(ParamEdit::delay(kOut(3), 21));
    const PresetRecord before = w.model().live;
    TfmLinkSel& d = openLinkWindow(w);
    click(d, kOut(3), kOut(1));
    QTest::mouseClick(d.setButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().gain(kOut(3)), 333);
    EXPECT_EQ(w.session().history().size(), 3u);
    EXPECT_EQ(shownText(w.menu().undo), "Undo channel link");

    w.menu().undo->trigger();
    EXPECT_EQ(w.model().live, before);
    EXPECT_EQ(w.model().linkMask(kOut(1)), 0x0001);
    EXPECT_EQ(w.model().linkMask(kOut(3)), 0x0004);
    EXPECT_EQ(w.model().delay(kOut(3)), 21);
    EXPECT_EQ(w.functionBar()->pageButton(kOut(3))->text(), "Out3");
}

}  // namespace
}  // namespace orv::test
