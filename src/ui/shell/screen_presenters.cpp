/*
 * Passes the device session's calls on to the window's dialogs, buttons, menu and meters. The
 * connection and message presenters keep only a reference to the window and look up the widget at
 * each call, so the window must outlive them and its dialogs must exist by the first call. The
 * level presenter instead keeps lists of meters and lamps, which collect has to fill before
 * readings can show.
 */
#include "ui/shell/screen_presenters.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>

#include "controls/progress_bar.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/lock_password_dialog.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/dialogs/process_window.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

namespace orv {

// ---------------------------------------------------------------- connection

void ConnectionPresenter::ProgressSetup(const char* statusKey, int maximum) {
    // The key arrives as plain Latin-1 text and is handed over as a key, not looked up here.
    w_.dialogs().process->ProgressSetup(QString::fromLatin1(statusKey), maximum);
}
void ConnectionPresenter::ProgressShow(bool modal) {
    w_.dialogs().process->ProgressShow(modal);
}
void ConnectionPresenter::ProgressPosition(int position) {
    w_.dialogs().process->ProgressPosition(position);
}
void ConnectionPresenter::ProgressClose() {
    w_.dialogs().process->ProgressClose();
}

void ConnectionPresenter::ReportLinkBroken() {
    w_.dialogs().network->ReportLinkBroken();
}
void ConnectionPresenter::ShowLinkBroken() {
    w_.dialogs().network->ShowLinkBroken();
}
bool ConnectionPresenter::ConnectionDialogVisible() const {
    return w_.dialogs().network->isVisible();
}
void ConnectionPresenter::HideConnectionDialog() {
    w_.dialogs().network->hide();
}
void ConnectionPresenter::NetStatus(const std::string& text) {
    w_.dialogs().network->ShowNetStatus(QString::fromStdString(text));
}

void ConnectionPresenter::OnlineChanged(bool online, const std::string& status) {
    // The button's text names the state, Online or Offline, while the menu entry below names what
    // choosing it does, so on line it reads Disconnect.
    QPushButton* button = w_.functionBar()->linkButton();
    button->setText(
        LookupText(online ? QStringLiteral("SID_ONLINE") : QStringLiteral("SID_OFFLINE")));
    w_.menu().connected->setText(
        LookupText(online ? QStringLiteral("SID_DISCONNECT") : QStringLiteral("SID_CONNECT")));
    w_.setWindowTitle(TfmMain::caption());
    // Off line the label reads in the user's language; on line it names the link.
    w_.presetBar()->linkLabel()->setText(online ? QString::fromStdString(status)
                                                : LookupText(QStringLiteral("SID_DISCONNECTED")));
    // Only the way off line is finished here. Going on line leaves the button and the Connect menu
    // as they are until ParametersLoaded enables them.
    if (!online) {
        button->setEnabled(true);
        button->setChecked(false);
        w_.menu().connect->setEnabled(true);
    }
}

// The second half of going on line: once the unit's parameters are in, the button is enabled and
// shown pressed, and the Connect menu can be used again.
void ConnectionPresenter::ParametersLoaded() {
    w_.LoadStoredProtection();
    QPushButton* button = w_.functionBar()->linkButton();
    button->setEnabled(true);
    button->setChecked(true);
    w_.menu().connect->setEnabled(true);
}

// The dialogs stay usable while the window's own controls are disabled.
void ConnectionPresenter::MainWindowEnabled(bool enabled) {
    w_.scrollArea()->setEnabled(enabled);
    w_.menuBar()->setEnabled(enabled);
}

void ConnectionPresenter::LockPrompt() {
    w_.dialogs().lockPassword->open();
}
void ConnectionPresenter::UnlockResult(Unlock result) {
    w_.dialogs().lockPassword->UnlockResult(result);
}

void ConnectionPresenter::AskUnitFileName(std::function<void(std::optional<std::string>)> done) {
    w_.files().AskUnitFileName(std::move(done));
}

// ---------------------------------------------------------------- levels

void LevelPresenter::collect(QWidget* root) {
    // Emptied first, so a repeated call does not list a widget twice. The lists hold plain
    // pointers, so the widgets must live as long as readings arrive.
    meters_.clear();
    lamps_.clear();
    // Searches all levels below root. A name starting with pbLimit marks a lamp, kept only with an
    // output's tag; other bars count as meters if their tag is an input or output channel. Bars
    // with other tags are left out, which lets Levels use the tag as an index without testing it.
    for (LProgressBar* meter : root->findChildren<LProgressBar*>()) {
        if (meter->objectName().startsWith(QStringLiteral("pbLimit"))) {
            if (isOutput(tagOf(meter))) lamps_.push_back(meter);
        } else if (isInput(tagOf(meter)) || isOutput(tagOf(meter))) {
            meters_.push_back(meter);
        }
    }
}

// Each bar finds its value by its own tag, so several bars for one channel show the same level.
// Limiter readings are counted from the first output, whose tag is 2: that lamp reads entry 0, and
// a lamp with tag 5 reads entry 3. Any reading other than zero sets the lamp to 1.
void LevelPresenter::Levels(const LevelReading& reading) {
    for (LProgressBar* meter : meters_)
        meter->SetPosition(reading.position[std::size_t(tagOf(meter))]);
    // Limiter lamps: lit while the output's limiter works.
    for (LProgressBar* lamp : lamps_)
        lamp->SetPosition(reading.limiter[std::size_t(tagOf(lamp) - 2)] != 0 ? 1 : 0);
}

void LevelPresenter::MetersReset() {
    // A default reading takes the normal path, so meters and lamps are reset together.
    Levels(LevelReading{});
}

// ---------------------------------------------------------------- messages

void MessagePresenter::ShowInformation(const char* sidKey, std::function<void()> closed) {
    // The callback may be empty: ModelPresenter::HistoryCleared passes nullptr.
    w_.dialogs().information->ShowMessage(QString::fromLatin1(sidKey), std::move(closed));
}

void MessagePresenter::ShowInformationDetail(const char* sidKey, const std::string& detail,
                                             std::function<void()> closed) {
    // The detail is ready text and is decoded as UTF-8, unlike the key, so file names with accents
    // come through intact.
    w_.dialogs().information->ShowMessage(QString::fromLatin1(sidKey),
                                          QString::fromStdString(detail), std::move(closed));
}

}  // namespace orv
