// The Gate and Comp pages inside the main window: their large meters and lamp follow the shown
// channel, the titles keep it across a language switch, a refresh shows Out1's compressor, and
// an edit takes the window's one edit path to the linked channel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "device/level_decoder.h"
#include "ui/editors/comp_page.h"
#include "ui/editors/gate_page.h"
#include "ui/editors/up_down.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/shell_fixture.h"

namespace orv::test {
namespace {

// Goes through the function bar's button as a user would, so the window's own page switching runs.
void openPage(TfmMain& w, int tag) {
    w.functionBar()->pageButton(tag)->click();
}

TEST(GateCompWindow, LargeMetersAndLampFollowTheShownChannel) {
    ShellWindow s;
    TfmMain& w = *s.w;
    LevelReading r;
    // Positions are indexed by channel and all differ, so a meter's value tells whose it is: InA
    // 1, InB 2, Out2 4, Out3 5. The limiter flags are indexed by output instead, which makes index
    // 1 Out2.
    for (int ch = 0; ch < kChannelCount; ++ch) r.position[std::size_t(ch)] = ch + 1;
    r.limiter[1] = 1;  // Out2's limiter works

    openPage(w, page::kGate);
    QTest::mouseClick(child<QLabel>(&w, "lbGateInB"), Qt::LeftButton);
    w.levels().Levels(r);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLevelGateIn")->Position(), 2);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLevelGateInA")->Position(), 1);

    openPage(w, page::kComp);
    auto* lamp = child<LProgressBar>(&w, "pbLimitCompOut");
    auto* meter = child<LProgressBar>(&w, "pbLevelCompOut");
    EXPECT_EQ(meter->Position(), 5) << "Out3 at start";
    QTest::mouseClick(child<QLabel>(&w, "lbCompOut2"), Qt::LeftButton);
    // No new reading arrives between the click and this check, so the large meter must take over
    // what the small one holds.
    EXPECT_EQ(meter->Position(), 4) << "at once, from Out2's own meter";
    EXPECT_EQ(lamp->Position(), child<LProgressBar>(&w, "pbLimitCompOut2")->Position());
    EXPECT_EQ(lamp->Position(), 1);
    w.levels().MetersReset();
    EXPECT_EQ(meter->Position(), 0);
    EXPECT_EQ(lamp->Position(), 0);
}

// The previous test fills a reading by hand and gets a lit lamp without raising a ratio; here the
// reading comes from decodeLevels(), which takes the model and holds the limiter flag back while
// the ratio is 1:1.0.
TEST(GateCompWindow, RaisingTheRatioFromItsFirstEntryLetsTheLimiterLampsLight) {
    ShellWindow s;
    TfmMain& w = *s.w;
    openPage(w, page::kComp);
    QTest::mouseClick(child<QLabel>(&w, "lbCompOut1"), Qt::LeftButton);
    std::vector<std::uint8_t> payload(25, 0);
    // The last of the 25 bytes holds the limiter bits, with bit 0 for Out1.
    payload[24] = 0x01;  // Out1's limiter works
    w.levels().Levels(decodeLevels(payload, w.model()));
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut1")->Position(), 0) << "ratio 1:1.0";
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut")->Position(), 0);
    QTest::mouseClick(child<LUpDown>(&w, "udCompRatioOut1")->upButton(), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdCompRatioOut1")->text(), "1:1.1");
    // The same bytes are decoded again because the earlier reading was made under the old ratio.
    w.levels().Levels(decodeLevels(payload, w.model()));
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut1")->Position(), 1);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut")->Position(), 1);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut2")->Position(), 0);
}

TEST(GateCompWindow, TitlesKeepTheShownChannelAcrossALanguageSwitch) {
    ShellWindow s;
    TfmMain& w = *s.w;
    openPage(w, page::kGate);
    QTest::mouseClick(child<QLabel>(&w, "lbGateInB"), Qt::LeftButton);
    openPage(w, page::kComp);
    QTest::mouseClick(child<QLabel>(&w, "lbCompOut5"), Qt::LeftButton);
    // ApplyLanguage() takes no language, so the current one is set before it. The window must hand
    // on the channels its pages show, or the titles would fall back to other ones.
    SetCurrentLanguage(Language::ChineseGB);
    w.ApplyLanguage();
    EXPECT_EQ(child<QLabel>(&w, "lbGateName")->text(), "In B  " + LookupText("SID_GATE"));
    EXPECT_EQ(child<QLabel>(&w, "lbCompName")->text(), "Out 5  " + LookupText("SID_COMP"));
    SetCurrentLanguage(Language::English);
    w.ApplyLanguage();
    EXPECT_EQ(child<QLabel>(&w, "lbGateName")->text(), "In B  Gate");
}

TEST(GateCompWindow, ARefreshAfterStartUpShowsOut1sCompressor) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // The cast is unchecked and relies on the comp tag leading to a CompPage.
    auto* comp = static_cast<CompPage*>(w.page(page::kComp));
    EXPECT_EQ(comp->displayChannel(), 4) << "the start-up refresh leaves Out3";
    CompSettings c = w.model().comp(2);
    c.threshold = 160;
    c.ratio = 15;
    c.knee = 0;
    // Writing the model directly leaves the page as it was; RefreshFromModel() is what carries the
    // new values to it.
    w.model().setComp(2, c);
    w.RefreshFromModel();
    EXPECT_EQ(comp->displayChannel(), 2);
    EXPECT_EQ(child<QLabel>(&w, "lbCompName")->text(), "Out 1  Compressor");
    EXPECT_EQ(comp->transferPlot()->linePoints(),
              (std::vector<QPointF>{{-10, 20}, {-10, -10}, {-10, -10}, {-100, -100}}));
}

// Here the window's own sink applies the edit and shows the partner. The stored 109 reads 110ms,
// one more than the slider's value.
TEST(GateCompWindow, AGateEditTakesTheEditPathToTheLinkedInput) {
    ShellWindow s;
    TfmMain& w = *s.w;
    w.model().setLinkMask(0, 0b11);
    openPage(w, page::kGate);
    QTest::keyClick(child<QSlider>(&w, "isGateHoldInA"), Qt::Key_PageUp);
    EXPECT_EQ(w.model().gate(0).hold, 109);
    EXPECT_EQ(w.model().gate(1).hold, 109);
    EXPECT_EQ(child<QSlider>(&w, "isGateHoldInB")->value(), 109);
    EXPECT_EQ(child<QLineEdit>(&w, "cvdGateHoldInB")->text(), "110ms");
}

}  // namespace
}  // namespace orv::test
