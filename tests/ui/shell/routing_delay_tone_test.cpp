// The Delay and Matrix pages and the test tone dialog inside the main window, off line: their edits
// take the window's edit path, every view follows, and the block shortcuts switch pages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "shell_fixture.h"
#include "ui/dialogs/test_tone_dialog.h"
#include "ui/editors/delay_page.h"
#include "ui/editors/matrix_page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv {
namespace {

using test::child;
using test::ShellWindow;

// Returns the first label anywhere under `chain` whose text is exactly `text`. The match is
// case-sensitive, so "PEQ" finds the PEQ block. `chain` must name an existing widget, since the
// lookup result is used unchecked; a text that matches nothing gives nullptr.
QLabel* block(TfmMain& w, const char* chain, const char* text) {
    for (QLabel* l : child<QWidget>(&w, chain)->findChildren<QLabel*>())
        if (l->text() == QLatin1String(text)) return l;
    return nullptr;
}

TEST(DelayInWindow, AUnitSwitchAndALinkedDelayReachEveryView) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // Model channels count the two inputs first, so Out1 is channel 2, while bit 0 of an output's
    // link mask is Out1. The follower's own mask is 0.
    w.model().setLinkMask(2, 0b11);  // Out1 leads Out1 and Out2
    w.model().setLinkMask(3, 0);
    // The masks went straight into the model, not through a control, so the screen is refreshed
    // before the clicks.
    w.RefreshFromModel();
    QTest::mouseClick(w.functionBar()->pageButton(page::kDelay), Qt::LeftButton);
    auto* delay = static_cast<DelayPage*>(w.page(page::kDelay));
    QTest::mouseClick(child<QAbstractButton>(&w, "rzbUnit1"), Qt::LeftButton);
    EXPECT_EQ(w.model().live.delayUnit(), 1);
    // With every delay still at zero, this checks that the new unit reaches all six boxes, linked
    // or not.
    for (int out = 0; out < 6; ++out) EXPECT_EQ(delay->textBox(out)->text(), "0.000 m") << out;

    // Setting the slider's value emits the same change signal as a drag. Out1 leads, so channels 2
    // and 3 both take 4800, and Out2's label reads 4800 × 0.00715625 m = 34.350 m.
    delay->slider(0)->setValue(4800);
    EXPECT_EQ(w.model().delay(2), 4800);
    EXPECT_EQ(w.model().delay(3), 4800);
    EXPECT_EQ(delay->slider(1)->value(), 4800);
    EXPECT_EQ(delay->timeLabel(1)->text(), "34.350 m");
    // Out3 is outside the mask and must keep its zero delay.
    EXPECT_EQ(w.model().delay(4), 0);
}

TEST(MatrixInWindow, ARouteButtonStoresItsOutputsRoutingAndDrawsIt) {
    ShellWindow s;
    TfmMain& w = *s.w;
    QTest::mouseClick(w.functionBar()->pageButton(page::kMatrix), Qt::LeftButton);
    auto* matrix = static_cast<MatrixPage*>(w.page(page::kMatrix));
    // Counted before the click, so the check does not depend on how many routes the defaults draw.
    const auto before = matrix->lines().size();
    QTest::mouseClick(child<QAbstractButton>(&w, "rzbBMatrixOut3"), Qt::LeftButton);
    EXPECT_EQ(w.model().matrix(4), 0x0004 | 2);  // the defaults' other bit stays
    EXPECT_EQ(matrix->lines().size(), before + 1);
    // A refresh shows the model again and changes nothing.
    w.RefreshFromModel();
    EXPECT_TRUE(child<QAbstractButton>(&w, "rzbBMatrixOut3")->isChecked());
    // 6 is 4 | 2: the refresh must also keep bit 0x0004, which neither route button shows.
    EXPECT_EQ(w.model().matrix(4), 6);
}

TEST(PageShortcuts, ABlockShowsItsPageWithItsButtonDownAndMatrixUp) {
    ShellWindow s;
    TfmMain& w = *s.w;
    QTest::mouseClick(w.functionBar()->pageButton(page::kMatrix), Qt::LeftButton);
    ASSERT_EQ(w.currentPage(), page::kMatrix);
    QTest::mouseClick(block(w, "plMatrixOut4", "COMP"), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), page::kComp);
    EXPECT_TRUE(child<QWidget>(&w, "rzgFftComp")->isVisible());
    EXPECT_TRUE(w.functionBar()->pageButton(page::kComp)->isChecked());
    EXPECT_FALSE(w.functionBar()->pageButton(page::kMatrix)->isChecked());
    EXPECT_FALSE(child<QWidget>(&w, "rzgFftMatrix")->isVisible());
}

TEST(PageShortcuts, AnOutputsBlockShowsThePageOfTheOutputItFollows) {
    ShellWindow s;
    TfmMain& w = *s.w;
    w.model().setLinkMask(2, 0b10001);  // Out1 leads Out1 and Out5
    w.model().setLinkMask(6, 0);
    QTest::mouseClick(w.functionBar()->pageButton(page::kMatrix), Qt::LeftButton);
    QTest::mouseClick(block(w, "plMatrixOut5", "PEQ"), Qt::LeftButton);
    // The page number stays that of the clicked output, 6 for Out5, while the panel shown is the
    // leader's, Out1, with its channel label changed to "Out5".
    EXPECT_EQ(w.currentPage(), 6);
    EXPECT_TRUE(child<QWidget>(&w, "rzgFftOut1")->isVisible());
    EXPECT_EQ(child<QLabel>(&w, "lbFftChannelOut1")->text(), "Out5");
    EXPECT_TRUE(w.functionBar()->pageButton(6)->isChecked());
}

TEST(TestToneEntry, OpensTheDialogThatShowsTheModelsSignal) {
    ShellWindow s;
    TfmMain& w = *s.w;
    TfmTest* tone = w.dialogs().testTone;
    // Written directly to the record, so the refresh has to carry both values into the dialog:
    // mode 3 checks the sine button and frequency index 17 reads "1KHz".
    w.model().live.setTestToneMode(3);
    w.model().live.setTestToneFreq(17);
    w.RefreshFromModel();
    EXPECT_TRUE(tone->radio(TfmTest::kSineWave)->isChecked());
    EXPECT_EQ(tone->frequencyList()->currentText(), "1KHz");

    ASSERT_TRUE(w.menu().testTone->isEnabled());
    // The dialog is modal but must open without blocking: if the action waited for it to close,
    // the checks below would not run while it is up.
    w.menu().testTone->trigger();
    EXPECT_TRUE(tone->isVisible());
    EXPECT_TRUE(tone->isModal());
    // Off line a choice goes nowhere, and the dialog does not write the model.
    QTest::mouseClick(tone->radio(TfmTest::kPinkNoise), Qt::LeftButton);
    EXPECT_TRUE(tone->radio(TfmTest::kPinkNoise)->isChecked());
    EXPECT_EQ(w.model().live.testToneMode(), 3);
    QTest::mouseClick(tone->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(tone->isVisible());
}

}  // namespace
}  // namespace orv
