// EQ and crossover editing on an output page of the main window, off line: the editor sliders
// and the keyboard, the Q rules by band type, dragging bands and crossover markers on the curve,
// EQ bypass with linked outputs, EQ reset, magnitude/phase, and a crossover slope on the curve.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "controls/fft_draw_phase.h"
#include "controls/peq_allpass.h"
#include "dsp/plot.h"
#include "dsp/response_grid.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "shell_fixture.h"
#include "ui/dialogs/peq_reset_dialog.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/crossover_editor.h"
#include "ui/editors/curve_mouse.h"
#include "ui/editors/output_page.h"
#include "ui/language/language_menu.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

struct EqWindow : ShellWindow {
    OutputPage& out1 = *w->outputPage(0);
    EqWindow() {
        w->rzbMenuOut1Click(w->functionBar()->pageButton(2));
        letTimersRun();
    }
    // A moved value becomes an edit, and the curve is recomputed, by 1 ms timers after the
    // events that changed them: waits until neither is pending.
    void letTimersRun() {
        const bool settled =
            waitFor([&] { return !out1.bands().editPending() && !w->modelView().curvesPending(); });
        EXPECT_TRUE(settled);
    }
    QPoint marker(int slot) {
        LMyFFTDrawPhase* p = out1.plot();
        return p->CurveArea().topLeft() + p->GetBlockPos(slot);
    }
};

TEST(EqEditing, TenUpPressesRaiseTheBandOneDecibel) {
    EqWindow s;
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbEq1Out1"), Qt::LeftButton);
    auto* freq = child<QLineEdit>(s.w.get(), "cvdEqFreqOut1");
    ASSERT_EQ(s.w->model().band(2, 0).gain, 120);
    for (int k = 0; k < 10; ++k) QTest::keyClick(freq, Qt::Key_Up);
    s.letTimersRun();
    EXPECT_EQ(s.w->model().band(2, 0).gain, 130);
    EXPECT_EQ(child<QLineEdit>(s.w.get(), "cvdEqGainOut1")->text(), "+1.0dB");
    // Right moves the frequency one step, Minus the Q one step down.
    const PeqBand before = s.w->model().band(2, 0);
    QTest::keyClick(freq, Qt::Key_Right);
    s.letTimersRun();
    QTest::keyClick(freq, Qt::Key_Minus);
    s.letTimersRun();
    EXPECT_EQ(s.w->model().band(2, 0).freq, before.freq + 1);
    EXPECT_EQ(s.w->model().band(2, 0).q, before.q - 1);
}

TEST(EqEditing, QFollowsTheBandType) {
    EqWindow s;
    TMyPEQAllpass* table = s.out1.bandTable();
    s.out1.bands().selectBand(2);
    const int q5 = scales::qToStep(5.0);
    table->SetQValue(2, q5);
    ASSERT_EQ(s.w->model().band(2, 2).q, q5);
    table->SetTypeValue(2, 1);  // Low Shelf
    EXPECT_EQ(s.w->model().band(2, 2).type, 1);
    EXPECT_EQ(s.w->model().band(2, 2).q, BandEditor::kShelfQStart);
    EXPECT_EQ(table->GetQValue(2), scales::qFromStep(BandEditor::kShelfQStart));
    // A shelf's Q slider stops at 3.0.
    s.out1.bands().slider(BandEditor::kQ)->setValue(60);
    s.letTimersRun();
    EXPECT_EQ(s.out1.bands().slider(BandEditor::kQ)->value(), BandEditor::kShelfQMax);
    EXPECT_EQ(s.w->model().band(2, 2).q, BandEditor::kShelfQMax);
    // Back to Peak: the band's factory Q.
    table->SetTypeValue(2, 0);
    EXPECT_EQ(s.w->model().band(2, 2).q, FactoryDefaults().output(0).band(2).q);
}

TEST(EqEditing, DraggingABandStopsAtTheLimits) {
    EqWindow s;
    LMyFFTDrawPhase* plot = s.out1.plot();
    mouse(plot, QEvent::MouseButtonPress, s.marker(0));
    ASSERT_EQ(s.out1.mouse().draggedBlock(), 0);
    EXPECT_EQ(s.out1.bands().currentBand(), 0);
    const QRect area = plot->CurveArea();
    mouse(plot, QEvent::MouseMove, QPoint(area.left() + 200, area.top() - 30));
    mouse(plot, QEvent::MouseMove, QPoint(area.left() - 40, area.top() - 40));
    mouse(plot, QEvent::MouseButtonRelease, QPoint(area.left() - 40, area.top() - 40));
    s.letTimersRun();
    EXPECT_EQ(s.out1.mouse().draggedBlock(), CurveMouse::kNone);
    const PeqBand b = s.w->model().band(2, 0);
    EXPECT_EQ(b.gain, 240);  // +12 dB
    EXPECT_EQ(b.freq, 0);    // 19.7 Hz
    EXPECT_EQ(child<QLineEdit>(s.w.get(), "cvdEqGainOut1")->text(), "+12.0dB");
    EXPECT_EQ(s.out1.bandTable()->GetGainValue(0), 12.0);
}

TEST(EqEditing, APressOnTheHighPassMarkerDragsTheCrossoverOnly) {
    EqWindow s;
    s.w->model().setHighPass(2, 100, 10);
    s.w->RefreshFromModel();
    s.letTimersRun();
    LMyFFTDrawPhase* plot = s.out1.plot();
    mouse(plot, QEvent::MouseButtonPress, s.marker(curve_layout::kHighPassSlot));
    EXPECT_EQ(s.out1.mouse().draggedBlock(), curve_layout::kHighPassSlot);
    EXPECT_EQ(s.out1.bands().currentBand(), BandEditor::kNoBand);
    mouse(plot, QEvent::MouseMove, QPoint(0, s.marker(curve_layout::kHighPassSlot).y()));
    mouse(plot, QEvent::MouseButtonRelease, QPoint(0, 0));
    EXPECT_EQ(s.w->model().crossover(2).lowCutFreq, 0);
    EXPECT_EQ(s.w->model().crossover(2).lowCutSlope, 10);
    EXPECT_EQ(s.out1.lowCut().field()->text(), " 19.7Hz");
    for (int b = 0; b < 7; ++b)
        EXPECT_FALSE(
            child<QAbstractButton>(s.w.get(), qPrintable(QStringLiteral("rzbEq%1Out1").arg(b + 1)))
                ->isChecked());
}

TEST(EqEditing, EqBypassOnLinkedOutputsSetsEveryBitAndWritesOnTheClickedPlotOnly) {
    EqWindow s;
    for (int ch : {2, 3, 4}) s.w->session().SetLinkMask(ch, 0b111);
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "vrbEqBypassOut1"), Qt::LeftButton);
    EXPECT_EQ(s.w->model().live.eqBypassMask(), 0b111);
    EXPECT_EQ(s.out1.plot()->TextA(), "BYPASS");
    EXPECT_TRUE(s.w->outputPage(1)->plot()->TextA().isEmpty());
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "vrbEqBypassOut1"), Qt::LeftButton);
    EXPECT_EQ(s.w->model().live.eqBypassMask(), 0);
    EXPECT_TRUE(s.out1.plot()->TextA().isEmpty());
}

TEST(EqEditing, ResetRestoresModelTableAndCurve) {
    EqWindow s;
    s.w->model().setBand(2, 3, PeqBand{180, 100, 40, 0});
    s.w->model().setBandBypass(2, 5, true);
    s.w->model().setChannelName(2, "Sub L   ");
    s.w->RefreshFromModel();
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "vrbEqResetOut1"), Qt::LeftButton);
    TfmPeqRst* ask = s.w->dialogs().peqReset;
    ASSERT_TRUE(ask->isVisible());
    EXPECT_EQ(ask->channel(), 2);
    // The question says which output it resets.
    EXPECT_EQ(ask->messageLabel()->text(), "Are you sure to RESET EQ ?\nOut1 Sub L");
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    s.letTimersRun();
    const ConstOutputRecord factory = FactoryDefaults().output(0);
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(s.w->model().band(2, b), factory.band(b)) << b;
        EXPECT_FALSE(s.w->model().bandBypassed(2, b)) << b;
    }
    EXPECT_NEAR(s.out1.bandTable()->GetFreqValue(3), scales::stepToHz(factory.band(3).freq), 0.01);
    // The curve is flat again where band 4 lifted it.
    const Plot& p = s.w->plot(0);
    EXPECT_NEAR(p.Section(curve_layout::kSumSlot)
                    .Response[std::size_t(ResponseGrid::indexOfHz(scales::stepToHz(100)))],
                0.0, 0.05);
}

TEST(EqEditing, PhaseModeSwitchesOnceAndACrossoverSlopeShapesTheCurve) {
    EqWindow s;
    auto* phase = child<QAbstractButton>(s.w.get(), "rzbPhaseModeOut1");
    QTest::mouseClick(phase, Qt::LeftButton);
    EXPECT_TRUE(s.w->plot(0).PhaseMode());
    EXPECT_EQ(s.out1.plot()->Properties().YLabelScale, 10.0);
    QTest::mouseClick(phase, Qt::LeftButton);
    EXPECT_TRUE(s.w->plot(0).PhaseMode());
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbMagnitudeOut1"), Qt::LeftButton);
    EXPECT_FALSE(s.w->plot(0).PhaseMode());

    // "LK -24" on the high cut at 1 kHz: -6.02 dB at 1 kHz, entry 10 in the model.
    CrossoverEditor& high = s.out1.highCut();
    ASSERT_TRUE(high.bypassButton()->isChecked());  // the factory low-pass is bypassed
    QTest::mouseClick(high.bypassButton(), Qt::LeftButton);
    high.slider()->setValue(170);
    QComboBox* list = high.slopeList();
    list->setCurrentIndex(0);
    Q_EMIT list->activated(0);
    list->setCurrentIndex(9);
    Q_EMIT list->activated(9);
    s.letTimersRun();
    EXPECT_EQ(s.w->model().crossover(2).highCutFreq, 170);
    EXPECT_EQ(s.w->model().crossover(2).highCutSlope, 10);
    const double at1k = s.w->plot(0)
                            .Section(curve_layout::kLowPassSlot)
                            .Response[std::size_t(std::lround(ResponseGrid::indexOfHz(1000.0)))];
    EXPECT_NEAR(at1k, -6.02, 0.1);
    // Bypass sends entry 0; releasing it restores the list's slope.
    QTest::mouseClick(high.bypassButton(), Qt::LeftButton);
    EXPECT_EQ(s.w->model().crossover(2).highCutSlope, 0);
    QTest::mouseClick(high.bypassButton(), Qt::LeftButton);
    EXPECT_EQ(s.w->model().crossover(2).highCutSlope, 10);
}

TEST(EqEditing, SlopeEntriesWithoutAListItemAreShownAndKept) {
    EqWindow s;
    s.w->model().setLowPass(2, 200, 18);  // BUTTER-48dB: the list has no item for it
    s.w->RefreshFromModel();
    CrossoverEditor& high = s.out1.highCut();
    EXPECT_EQ(high.slopeList()->currentIndex(), -1);
    EXPECT_EQ(high.slopeList()->placeholderText(), "BUTTER-48dB");
    EXPECT_EQ(high.slopeEntry(), 18);
    high.slider()->setValue(210);  // moving the frequency keeps the slope
    EXPECT_EQ(s.w->model().crossover(2).highCutSlope, 18);
    s.w->model().setLowPass(2, 999, 77);  // nonsense from a file
    s.w->RefreshFromModel();
    EXPECT_EQ(high.slider()->value(), 300);
    EXPECT_EQ(high.slopeEntry(), 20);
}

void shiftMove(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::ShiftModifier);
    QApplication::sendEvent(w, &e);
}

// With Shift a dragged marker moves one step per pixel: frequency across, gain up and down; the
// high-pass marker likewise moves its crossover one step per pixel.
TEST(EqEditing, ShiftDragsAMarkerOneStepPerPixel) {
    EqWindow s;
    LMyFFTDrawPhase* plot = s.out1.plot();
    const PeqBand start = s.w->model().band(2, 3);
    const QPoint m = s.marker(3);
    mouse(plot, QEvent::MouseButtonPress, m);
    ASSERT_EQ(s.out1.mouse().draggedBlock(), 3);
    shiftMove(plot, m + QPoint(1, 0));
    shiftMove(plot, m + QPoint(6, -7));
    mouse(plot, QEvent::MouseButtonRelease, m + QPoint(6, -7));
    EXPECT_EQ(s.w->model().band(2, 3).freq, start.freq + 5);
    EXPECT_EQ(s.w->model().band(2, 3).gain, start.gain + 7);

    const QPoint factoryHp = s.marker(curve_layout::kHighPassSlot);
    s.w->model().setHighPass(2, 100, 10);
    s.w->RefreshFromModel();
    // The markers move when the curve is recomputed, on a short timer.
    ASSERT_TRUE(waitFor([&] { return s.marker(curve_layout::kHighPassSlot) != factoryHp; }, 5000));
    const QPoint hp = s.marker(curve_layout::kHighPassSlot);
    mouse(plot, QEvent::MouseButtonPress, hp);
    ASSERT_EQ(s.out1.mouse().draggedBlock(), curve_layout::kHighPassSlot);
    shiftMove(plot, hp + QPoint(0, 2));
    shiftMove(plot, hp + QPoint(-3, 2));
    mouse(plot, QEvent::MouseButtonRelease, hp + QPoint(-3, 2));
    EXPECT_EQ(s.w->model().crossover(2).lowCutFreq, 97);
}

// A value typed in band 5, then band 2 pressed: band 2 alone is green in the table and pressed
// among the band buttons.
TEST(EqEditing, OnlyTheSelectedBandIsHighlighted) {
    EqWindow s;
    TMyPEQAllpass* table = s.out1.bandTable();
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbEq3Out1"), Qt::LeftButton);
    QLineEdit* gain5 = table->edit(4, TMyPEQAllpass::Field::Gain);
    gain5->setFocus();
    gain5->selectAll();
    QTest::keyClicks(gain5, "3");
    QTest::keyClick(gain5, Qt::Key_Return);
    ASSERT_EQ(s.w->model().band(2, 4).gain, scales::bandGainToStep(3.0));
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbEq2Out1"), Qt::LeftButton);
    for (int b = 0; b < 7; ++b) {
        const QColor text =
            table->edit(b, TMyPEQAllpass::Field::Freq)->palette().color(QPalette::Text);
        EXPECT_EQ(text == TMyPEQAllpass::highlightColor(), b == 1) << b;
        EXPECT_EQ(
            child<QAbstractButton>(s.w.get(), qPrintable(QStringLiteral("rzbEq%1Out1").arg(b + 1)))
                ->isChecked(),
            b == 1)
            << b;
    }
    EXPECT_EQ(s.out1.bands().currentBand(), 1);
}

// The table's heading names all five columns, Type and Bypass included, in both languages.
TEST(EqEditing, TheBandTableHeadingIsWhole) {
    EqWindow s;
    auto* heading = child<QLabel>(s.w.get(), "lbEqOut1");
    ASSERT_TRUE(heading);
    for (Language lang : {Language::English, Language::ChineseGB}) {
        s.w->menu().language->entry(lang)->trigger();
        EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
        EXPECT_LE(heading->geometry().right(), heading->parentWidget()->width());
    }
    s.w->menu().language->entry(Language::English)->trigger();
}

// EQ Reset of seven bands is one undo step, named after the output; the step brings every band
// back at once.
TEST(EqEditing, ResetIsOneUndoStep) {
    EqWindow s;
    TMyPEQAllpass* table = s.out1.bandTable();
    for (const auto& [band, gainStep] : {std::pair{1, 160}, std::pair{5, 60}}) {
        PeqBand changed = s.w->model().band(2, band);
        changed.gain = std::uint16_t(gainStep);
        s.w->session().Edit(ParamEdit::bandOf(2, band, changed, false));
    }
    const PresetRecord before = s.w->model().live;
    const std::size_t steps = s.w->session().history().size();
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "vrbEqResetOut1"), Qt::LeftButton);
    QTest::mouseClick(s.w->dialogs().peqReset->okButton(), Qt::LeftButton);
    EXPECT_EQ(s.w->session().history().size(), steps + 1);
    ASSERT_NE(s.w->session().history().nextUndo(), nullptr);
    EXPECT_EQ(s.w->session().history().nextUndo()->whole, UndoStep::Whole::EqReset);
    EXPECT_EQ(shownText(s.w->menu().undo), "Undo Out1 EQ Reset");
    EXPECT_EQ(s.w->model().band(2, 1), FactoryDefaults().output(0).band(1));
    ASSERT_TRUE(s.w->session().Undo());
    EXPECT_TRUE(s.w->model().live == before);
    EXPECT_EQ(shownText(s.w->menu().redo), "Redo Out1 EQ Reset");
    EXPECT_DOUBLE_EQ(table->GetGainValue(5), -6.0);
}

// Undo and redo of EQ Bypass keep the plot's "BYPASS" mark with the state they restore.
TEST(EqEditing, UndoingEqBypassRestoresItsMark) {
    EqWindow s;
    auto* bypass = child<QAbstractButton>(s.w.get(), "vrbEqBypassOut1");
    QTest::mouseClick(bypass, Qt::LeftButton);
    s.w->session().history().seal();
    QTest::mouseClick(bypass, Qt::LeftButton);
    ASSERT_TRUE(s.out1.plot()->TextA().isEmpty());
    ASSERT_TRUE(s.w->session().Undo());
    EXPECT_TRUE(s.w->model().eqBypassed(2));
    EXPECT_TRUE(bypass->isChecked());
    EXPECT_EQ(s.out1.plot()->TextA(), "BYPASS");
    ASSERT_TRUE(s.w->session().Undo());
    EXPECT_FALSE(s.w->model().eqBypassed(2));
    EXPECT_TRUE(s.out1.plot()->TextA().isEmpty());
    ASSERT_TRUE(s.w->session().Redo());
    EXPECT_EQ(s.out1.plot()->TextA(), "BYPASS");
}

}  // namespace
}  // namespace orv::test
