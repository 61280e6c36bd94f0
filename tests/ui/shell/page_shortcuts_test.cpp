// The main window's wiring of the routing diagram's block shortcuts and of the test tone dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "shell_fixture.h"
#include "ui/dialogs/test_tone_dialog.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv {
namespace {

using test::child;
using test::ShellWindow;

// The chain's object name picks the widget to search under and the caption picks the block within
// it. The text must match exactly, the first match wins, and a caption that isn't there gives
// null.
QLabel* block(TfmMain& w, const char* chain, const char* text) {
    for (QLabel* l : child<QWidget>(&w, chain)->findChildren<QLabel*>())
        if (l->text() == QLatin1String(text)) return l;
    return nullptr;
}

TEST(PageShortcuts, ABlockShowsItsPageWithItsButtonDownAndMatrixUp) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // Going to Matrix first puts its button down and its panel up, so the last two expectations
    // check that the block's click took them away.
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
    // Channels count the outputs from 2, so 2 is Out1 and 6 is Out5; in the mask, bit 0 is Out1
    // and bit 4 is Out5.
    w.model().setLinkMask(2, 0b10001);  // Out1 leads Out1 and Out5
    w.model().setLinkMask(6, 0);
    QTest::mouseClick(w.functionBar()->pageButton(page::kMatrix), Qt::LeftButton);
    QTest::mouseClick(block(w, "plMatrixOut5", "PEQ"), Qt::LeftButton);
    // The page number and the pressed button are Out5's own, while the panel shown is Out1's with
    // its channel label changed to Out5.
    EXPECT_EQ(w.currentPage(), 6);
    EXPECT_TRUE(child<QWidget>(&w, "rzgFftOut1")->isVisible());
    EXPECT_EQ(child<QLabel>(&w, "lbFftChannelOut1")->text(), "Out5");
    EXPECT_TRUE(w.functionBar()->pageButton(6)->isChecked());
}

TEST(TestToneEntry, OpensTheDialogThatShowsTheModelsSignal) {
    ShellWindow s;
    TfmMain& w = *s.w;
    TfmTest* tone = w.dialogs().testTone;
    w.model().live.setTestToneMode(3);
    w.model().live.setTestToneFreq(17);
    // The two setters write the live record directly, so this refresh is what carries mode 3 and
    // frequency step 17 to the dialog, which is still closed here.
    w.RefreshFromModel();
    EXPECT_TRUE(tone->radio(TfmTest::kSineWave)->isChecked());
    EXPECT_EQ(tone->frequencyList()->currentText(), "1KHz");

    ASSERT_TRUE(w.menu().testTone->isEnabled());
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
