#include "ui/editors/output_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "controls/fft_draw_phase.h"
#include "controls/peq_allpass.h"
#include "dsp/band_section.h"
#include "model/unit_control.h"
#include "ui/editors/gain_strip.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {

// High-pass and low-pass: frequency box, slope list place and bypass button of one filter.
void makeCrossover(QWidget* parent, const QString& sfx, bool low, int x, int ch) {
    const QString role = low ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    auto* group = makePanel(parent, QStringLiteral("rzg") + role + sfx, x, 4, 170, 140);
    setTag(group, ch);
    makeLabel(group, QStringLiteral("lb%1Freq%2").arg(role, sfx), role, 6, 4, 158);
    setTag(makeValueBox(group, QStringLiteral("cvd%1Freq%2").arg(role, sfx), 6, 26, 100), ch);
    makeLabel(group, QStringLiteral("lb%1Slop%2").arg(role, sfx), QString(), 6, 52, 158);
    setTag(makeValueBox(group, QStringLiteral("cb%1Slop%2").arg(role, sfx), 6, 74, 150), ch);
    setTag(
        makeToggle(group, QStringLiteral("rzb%1Bypass%2").arg(role, sfx), QString(), 6, 104, 100),
        ch);
}

}  // namespace

OutputPage::OutputPage(int out, QWidget* workArea)
    : Page(page::kOut1 + out, workArea, QStringLiteral("rzgFftOut%1").arg(out + 1),
           QStringLiteral("rzgParamOut%1").arg(out + 1)),
      out_(out) {
    const int ch = out + 2;
    const QString sfx = channelSuffix(ch);
    QFrame* curve = curvePanel();
    channel_ = makeLabel(curve, QStringLiteral("lbFftChannel") + sfx, sfx, 8, 4, 80);
    makeLabel(curve, QStringLiteral("lbFftParam") + sfx, QString(), 100, 4, 400);
    plot_ = new LMyFFTDrawPhase(curve);
    plot_->setObjectName(QStringLiteral("fftDraw") + sfx);
    plot_->SetUpAsResponsePlot();
    setTag(plot_, ch);
    buttons_ = makePanel(curve, QStringLiteral("rzgEqButtons") + sfx, 0, 0, kButtonPanelWidth, 200);
    const char* roles[] = {"vrbEqShowAll", "vrbEqReset", "vrbEqBypass"};
    for (int k = 0; k < 3; ++k)
        setTag(makeToggle(buttons_, QString::fromLatin1(roles[k]) + sfx, QString(), 4, 6 + 30 * k,
                          kButtonPanelWidth - 8, 24),
               ch);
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
    modes->button(0)->setChecked(true);

    QFrame* param = paramPanel();
    makeLabel(param, QStringLiteral("lbEq") + sfx, QString(), 6, 2, 300);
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
                  QString(), 6 + 180 * k, 22, 170);
    makeCrossover(param, sfx, true, 570, ch);
    makeCrossover(param, sfx, false, 570, ch);
    param->findChild<QFrame*>(QStringLiteral("rzgHighCut") + sfx)->move(570, 148);
    strip_ = std::make_unique<GainStrip>(param, *this, ch, QString(), 760, 4, 286);
    QFrame* strip = strip_->frame();
    // The heading sits right of the meter, below the limiter lamp.
    makeLabel(strip, QStringLiteral("lbGain") + sfx, QString(), 66, 42, 42);
    gainTitle_ = strip->findChild<QLabel*>(QStringLiteral("lbGainName") + sfx);
}

OutputPage::~OutputPage() = default;

void OutputPage::show(ParamKind kind, int ch) {
    if (bound() && ch == out_ + 2) strip_->show(kind, unit());
}

void OutputPage::setShownName(const QString& name) {
    channel_->setText(name);
    gainTitle_->setText(name);
}

void OutputPage::showBands(const PresetRecord& rec) {
    const ConstOutputRecord out = rec.output(out_);
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand band = out.band(b);
        table_->SetEqParamValue(b, FreqStepHz(band.freq), band.q, BandMarkerGainDb(band), band.type,
                                rec.bandBypassed(out_, b));
    }
}

void OutputPage::showEqBypass(bool bypassed) {
    plot_->DrawTextA(plot_->width() / 3, plot_->height() / 4, 60,
                     plot_->palette().color(QPalette::Button), QStringLiteral("Times New Roman"),
                     bypassed ? QStringLiteral("BYPASS") : QString());
}

void OutputPage::layoutContent(const PageGeometry& g) {
    const int plotWidth = g.curvePanelWidth() - 6 - 24 - kButtonPanelWidth;
    plot_->setGeometry(8, 24, plotWidth, g.responsePlotHeight());
    buttons_->setGeometry(16 + plotWidth, 24, kButtonPanelWidth,
                          std::min(200, g.responsePlotHeight()));
}

}  // namespace orv
