/*
 * Builds the overview plot of the six output curves and a gain strip for each of the eight
 * channels. Channels 0 and 1 are the inputs and 2 to 7 the outputs, so output index n is channel n
 * + 2 throughout. No edit is handled here: each strip receives the page in its constructor and
 * sends its edits through it, while show() hands the model's values back to the strip of the
 * channel concerned.
 */
#include "ui/editors/gain_page.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

#include "controls/fft_draw_phase.h"
#include "controls/on_off_look.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "model/unit_control.h"
#include "ui/editors/gain_strip.h"
#include "ui/editors/page_widgets.h"

namespace orv {

GainPage::GainPage(QWidget* workArea)
    : Page(page::kGain, workArea, QStringLiteral("rzgFftGain"), QStringLiteral("rzgParamGain")) {
    QFrame* curve = curvePanel();
    makeLabel(curve, QStringLiteral("lbFftGainOut"), QStringLiteral("Out"), 8, 4, 200);
    plot_ = new LMyFFTDrawPhase(curve);
    plot_->setObjectName(QStringLiteral("fftDrawGainOut"));
    plot_->SetUpAsResponsePlot();
    // The six outputs' copies: curves at the same level (all flat at 0 dB) take turns in dashes
    // of their colours, so none hides the others.
    std::vector<int> copies;
    for (int ch = 2; ch < 8; ++ch) copies.push_back(curve_layout::overlaySlot(ch));
    plot_->SetInterleavedPlots(copies);
    showPanel_ = makePanel(curve, QStringLiteral("rzgFftShowChOut"), 0, 0, 70, 200);
    for (int out = 0; out < 6; ++out) {
        show_[std::size_t(out)] =
            makeToggle(showPanel_, QStringLiteral("vrbShow%1Gain").arg(out + 1),
                       QStringLiteral("Out%1").arg(out + 1), 6, 8 + 30 * out, 58, 24);
        show_[std::size_t(out)]->setChecked(true);
        setTag(show_[std::size_t(out)], out + 2);
        // The switches are the overview's legend: each pressed one in its curve's colour.
        const Rgb c = channelColour(out + 2);
        onoff::mark(show_[std::size_t(out)], QColor(c.r, c.g, c.b));
    }

    QFrame* param = paramPanel();
    auto* inputs = makePanel(param, QStringLiteral("rzgGainInput"), 4, 4, 240, 286);
    makeLabel(inputs, QStringLiteral("lbGainInput"), QStringLiteral("IN"), 6, 2, 100);
    for (int ch = 0; ch < 2; ++ch)
        strips_[std::size_t(ch)] = std::make_unique<GainStrip>(
            inputs, *this, ch, QStringLiteral("Backup"), 6 + 116 * ch, 22, 260);
    auto* outputs = makePanel(param, QStringLiteral("rzgGainOutput"), 250, 4, 710, 286);
    makeLabel(outputs, QStringLiteral("lbGainOutput"), QStringLiteral("OUT"), 6, 2, 100);
    // Strips are 110 wide at a step of 116, so the sixth ends at 6 + 580 + 110 = 696, inside the
    // 710 panel.
    for (int ch = 2; ch < 8; ++ch)
        strips_[std::size_t(ch)] = std::make_unique<GainStrip>(
            outputs, *this, ch, QStringLiteral("Backup"), 6 + 116 * (ch - 2), 22, 260);
}

// Defined here because the header only forward-declares GainStrip, and destroying the unique_ptr
// members needs the complete type.
GainPage::~GainPage() = default;

void GainPage::show(ParamKind kind, int ch) {
    if (bound() && ch >= 0 && ch < kChannelCount) strips_[std::size_t(ch)]->show(kind, unit());
}

void GainPage::layoutContent(const PageGeometry& g) {
    // A curve panel 800 wide gives a plot of 694; the show buttons then run from 710 to 780, which
    // leaves 20 at the right.
    const int plotWidth = g.curvePanelWidth() - 6 - 100;
    plot_->setGeometry(8, 24, plotWidth, g.responsePlotHeight());
    showPanel_->setGeometry(16 + plotWidth, 24, 70, std::min(200, g.responsePlotHeight()));
}

}  // namespace orv
