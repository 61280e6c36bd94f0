/*
 * Builds the page of one output and keeps it in step with the model. User input leaves as edits
 * through emitEdit() or through hooks set from outside, such as askEqReset and curveChanged;
 * changed parameters come back through show(), which hands them to the editor concerned.
 * loadCurve() works in a fixed order: the output's curve, the parameter box, the curveLoaded hook,
 * then the plot update. The curve holder arrives after construction through setPlot(), and until
 * then loadCurve(), markBand() and setPhaseMode() do nothing.
 */
#include "ui/editors/output_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "controls/fft_draw_phase.h"
#include "controls/on_off_look.h"
#include "controls/peq_allpass.h"
#include "dsp/band_section.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/crossover_editor.h"
#include "ui/editors/curve_mouse.h"
#include "ui/editors/gain_strip.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"

namespace orv {

OutputPage::OutputPage(int out, QWidget* workArea)
    : Page(page::kOut1 + out, workArea, QStringLiteral("rzgFftOut%1").arg(out + 1),
           QStringLiteral("rzgParamOut%1").arg(out + 1)),
      out_(out) {
    const int ch = out + 2;
    const QString sfx = channelSuffix(ch);
    QFrame* curve = curvePanel();
    channel_ = makeLabel(curve, QStringLiteral("lbFftChannel") + sfx, sfx, 8, 4, 36);
    channelName_ = makeLabel(curve, QStringLiteral("lbFftChannelName") + sfx, QString(), 46, 4, 52);
    hint_ = makeLabel(curve, QStringLiteral("lbFftParam") + sfx, QString(), 100, 4, 400);
    // The other outputs' curves can be laid over this one, each in its output's colour.
    for (int k = 0; k < 6; ++k) {
        // The page's own entry in overlays_ stays nullptr, and the buttons after it move up one
        // place to close the gap: on Out3's page (out 2) the Out4 button (k 3) sits at 520 + 56 *
        // 2 = 632, where Out3's would have been.
        if (k == out) continue;
        auto* b = makeToggle(curve, QStringLiteral("vrbShow%1%2").arg(k + 1).arg(sfx),
                             QStringLiteral("Out%1").arg(k + 1), 520 + 56 * (k > out ? k - 1 : k),
                             2, 52, 18);
        const Rgb c = channelColour(k + 2);
        b->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3);").arg(c.r).arg(c.g).arg(c.b));
        onoff::mark(b, QColor(c.r, c.g, c.b));
        setTag(b, k + 2);
        overlays_[std::size_t(k)] = b;
    }
    plot_ = new LMyFFTDrawPhase(curve);
    plot_->setObjectName(QStringLiteral("fftDraw") + sfx);
    plot_->SetUpAsResponsePlot();
    setTag(plot_, ch);
    buttons_ = makePanel(curve, QStringLiteral("rzgEqButtons") + sfx, 0, 0, kButtonPanelWidth, 200);
    const char* roles[] = {"vrbEqShowAll", "vrbEqReset", "vrbEqBypass"};
    for (int k = 0; k < 3; ++k) {
        eqButtons_[std::size_t(k)] =
            makeToggle(buttons_, QString::fromLatin1(roles[k]) + sfx, QString(), 4, 6 + 30 * k,
                       kButtonPanelWidth - 8, 24);
        setTag(eqButtons_[std::size_t(k)], ch);
    }
    // Reset is a one-shot action, so it keeps no pressed state as its two neighbours do.
    eqButtons_[1]->setCheckable(false);
    onoff::mark(eqButtons_[kBypass], onoff::stopColor());
    auto* modes = new QButtonGroup(buttons_);
    const char* modeNames[] = {"rzbMagnitude", "rzbPhaseMode"};
    const char* modeTexts[] = {"dB", "Phase"};
    for (int k = 0; k < 2; ++k) {
        auto* b = makeToggle(buttons_, QString::fromLatin1(modeNames[k]) + sfx,
                             QString::fromLatin1(modeTexts[k]), 4, 110 + 30 * k,
                             kButtonPanelWidth - 8, 24);
        setTag(b, ch);
        modes->addButton(b, k);
    }
    // idClicked comes from user clicks only, so this first choice does not run setPhaseMode().
    modes->button(0)->setChecked(true);
    QObject::connect(modes, &QButtonGroup::idClicked, plot_,
                     [this](int id) { setPhaseMode(id == 1); });

    QFrame* param = paramPanel();
    makeLabel(param, QStringLiteral("lbEq") + sfx, QString(), 6, 2, 556);
    table_ = new TMyPEQAllpass(param);
    table_->setObjectName(QStringLiteral("peqPeq") + sfx);
    table_->setGeometry(4, 22, 560, 200);
    // Seven bands per output, in white fields with silver bypass buttons.
    table_->SetChannelNumber(kBandCount);
    table_->SetEditBackColor(Qt::white);
    table_->SetBypassBackColor(QColor(192, 192, 192));
    setTag(table_, ch);
    auto* band = makePanel(param, QStringLiteral("rzgEqParam") + sfx, 4, 226, 560, 64);
    makeLabel(band, QStringLiteral("lbEqParam") + sfx, QString(), 6, 2, 200);
    const char* fields[] = {"Freq", "Bw", "Gain"};
    for (int k = 0; k < 3; ++k)
        makeLabel(band, QStringLiteral("lbEq%1%2").arg(QString::fromLatin1(fields[k]), sfx),
                  QString(), 6 + 184 * k, 22, 170);
    bands_ = new BandEditor(band, table_, *this, ch);
    bands_->onSelected = [this](int b) { markBand(b); };
    lowCut_ = std::make_unique<CrossoverEditor>(param, *this, ch, true, 570, 4);
    highCut_ = std::make_unique<CrossoverEditor>(param, *this, ch, false, 570, 148);
    mouse_ = new CurveMouse(plot_, *this, ch, *bands_, *lowCut_, *highCut_);
    mouse_->crossoverPressed = [this](int slot) {
        if (!curve_ || !bound()) return;
        // showBox() lets a selected band take boxed_ over, so the crossover's box appears only if
        // no band is selected by then.
        boxed_ = slot;
        showBox();
        plot_->UpdateCurvePage();
    };
    QObject::connect(eqButtons_[kShowAll], &QAbstractButton::toggled, plot_, [this](bool on) {
        plot_->SetParameterDisplay(on);
        plot_->UpdateCurvePage();
    });
    // The click only asks; the bands change when resetEq() is called from outside.
    QObject::connect(eqButtons_[kReset], &QAbstractButton::clicked, plot_, [this] {
        if (askEqReset) askEqReset(out_ + 2);
    });
    QObject::connect(eqButtons_[kBypass], &QAbstractButton::clicked, plot_, [this] {
        if (!bound()) return;
        // The new state is the inverse of the model's, not the button's own check state, and the
        // mark below is read back from the model after the edit.
        emitEdit(ParamEdit::eqBypass(out_ + 2, !unit().eqBypassed(out_ + 2)));
        // "BYPASS" goes on the clicked page only; linked outputs' pages show it at the next
        // whole refresh.
        showEqBypass(unit().eqBypassed(out_ + 2));
    });
    strip_ = std::make_unique<GainStrip>(param, *this, ch, QString(), 760, 4, 286);
    QFrame* strip = strip_->frame();
    // The strip is wider here than on the Gain page: its meter has a dB scale, with "Limit"
    // beside the lamp above it. The heading stands right of the scale.
    strip->resize(kStripWidth, strip->height());
    // These children are looked up by object name, so the names here must match the ones GainStrip
    // gives them.
    gainTitle_ = strip->findChild<QLabel*>(QStringLiteral("lbGainName") + sfx);
    gainTitle_->setGeometry(4, 2, kStripWidth - 8, 18);
    const int meterTop = 40, meterHeight = strip->height() - 96;
    strip->findChild<QWidget*>(QStringLiteral("pbLimit") + sfx)->setGeometry(48, 24, 14, 12);
    strip->findChild<QWidget*>(QStringLiteral("pbLevel") + sfx)
        ->setGeometry(48, meterTop, 14, meterHeight);
    // The first text belongs to the limit lamp, the rest label the meter.
    const QStringList texts = outputMeterScale();
    QWidget* scale = makeMeterScale(strip, QStringLiteral("lbScaleOut") + sfx, texts.mid(1), 8);
    scale->setGeometry(64, meterTop, 44, meterHeight);
    QLabel* limit =
        makeLabel(strip, QStringLiteral("lbScaleLimit") + sfx, texts.front(), 64, 23, 42, 14);
    limit->setFont(scale->font());
    limit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeLabel(strip, QStringLiteral("lbGain") + sfx, QString(), 112, meterTop, 44);
}

// Defined here, where GainStrip and CrossoverEditor are complete types, because the unique_ptr
// members need that to delete them.
OutputPage::~OutputPage() = default;

void OutputPage::show(ParamKind kind, int ch) {
    if (!bound() || ch != out_ + 2) return;
    switch (kind) {
        case ParamKind::Band:
            bands_->show(unit());
            break;
        case ParamKind::HighPass:
            lowCut_->show(unit());
            break;
        case ParamKind::LowPass:
            highCut_->show(unit());
            break;
        case ParamKind::EqBypass: {
            const QSignalBlocker quiet(eqButtons_[kBypass]);
            eqButtons_[kBypass]->setChecked(unit().eqBypassed(ch));
            // An undo or redo changes the bypass without a click: the page on screen keeps its
            // "BYPASS" mark in step. Hidden linked pages get it at the next whole refresh.
            if (!curvePanel()->isHidden()) showEqBypass(unit().eqBypassed(ch));
            break;
        }
        default:
            strip_->show(kind, unit());
            break;
    }
}

void OutputPage::setPlot(Plot* plot) {
    curve_ = plot;
}

void OutputPage::loadCurve() {
    if (!curve_ || !bound()) return;
    LoadOutputCurve(*curve_, unit().live, out_);
    showBox();
    if (curveLoaded) curveLoaded();
    plot_->UpdateCurvePage();
}

void OutputPage::showBox() {
    const int b = bands_->currentBand();
    // A selected band wins: with band 3 selected and boxed_ at 10, boxed_ becomes 3 and the band's
    // box is drawn. A crossover keeps its box across redraws only while no band is selected; with
    // neither, the box is hidden.
    if (b != BandEditor::kNoBand) boxed_ = b;
    if (boxed_ == curve_layout::kHighPassSlot || boxed_ == curve_layout::kLowPassSlot) {
        showCrossoverBox(boxed_);
    } else if (b != BandEditor::kNoBand) {
        showBandBox(b);
    } else {
        curve_->ShowBlockParameters(0, 0, 0, 0, false);
    }
}

// The crossover's frequency as its field shows it, and its slope as its list does.
void OutputPage::showCrossoverBox(int slot) {
    const bool lowCut = slot == curve_layout::kHighPassSlot;
    const CrossoverSettings x = unit().crossover(out_ + 2);
    const int step =
        scales::clampStep(lowCut ? x.lowCutFreq : x.highCutFreq, 0, scales::kFreqStepMax);
    const int entry = lowCut ? x.lowCutSlope : x.highCutSlope;
    // Entry 0 shows the bypass text. For the others the list's wording is preferred, and
    // slopeName() fills in when the list gives none.
    QString slope = entry == 0 ? LookupText(QStringLiteral("SID_EQ_BYPASS")) : slopeListItem(entry);
    if (slope.isEmpty()) slope = QString::fromStdString(scales::slopeName(entry));
    const QString freq = QString::fromStdString(scales::eqPageFreqText(FreqStepHz(step))).trimmed();
    plot_->DrawMarkerBox(slot, {freq, slope}, QColor(255, 255, 0));
}

void OutputPage::showBandBox(int b) {
    const PeqBand band = unit().band(out_ + 2, b);
    // A type outside 0..6 is brought to the nearest end, so 9 is shown as 6. curve_ is not tested
    // here because each path to this method has tested it already.
    curve_->ShowBlockParameters(std::clamp(int(band.type), 0, 6), b, BandMarkerGainDb(band),
                                scales::qFromStep(band.q), true);
}

// Runs when the band editor selects a band. Setting boxed_ takes the box away from a crossover,
// and the channel is summed again before the plot is updated.
void OutputPage::markBand(int b) {
    if (!curve_ || !bound()) return;
    boxed_ = b;
    hint_->setText(LookupText(QStringLiteral("SID_PARAM_KEY")));
    showBandBox(b);
    curve_->SumChannel(out_ + 2);
    plot_->UpdateCurvePage();
}

void OutputPage::setPhaseMode(bool phase) {
    // Also keeps curveChanged from being called when the mode stays the same.
    if (!curve_ || curve_->PhaseMode() == phase) return;
    curve_->SetPhaseMode(phase);
    // Phase reads +-18 as +-180 degrees.
    plot_->SetNumHorzGrid(phase ? 7 : 11);
    plot_->SetYLabel(phase ? QString() : QStringLiteral("dB"));
    plot_->SetYLabelScale(phase ? 10.0 : 1.0);
    // The range is the same in both modes; in phase mode the label scale of 10 makes a point at 9
    // read as 90.
    plot_->SetYMax(18);
    plot_->SetYMin(-18);
    plot_->DrawPlotsAndLabels();
    // The curve is not recomputed here, so the receiver is told that it must be drawn again.
    if (curveChanged) curveChanged(out_);
}

void OutputPage::resetEq() {
    if (!bound()) return;
    const ConstOutputRecord factory = FactoryDefaults().output(out_);
    // Each band goes out as an edit of its own, from index 6 down to 0. Selecting band 0
    // afterwards leaves the editor on the band written last.
    for (int b = kBandCount - 1; b >= 0; --b)
        emitEdit(ParamEdit::bandOf(out_ + 2, b, factory.band(b), false));
    bands_->selectBand(0);
}

void OutputPage::setShownName(const QString& name) {
    channel_->setText(name);
    gainTitle_->setText(name);
}

// The name is compared with the title now in channel_, so setShownName() must run first when both
// change. With the title "Out1", a name of " Out1 " is trimmed, found equal and not shown.
void OutputPage::setShownChannelName(const QString& name) {
    QFont bold = channelName_->font();
    bold.setBold(true);
    channelName_->setFont(bold);
    // The factory names repeat the title ("Out1"): only a name of the user's own is shown.
    const QString own = name.trimmed() == channel_->text() ? QString() : name.trimmed();
    // Cut to the label's width using the bold font set above; the tooltip keeps the full name.
    channelName_->setText(
        channelName_->fontMetrics().elidedText(own, Qt::ElideRight, channelName_->width()));
    channelName_->setToolTip(own);
}

// The position is worked out from the plot's size at the time of the call, and an empty text
// stands for no bypass.
void OutputPage::showEqBypass(bool bypassed) {
    plot_->DrawTextA(plot_->width() / 3, plot_->height() / 4, 60,
                     plot_->palette().color(QPalette::Button), QStringLiteral("Times New Roman"),
                     bypassed ? QStringLiteral("BYPASS") : QString());
}

void OutputPage::layoutContent(const PageGeometry& g) {
    // Leaves 8 pixels before the plot, 8 between plot and buttons and 14 after them: a panel 1000
    // wide gives a plot of 846, with the buttons from x 862 to 986.
    const int plotWidth = g.curvePanelWidth() - 6 - 24 - kButtonPanelWidth;
    plot_->setGeometry(8, 24, plotWidth, g.responsePlotHeight());
    buttons_->setGeometry(16 + plotWidth, 24, kButtonPanelWidth,
                          std::min(200, g.responsePlotHeight()));
}

}  // namespace orv
