// Gain strips in the main window, off line: the slider's value and text, the two strips of an
// output as two views of one value, linked channels following, and the polarity captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "model/protection_profile.h"
#include "shell_fixture.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// Drives one input strip by its slider and reads the result in two places, the stored number in
// the model and the text beside the slider.
TEST(GainStrips, SliderPositionGivesStoredValueAndText) {
    ShellWindow s;
    TfmMain& w = *s.w;
    auto* slider = child<QSlider>(&w, "isGainBackupInA");
    auto* text = child<QLineEdit>(&w, "cvdGainBackupInA");
    ASSERT_TRUE(slider && text);
    EXPECT_EQ(text->text(), "+0.0dB");
    // The stored value is the position plus 280, so 120 gives 400 and -280 gives 0. The text
    // follows two scales: 0.1 dB a step down to -200 (-20.0dB), then 0.5 dB a step, so -201 reads
    // -20.5dB and the 80 steps from -200 to -280 cover the last 40 dB.
    const struct {
        int position, stored;
        const char* text;
    } cases[] = {{120, 400, "+12.0dB"}, {1, 281, "+0.1dB"},    {-1, 279, "-0.1dB"},
                 {-200, 80, "-20.0dB"}, {-201, 79, "-20.5dB"}, {-280, 0, "-60.0dB"},
                 {0, 280, "+0.0dB"}};
    // QSlider signals only a changed value. The row for 0 comes last, after -280, so it is a real
    // move; as the first row it would repeat the starting position and test nothing.
    for (const auto& c : cases) {
        slider->setValue(c.position);
        EXPECT_EQ(w.model().gain(0), c.stored) << c.position;
        EXPECT_EQ(text->text(), c.text) << c.position;
    }
    // Past the bottom with the keyboard: the slider stops at -60 dB.
    slider->setFocus();
    // The table leaves the slider at 0, stored 280, so Home has to make the whole move to the
    // bottom before Down tries one step more.
    QTest::keyClick(slider, Qt::Key_Home);
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(w.model().gain(0), 0);
}

// Moves each strip in turn, so the update is checked in both directions.
TEST(GainStrips, BothStripsOfAnOutputShowOneValue) {
    ShellWindow s;
    TfmMain& w = *s.w;
    auto* overview = child<QSlider>(&w, "isGainBackupOut3");
    auto* page = child<QSlider>(&w, "isGainOut3");
    overview->setValue(-37);
    EXPECT_EQ(page->value(), -37);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainOut3")->text(), "-3.7dB");
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainBackupOut3")->text(), "-3.7dB");
    page->setValue(55);
    EXPECT_EQ(overview->value(), 55);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainBackupOut3")->text(), "+5.5dB");
    // Channels 0 and 1 are the inputs and the outputs start at 2, so Out3 is channel 4; 55 + 280 =
    // 335.
    EXPECT_EQ(w.model().gain(4), 335);
}

TEST(GainStrips, LinkedOutputsFollowMuteAndGain) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // Bit 0 of the mask stands for Out1 and bit 1 for Out2. Both linked channels, 2 and 3, get the
    // same mask.
    w.session().SetLinkMask(2, 0b11);
    w.session().SetLinkMask(3, 0b11);
    QTest::mouseClick(child<QAbstractButton>(&w, "rzbMuteBackupOut1"), Qt::LeftButton);
    EXPECT_TRUE(w.model().muted(2));
    EXPECT_TRUE(w.model().muted(3));
    // Out3 is outside the mask and must stay unmuted, which shows that the click reached the
    // linked pair and not every output.
    EXPECT_FALSE(w.model().muted(4));
    for (const char* name :
         {"rzbMuteBackupOut1", "rzbMuteOut1", "rzbMuteBackupOut2", "rzbMuteOut2"})
        EXPECT_TRUE(child<QAbstractButton>(&w, name)->isChecked()) << name;
    EXPECT_FALSE(child<QAbstractButton>(&w, "rzbMuteBackupOut3")->isChecked());

    // The edit now starts from the other member of the pair and on its other strip, so the link is
    // shown to work both ways: -100 + 280 = 180 is stored for Out1.
    child<QSlider>(&w, "isGainOut2")->setValue(-100);
    EXPECT_EQ(child<QSlider>(&w, "isGainBackupOut1")->value(), -100);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainOut1")->text(), "-10.0dB");
    EXPECT_EQ(w.model().gain(2), 180);
}

// Clicks only the overview button, on and off again; the page button has to follow in both state
// and caption.
TEST(GainStrips, PolarityCaptionsFollowBothButtons) {
    ShellWindow s;
    TfmMain& w = *s.w;
    auto* overview = child<QAbstractButton>(&w, "rzbPhaseBackupOut2");
    auto* page = child<QAbstractButton>(&w, "rzbPhaseOut2");
    QTest::mouseClick(overview, Qt::LeftButton);
    EXPECT_TRUE(w.model().polarity(3));
    EXPECT_TRUE(page->isChecked());
    EXPECT_EQ(page->text(), LookupText("SID_PHASE_ON"));
    EXPECT_EQ(overview->text(), LookupText("SID_PHASE_ON"));
    QTest::mouseClick(overview, Qt::LeftButton);
    EXPECT_FALSE(w.model().polarity(3));
    EXPECT_FALSE(page->isChecked());
    EXPECT_EQ(page->text(), "Normal");
    EXPECT_EQ(overview->text(), "Normal");
}

TEST(GainStrips, RefreshShowsTheModelAndEditsNothing) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // These calls write to the model directly, so the widgets are brought up to date by
    // RefreshFromModel below.
    w.model().setGain(1, 100);
    w.model().setMute(7, true);
    w.model().setPolarity(0, true);
    const PresetRecord before = w.model().live;
    w.RefreshFromModel();
    // Setting a slider from code raises the same signal as a user's move. The comparison proves
    // that the refresh wrote nothing back through it.
    EXPECT_EQ(w.model().live, before);
    EXPECT_FALSE(w.session().showingModel());
    // Stored 100 is position 100 - 280 = -180, still on the 0.1 dB scale.
    EXPECT_EQ(child<QSlider>(&w, "isGainBackupInB")->value(), -180);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGainBackupInB")->text(), "-18.0dB");
    EXPECT_TRUE(child<QAbstractButton>(&w, "rzbMuteOut6")->isChecked());
    EXPECT_EQ(child<QAbstractButton>(&w, "rzbPhaseBackupInA")->text(), LookupText("SID_PHASE_ON"));
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// With a protection profile, a gain above an output's maximum is refused: the slider goes back,
// the refusal names the output and the rule, and "Override once..." asks before it sends.
TEST(GainStrips, AProtectedOutputRefusesAGainAboveItsMaximumUnlessOverriddenOnce) {
    ShellWindow s;
    TfmMain& w = *s.w;
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile("out5 hf max-gain=+0dB\n", profile, error)) << error;
    w.session().SetProtection(profile);
    auto* slider = child<QSlider>(&w, "isGainBackupOut5");
    ASSERT_TRUE(slider);
    // Out5 is channel 6. Its gain is kept as the value that a refused edit must return to.
    const int before = w.model().gain(6);

    slider->setValue(30);  // +3 dB
    // Position 30 would be stored as 310, above the profile's limit of 0 dB.
    EXPECT_EQ(w.model().gain(6), before);
    EXPECT_EQ(slider->value(), before - 280) << "the control goes back";
    TfmProtectionRefused* refused = w.dialogs().protectionRefused;
    ASSERT_TRUE(refused->isVisible());
    const QString message = refused->messageLabel()->text();
    EXPECT_TRUE(message.contains("Out5: the gain is +3.0dB, above max-gain=+0.0dB"))
        << message.toStdString();

    // Asked once more, then sent.
    QTest::mouseClick(refused->overrideButton(), Qt::LeftButton);
    // The first click only changes the dialog into a warning with a Cancel button; the gain is
    // sent by the OK click that follows.
    EXPECT_TRUE(refused->messageLabel()->text().startsWith("Sending this may damage"));
    EXPECT_TRUE(refused->cancelButton()->isVisible());
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    EXPECT_FALSE(refused->isVisible());
    EXPECT_EQ(w.model().gain(6), 310);
    EXPECT_EQ(slider->value(), 30);

    // The override was for that edit alone.
    slider->setValue(40);
    // The gain stays at the overridden 310, not at the value from before the override.
    EXPECT_EQ(w.model().gain(6), 310);
    ASSERT_TRUE(refused->isVisible());
    // Without a click on the override button first, OK just closes the refusal and sends nothing.
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().gain(6), 310);
}

}  // namespace
}  // namespace orv::test
