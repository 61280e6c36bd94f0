#include "ui/shell/model_presenter.h"

#include "controls/fft_draw_phase.h"
#include "device/device_session.h"
#include "device/unit_text.h"
#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "ui/dialogs/test_tone_dialog.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/comp_page.h"
#include "ui/editors/gain_page.h"
#include "ui/editors/output_page.h"
#include "ui/shell/edit_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"

namespace orv {

ModelPresenter::ModelPresenter(LUnitControl& model, LDeviceSession& session,
                               MessageScreen& messages)
    : model_(model), session_(session), messages_(messages), currentPage_(page::kGain) {
    tmEqCurve_.setSingleShot(true);
    tmEqCurve_.setInterval(1);
    connect(&tmEqCurve_, &QTimer::timeout, this, &ModelPresenter::redrawDirtyCurves);
}

ModelPresenter::~ModelPresenter() = default;

void ModelPresenter::setViews(ModelViews views) {
    v_ = std::move(views);
}

void ModelPresenter::createPlots() {
    for (int out = 0; out < 6; ++out)
        plots_[std::size_t(out)] = std::make_unique<Plot>(*v_.outputs[std::size_t(out)]->plot());
    plots_[6] = std::make_unique<Plot>(*v_.gain->plot());
    for (auto& p : plots_) p->SetPhaseMode(false);
    wireOverlays();
    for (int out = 0; out < 6; ++out) {
        OutputPage* page = v_.outputs[std::size_t(out)];
        page->setPlot(plots_[std::size_t(out)].get());
        page->curveChanged = [this](int o) { markCurveDirty(o); };
    }
}

void ModelPresenter::FirstRefresh() {
    startingUp_ = true;
    RefreshFromModel();
    startingUp_ = false;
}

void ModelPresenter::RefreshFromModel() {
    ++refreshCount_;
    // No band stays selected across a new model: the editor would show a band of the old one.
    for (OutputPage* page : v_.outputs) page->bands().clearSelection();
    // Setting controls raises no edits (they are set under signal blockers); the guard keeps
    // anything that still slips through from reaching the unit or the undo history.
    const auto showing = session_.ShowingModel();
    PresetChanged();
    std::vector<int> all;
    for (int ch = 0; ch < kChannelCount; ++ch) all.push_back(ch);
    for (int k = 0; k <= int(ParamKind::TestTone); ++k) showEverywhere(ParamKind(k), all);
    if (dialogs_)
        dialogs_->testTone->showFromModel(model_.live.testToneMode(), model_.live.testToneFreq());
    for (int out = 0; out < 6; ++out) {
        v_.outputs[std::size_t(out)]->showEqBypass((model_.live.eqBypassMask() >> out) & 1);
        loadCurve(out);
    }
    dirtyCurves_ = 0;
    showLinks();
    // After start-up a refresh shows Out1's compressor curve.
    if (!startingUp_) v_.comp->drawDisplay(2);
    // Every output page starts on its first band, drawn with its box.
    for (OutputPage* page : v_.outputs) page->bands().selectBand(0);
    refreshShownCopies();
}

void ModelPresenter::showEverywhere(ParamKind kind, const std::vector<int>& channels) {
    for (Page* p : v_.pages) {
        if (channels.empty()) p->show(kind, -1);
        for (int ch : channels) p->show(kind, ch);
    }
}

void ModelPresenter::ParamEdited(const ParamEdit& e, const std::vector<int>& channels) {
    Q_EMIT edited(e, channels);
    showEverywhere(e.kind, channels);
    if (e.kind == ParamKind::ChannelName) showLinks();  // the page buttons' hints
    if (!changesCurve(e.kind)) return;
    for (int ch : channels)
        if (isOutput(ch)) markCurveDirty(ch - 2);
}

void ModelPresenter::ModelReplaced() {
    RefreshFromModel();
}

// Only the running preset's number and name: where the model changed as well, ModelReplaced
// has refreshed the whole screen already.
void ModelPresenter::PresetChanged() {
    v_.presetBar->showPreset(session_.currentPreset(),
                             fromUnitText(model_.live.presetName()).left(14));
    v_.presetBar->showChanged(session_.ChangedSinceRecall());
}
void ModelPresenter::PresetNamesChanged() {}

void ModelPresenter::HistoryChanged() {
    if (editMenu_) editMenu_->refresh();
    v_.presetBar->showChanged(session_.ChangedSinceRecall());
}

void ModelPresenter::HistoryCleared() {
    messages_.ShowInformation("SID_INFO_UNDO_CLEARED", nullptr);
}

void ModelPresenter::pageShown(int tag, Page* shown) {
    currentPage_ = tag;
    shownPage_ = shown;
    if (plots_[0]) refreshShownCopies();
}

}  // namespace orv
