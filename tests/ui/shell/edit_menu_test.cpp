// The Edit menu off line: a burst of key presses on a gain slider is one undo step named after the
// control in either language, Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) move the slider back and
// forth, and the A/B entries set, switch and show which snapshot is live and whether it changed.
#include "ui/shell/edit_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSlider>

#include "shell_fixture.h"
#include "ui/shell/main_menu.h"

namespace orv::test {
namespace {

TEST(EditMenu, KeyBurstIsOneStepUndoneAndRedoneByShortcut) {
    ShellWindow s;
    TfmMain& w = *s.w;
    MainMenu& m = w.menu();
    auto* slider = child<QSlider>(&w, "isGainBackupOut3");
    ASSERT_TRUE(slider);
    EXPECT_FALSE(m.undo->isEnabled());
    EXPECT_EQ(shownText(m.undo), "Undo");

    slider->setFocus();
    for (int i = 0; i < 25; ++i) QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(w.model().gain(4), 305);
    EXPECT_EQ(w.session().history().size(), 1u);
    EXPECT_TRUE(m.undo->isEnabled());
    EXPECT_EQ(shownText(m.undo), "Undo Out3 gain");

    SetCurrentLanguage(Language::ChineseGB);
    w.editMenu()->refresh();
    EXPECT_EQ(shownText(m.undo), QString::fromUtf8("撤销 Out3 音量"));
    SetCurrentLanguage(Language::English);
    w.editMenu()->refresh();

    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.model().gain(4), 280);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(shownText(m.redo), "Redo Out3 gain");
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.model().gain(4), 305);
    EXPECT_EQ(slider->value(), 25);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), 25);
    EXPECT_FALSE(m.redo->isEnabled());
}

TEST(EditMenu, StepNamesForEveryKindOfStep) {
    SetCurrentLanguage(Language::English);
    UndoStep s;
    const struct {
        ParamKind kind;
        int channel, band;
        const char* name;
    } cases[] = {
        {ParamKind::Gain, 0, 0, "InA gain"},         {ParamKind::Band, 7, 3, "Out6 EQ band 4"},
        {ParamKind::HighPass, 2, 0, "Out1 low cut"}, {ParamKind::DelayUnit, 0, 0, "delay unit"},
        {ParamKind::Gate, 1, 0, "InB gate"},         {ParamKind::ChannelName, 5, 0, "Out4 name"},
    };
    for (const auto& c : cases) {
        s.kind = c.kind, s.channel = c.channel, s.band = c.band;
        EXPECT_EQ(EditMenu::stepName(s), c.name);
    }
    s.whole = UndoStep::Whole::Link;
    EXPECT_EQ(EditMenu::stepName(s), "channel link");
    // An EQ reset is named from its own kind and output.
    s.whole = UndoStep::Whole::EqReset;
    s.channel = 4;
    EXPECT_EQ(EditMenu::stepName(s), "Out3 EQ Reset");
}

TEST(EditMenu, AbEntriesSetSwitchAndShowTheLiveState) {
    ShellWindow s;
    TfmMain& w = *s.w;
    MainMenu& m = w.menu();
    auto* slider = child<QSlider>(&w, "isGainBackupOut1");
    EXPECT_FALSE(m.abSwitch->isEnabled());
    m.abSetA->trigger();
    slider->setValue(-100);
    m.abSetB->trigger();
    EXPECT_TRUE(m.abSwitch->isEnabled());
    EXPECT_EQ(shownText(m.abSwitch), "Switch A/B  (B active)");

    m.abSwitch->trigger();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(shownText(m.abSwitch), "Switch A/B  (A active)");
    slider->setValue(7);
    EXPECT_EQ(shownText(m.abSwitch), "Switch A/B  (A active, changed)");
    m.abSwitch->trigger();
    EXPECT_EQ(slider->value(), -100);
    EXPECT_EQ(shownText(m.undo), "Undo A/B switch");
}

}  // namespace
}  // namespace orv::test
