// The test tone dialog: its texts, the edits of each choice, and the model shown on it.
#include "ui/dialogs/test_tone_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "ui/language/language.h"

using namespace orv;

namespace {

// Runs the test tone dialog with a sink that records each edit it sends, so a test can compare the
// whole list. Two ways lead into the dialog: showFromModel, which must change the display without
// sending, and the user's clicks on a radio or a list entry, which must send the kind together
// with the frequency index. The language is shared by the whole program, so the helper sets it to
// English before a test and again after it.
struct ToneDialog {
    TfmTest dialog;
    std::vector<ParamEdit> edits;
    ToneDialog() {
        SetCurrentLanguage(Language::English);
        dialog.setSink([this](const ParamEdit& e) { edits.push_back(e); });
    }
    ~ToneDialog() { SetCurrentLanguage(Language::English); }
};

// A frequency chosen as the user does: in the open list, with the mouse.
void choose(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex item = view->model()->index(index, 0);
    // The list may be longer than its popup; the entry has to be scrolled into view before its
    // rectangle is a place the mouse can hit.
    view->scrollTo(item);
    const QPoint at = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

TEST(TestToneDialog, StartsOnTheAnalogInputWithTheThirdOctaveList) {
    ToneDialog t;
    const char* const freqs[] = {
        "20Hz",  "25Hz",   "31.5Hz",  "40Hz",   "50Hz",    "63Hz",   "80Hz",    "100Hz",
        "125Hz", "160Hz",  "200Hz",   "250Hz",  "315Hz",   "400Hz",  "500Hz",   "630Hz",
        "800Hz", "1KHz",   "1.25KHz", "1.6KHz", "2KHz",    "2.5KHz", "3.15KHz", "4KHz",
        "5KHz",  "6.3KHz", "8KHz",    "10KHz",  "12.5KHz", "16KHz",  "20KHz"};
    QComboBox* list = t.dialog.findChild<QComboBox*>("cbSineFreq");
    // Asserted, since the loop below reads 31 entries by index.
    ASSERT_EQ(list->count(), 31);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(list->itemText(i), freqs[i]) << i;
    EXPECT_EQ(list->currentIndex(), 0);
    const char* const names[] = {"rbAnalogIn", "rbPinkNoise", "rbWhiteNoise", "rbSineWave"};
    for (int k = 0; k < 4; ++k) {
        auto* r = t.dialog.findChild<QRadioButton*>(names[k]);
        ASSERT_NE(r, nullptr) << names[k];
        // The Tag is the kind that the edits carry: 0 analogue input, 1 pink noise, 2 white noise,
        // 3 sine.
        EXPECT_EQ(r->property("Tag").toInt(), k);
        EXPECT_EQ(r->isChecked(), k == 0);
    }
    EXPECT_NE(t.dialog.findChild<QPushButton*>("bnExit"), nullptr);
}

TEST(TestToneDialog, TakesItsTextsFromTheLanguageWhenShown) {
    ToneDialog t;
    // One dialog object goes through both languages, so its texts have to be taken anew on
    // opening; texts set once in the constructor would fail the second pass.
    for (Language language : {Language::English, Language::ChineseGB}) {
        SetCurrentLanguage(language);
        t.dialog.open();
        EXPECT_EQ(t.dialog.windowTitle(), LookupText("SID_TEST_TITLE"));
        EXPECT_EQ(t.dialog.radio(TfmTest::kPinkNoise)->text(), LookupText("SID_PINK_IN"));
        EXPECT_EQ(t.dialog.radio(TfmTest::kSineWave)->text(), LookupText("SID_SINE_IN"));
        EXPECT_EQ(t.dialog.exitButton()->text(), LookupText("SID_EXIT"));
        // Every text has room as soon as the dialog shows.
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(t.dialog.radio(k)->width(), t.dialog.radio(k)->sizeHint().width()) << k;
        t.dialog.close();
    }
    SetCurrentLanguage(Language::English);
    t.dialog.open();
    EXPECT_EQ(t.dialog.windowTitle(), "Input Signal Select");
    EXPECT_EQ(t.dialog.radio(TfmTest::kAnalogIn)->text(), "Analog Input");
    // Three openings and two language changes have sent nothing.
    EXPECT_TRUE(t.edits.empty());
}

TEST(TestToneDialog, EachChoiceSendsTheKindWithTheListsIndex) {
    enum Action { Freq, Radio };
    using K = TfmTest;
    const auto tone = ParamEdit::testTone;
    // A frequency choice ends on the sine whatever played before, and a radio keeps the list's
    // index. Leaving pink noise for 1KHz sends tone(3, 17) twice, both already holding the new
    // kind and index, while with the sine playing one edit goes out. Choosing the current
    // frequency again still sends it.
    const struct {
        const char* what;
        int kindBefore;
        int indexBefore;
        Action action;
        int arg;  // the frequency index or the radio's Tag
        std::vector<ParamEdit> sent;
    } cases[] = {
        {"1KHz while pink noise plays", K::kPinkNoise, 0, Freq, 17, {tone(3, 17), tone(3, 17)}},
        {"20KHz while the sine plays", K::kSineWave, 4, Freq, 30, {tone(3, 30)}},
        {"the sine's own frequency again", K::kSineWave, 9, Freq, 9, {tone(3, 9)}},
        {"white noise", K::kAnalogIn, 5, Radio, K::kWhiteNoise, {tone(2, 5)}},
        {"the analogue input", K::kSineWave, 12, Radio, K::kAnalogIn, {tone(0, 12)}},
    };
    for (const auto& c : cases) {
        ToneDialog t;
        // The index is taken over only together with the sine, so this call places it first. The
        // next one alone would leave the list at 0 in the pink noise and analogue cases.
        t.dialog.showFromModel(TfmTest::kSineWave, c.indexBefore);
        t.dialog.showFromModel(c.kindBefore, c.indexBefore);
        t.dialog.open();
        ASSERT_TRUE(t.edits.empty()) << c.what;
        if (c.action == Freq)
            choose(t.dialog.frequencyList(), c.arg);
        else
            QTest::mouseClick(t.dialog.radio(c.arg), Qt::LeftButton);
        EXPECT_EQ(t.edits, c.sent) << c.what;
        const int kindAfter = c.action == Freq ? int(TfmTest::kSineWave) : c.arg;
        EXPECT_EQ(t.dialog.kind(), kindAfter) << c.what;
        EXPECT_TRUE(t.dialog.radio(kindAfter)->isChecked()) << c.what;
    }
}

TEST(TestToneDialog, KeepsItsChoiceAcrossOpeningsAndSendsNothingOnOpenOrClose) {
    ToneDialog t;
    t.dialog.open();
    choose(t.dialog.frequencyList(), 20);
    // Forgets the edits of the choice itself, so that the final check covers only the exit, the
    // reopening and the close.
    t.edits.clear();
    QTest::mouseClick(t.dialog.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(t.dialog.isVisible());
    t.dialog.open();
    EXPECT_TRUE(t.dialog.radio(TfmTest::kSineWave)->isChecked());
    EXPECT_EQ(t.dialog.frequencyList()->currentText(), "2KHz");
    t.dialog.close();
    EXPECT_TRUE(t.edits.empty());
}

TEST(TestToneDialog, ShowsTheModelsSignalWithoutSending) {
    // Mode is held to 0 to 3 and the frequency to 0 to 30, so 9 and 99 show as 3 and 30, and -2 as
    // 0. Outside the sine the frequency is ignored: mode 2 with 9 leaves the list at 4.
    const struct {
        int mode, freq;
        int kind, index;
    } cases[] = {
        {3, 17, 3, 17}, {2, 9, 2, 4},  {1, 0, 1, 4},  {0, 30, 0, 4},
        {9, 99, 3, 30}, {3, -2, 3, 0}, {-1, 5, 0, 4},
    };
    for (const auto& c : cases) {
        ToneDialog t;
        // Starts from the sine at index 4, so a 4 in the results means the list was left alone.
        t.dialog.showFromModel(3, 4);
        t.dialog.showFromModel(c.mode, c.freq);
        EXPECT_EQ(t.dialog.kind(), c.kind) << c.mode << ' ' << c.freq;
        EXPECT_EQ(t.dialog.frequencyList()->currentIndex(), c.index) << c.mode << ' ' << c.freq;
        EXPECT_TRUE(t.edits.empty());
    }
}

}  // namespace
