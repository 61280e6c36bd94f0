// The model's curves: each output's sum curve, recomputed once per burst of edits, and its copies:
// each output's plot can show the other outputs' curves, and the Gain page shows all six. A copy
// is refreshed only when its source changed since it was taken and only when it is about to be
// seen.
#include <QAbstractButton>

#include "controls/fft_draw_phase.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "ui/editors/gain_page.h"
#include "ui/editors/output_page.h"
#include "ui/shell/model_presenter.h"

namespace orv {

namespace {
constexpr int kOverview = 6;
int copySlot(int ch) {
    return curve_layout::overlaySlot(ch);
}
}  // namespace

void ModelPresenter::loadCurve(int out) {
    v_.outputs[std::size_t(out)]->loadCurve();
    markCurveChanged(out + 2);
}

void ModelPresenter::markCurveDirty(int out) {
    dirtyCurves_ |= 1u << out;
    if (!tmEqCurve_.isActive()) tmEqCurve_.start();
}

void ModelPresenter::redrawDirtyCurves() {
    if (!dirtyCurves_) return;
    for (int out = 0; out < 6; ++out)
        if ((dirtyCurves_ >> out) & 1) loadCurve(out);
    dirtyCurves_ = 0;
    refreshShownCopies();
}

// The shown output's sum curve in the colour of the output that was clicked.
void ModelPresenter::showOutputCurve(int out, int clickedOut) {
    if (!plots_[std::size_t(out)]) return;
    Plot& p = *plots_[std::size_t(out)];
    p.HideOverlay(curve_layout::kSumSlot);
    p.ShowOverlay(curve_layout::kSumSlot, channelColour(clickedOut + 2));
    v_.outputs[std::size_t(out)]->plot()->UpdateCurvePage();
}

void ModelPresenter::markCurveChanged(int ch) {
    for (unsigned& mask : staleCopies_) mask |= 1u << ch;
}

void ModelPresenter::wireOverlays() {
    for (int out = 0; out < 6; ++out)
        for (int k = 0; k < 6; ++k)
            if (QAbstractButton* b = v_.outputs[std::size_t(out)]->overlayButton(k))
                connect(b, &QAbstractButton::clicked, this,
                        [this, out, k](bool on) { showCopy(out, k, on); });
    for (int k = 0; k < 6; ++k)
        connect(v_.gain->showButton(k), &QAbstractButton::clicked, this,
                [this, k](bool on) { showCopy(kOverview, k, on); });
}

// Copies output k's curve into `plot` (0..5 an output page, 6 the overview) and shows or hides it.
void ModelPresenter::showCopy(int plot, int k, bool on) {
    Plot& p = *plots_[std::size_t(plot)];
    const int ch = k + 2;
    staleCopies_[std::size_t(plot)] &= ~(1u << ch);
    if (on) {
        p.CopyResponse(copySlot(ch), *plots_[std::size_t(k)], curve_layout::kSumSlot);
        p.ShowOverlay(copySlot(ch), channelColour(ch));
    } else {
        p.HideOverlay(copySlot(ch));
    }
    (plot == kOverview ? v_.gain->plot() : v_.outputs[std::size_t(plot)]->plot())
        ->UpdateCurvePage();
}

void ModelPresenter::refreshOverlays(int out) {
    Plot& p = *plots_[std::size_t(out)];
    OutputPage* page = v_.outputs[std::size_t(out)];
    unsigned& stale = staleCopies_[std::size_t(out)];
    bool drawn = false;
    for (int k = 0; k < 6; ++k) {
        const int ch = k + 2;
        if (k == out || !((stale >> ch) & 1)) continue;
        stale &= ~(1u << ch);
        p.CopyResponse(copySlot(ch), *plots_[std::size_t(k)], curve_layout::kSumSlot);
        if (!page->overlayButton(k)->isChecked()) continue;
        p.ShowOverlay(copySlot(ch), channelColour(ch));
        drawn = true;
    }
    // The page's own curve is drawn by whoever changed it; only new copies need a redraw here.
    if (drawn) page->plot()->UpdateCurvePage();
}

void ModelPresenter::refreshGainOverview() {
    Plot& p = *plots_[kOverview];
    unsigned& stale = staleCopies_[kOverview];
    bool drawn = false;
    for (int k = 0; k < 6; ++k) {
        const int ch = k + 2;
        if (!((stale >> ch) & 1)) continue;
        stale &= ~(1u << ch);
        p.CopyResponse(copySlot(ch), *plots_[std::size_t(k)], curve_layout::kSumSlot);
        if (!v_.gain->showButton(k)->isChecked()) continue;
        p.ShowOverlay(copySlot(ch), channelColour(ch));
        drawn = true;
    }
    if (drawn) v_.gain->plot()->UpdateCurvePage();
}

// The copies the user sees now: the shown output page's overlays or the Gain page's overview.
void ModelPresenter::refreshShownCopies() {
    if (currentPage_ == page::kGain) refreshGainOverview();
    for (int out = 0; out < 6; ++out)
        if (shownPage_ == v_.outputs[std::size_t(out)]) refreshOverlays(out);
}

}  // namespace orv
