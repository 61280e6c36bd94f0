// The main window as the view of the session's model: every control of a value, the curves and the
// preset bar follow the model.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>

#include "controls/fft_draw_phase.h"
#include "controls/progress_bar.h"
#include "device/unit_text.h"
#include "dsp/band_section.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/lock_password_dialog.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/dialogs/process_window.h"
#include "ui/dialogs/test_tone_dialog.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/comp_page.h"
#include "ui/editors/gain_page.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

namespace orv {

void TfmMain::RefreshFromModel() {
    ++refreshCount_;
    // No band stays selected across a new model: the editor would show a band of the old one.
    for (OutputPage* page : outputs_) page->bands().clearSelection();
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
        outputs_[std::size_t(out)]->showEqBypass((model_.live.eqBypassMask() >> out) & 1);
        loadCurve(out);
    }
    dirtyCurves_ = 0;
    showLinks();
    // After start-up a refresh shows Out1's compressor curve.
    if (!StartingUp) comp_->drawDisplay(2);
    // Every output page starts on its first band, drawn with its box.
    for (OutputPage* page : outputs_) page->bands().selectBand(0);
    refreshShownCopies();
}

void TfmMain::showEverywhere(ParamKind kind, const std::vector<int>& channels) {
    for (const auto& p : pages_) {
        if (channels.empty()) p->show(kind, -1);
        for (int ch : channels) p->show(kind, ch);
    }
}

void TfmMain::loadCurve(int out) {
    outputs_[std::size_t(out)]->loadCurve();
    markCurveChanged(out + 2);
}

void TfmMain::ParamEdited(const ParamEdit& e, const std::vector<int>& channels) {
    showEverywhere(e.kind, channels);
    if (e.kind == ParamKind::ChannelName) showLinks();  // the page buttons' hints
    if (!changesCurve(e.kind)) return;
    for (int ch : channels)
        if (isOutput(ch)) markCurveDirty(ch - 2);
}

void TfmMain::markCurveDirty(int out) {
    dirtyCurves_ |= 1u << out;
    if (!tmEqCurve_.isActive()) tmEqCurve_.start();
}

void TfmMain::redrawDirtyCurves() {
    if (!dirtyCurves_) return;
    for (int out = 0; out < 6; ++out)
        if ((dirtyCurves_ >> out) & 1) loadCurve(out);
    dirtyCurves_ = 0;
    refreshShownCopies();
}

void TfmMain::rzbMenuLinkClick() {
    QPushButton* button = functionBar_->linkButton();
    button->setEnabled(false);
    menu_->connect->setEnabled(false);
    button->setChecked(false);
    if (session_.online()) {
        menu_->connected->setText(LookupText(QStringLiteral("SID_CONNECT")));
        QTimer::singleShot(300, this, [this] {
            if (!session_.link()) return;
            session_.Disconnect();
            session_.reportLinkBroken();
        });
        return;
    }
    dialogs_->network->StartScan();
    menu_->connected->setText(LookupText(QStringLiteral("SID_DISCONNECT")));
    dialogs_->network->open();
}

void TfmMain::ModelReplaced() {
    RefreshFromModel();
}
// Only the running preset's number and name: where the model changed as well, ModelReplaced
// has refreshed the whole screen already.
void TfmMain::PresetChanged() {
    presetBar_->showPreset(session_.currentPreset(),
                           fromUnitText(model_.live.presetName()).left(14));
    presetBar_->showChanged(session_.ChangedSinceRecall());
}
void TfmMain::PresetNamesChanged() {}

}  // namespace orv
