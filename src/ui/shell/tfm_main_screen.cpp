// The main window as the device session's screen: each call goes to the dialog or control that
// shows it.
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
    // Setting controls raises no edits (they are set under signal blockers); the flag keeps
    // anything that still slips through from reaching the unit.
    const bool wasSuppressed = session_.SuppressSend;
    session_.SuppressSend = true;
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
    session_.SuppressSend = wasSuppressed;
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
    if (session_.Online) {
        menu_->connected->setText(LookupText(QStringLiteral("SID_CONNECT")));
        QTimer::singleShot(300, this, [this] {
            if (!session_.link()) return;
            session_.Disconnect();
            dialogs_->network->ReportLinkBroken();
        });
        return;
    }
    dialogs_->network->StartScan();
    menu_->connected->setText(LookupText(QStringLiteral("SID_DISCONNECT")));
    dialogs_->network->open();
}

void TfmMain::ProgressSetup(const char* statusKey, int maximum) {
    dialogs_->process->ProgressSetup(QString::fromLatin1(statusKey), maximum);
}
void TfmMain::ProgressShow(bool modal) {
    dialogs_->process->ProgressShow(modal);
}
void TfmMain::ProgressPosition(int position) {
    dialogs_->process->ProgressPosition(position);
}
void TfmMain::ProgressClose() {
    dialogs_->process->ProgressClose();
}

void TfmMain::ShowInformation(const char* sidKey, std::function<void()> closed) {
    dialogs_->information->ShowMessage(QString::fromLatin1(sidKey), std::move(closed));
}

void TfmMain::ModelReplaced() {
    RefreshFromModel();
}
// Only the running preset's number and name: where the model changed as well, ModelReplaced
// has refreshed the whole screen already.
void TfmMain::PresetChanged() {
    presetBar_->showPreset(session_.CurrentPreset, fromUnitText(model_.live.presetName()).left(14));
}
void TfmMain::PresetNamesChanged() {}

void TfmMain::Levels(const LevelReading& reading) {
    for (LProgressBar* meter : meters_)
        meter->SetPosition(reading.position[std::size_t(tagOf(meter))]);
    // Limiter lamps: red while the output's limiter works.
    for (QFrame* lamp : lamps_) {
        const bool on = reading.limiter[std::size_t(tagOf(lamp) - 2)] != 0;
        const QString style = on ? QStringLiteral("background: red;") : QString();
        if (lamp->styleSheet() != style) lamp->setStyleSheet(style);
    }
}

void TfmMain::MetersReset() {
    Levels(LevelReading{});
}

void TfmMain::ReportScanResult(bool found) {
    dialogs_->network->ReportScanResult(found);
}
void TfmMain::ReportLinkBroken() {
    dialogs_->network->ReportLinkBroken();
}
void TfmMain::ShowLinkBroken() {
    dialogs_->network->ShowLinkBroken();
}
bool TfmMain::ConnectionDialogVisible() const {
    return dialogs_->network->isVisible();
}
void TfmMain::HideConnectionDialog() {
    dialogs_->network->hide();
}
void TfmMain::NetStatus(const std::string& text) {
    dialogs_->network->ShowNetStatus(QString::fromStdString(text));
}

void TfmMain::OnlineChanged(bool online, const std::string& status) {
    QPushButton* button = functionBar_->linkButton();
    button->setText(
        LookupText(online ? QStringLiteral("SID_ONLINE") : QStringLiteral("SID_OFFLINE")));
    menu_->connected->setText(
        LookupText(online ? QStringLiteral("SID_DISCONNECT") : QStringLiteral("SID_CONNECT")));
    setWindowTitle(caption());
    presetBar_->linkLabel()->setText(QString::fromStdString(status));
    if (!online) {
        button->setEnabled(true);
        button->setChecked(false);
        menu_->connect->setEnabled(true);
    }
}

void TfmMain::ParametersLoaded() {
    QPushButton* button = functionBar_->linkButton();
    button->setEnabled(true);
    button->setChecked(true);
    menu_->connect->setEnabled(true);
}

// The dialogs stay usable while the window's own controls are disabled.
void TfmMain::MainWindowEnabled(bool enabled) {
    scroll_->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

void TfmMain::LockPrompt() {
    dialogs_->lockPassword->open();
}
void TfmMain::UnlockResult(Unlock result) {
    dialogs_->lockPassword->UnlockResult(result);
}

void TfmMain::AskUnitFileName(std::function<void(std::optional<std::string>)> done) {
    files_->AskUnitFileName(std::move(done));
}

// A failed write is reported by the session itself.
void TfmMain::UnitFileWritten(const std::string& path, bool ok) {
    (void)path, (void)ok;
}

}  // namespace orv
