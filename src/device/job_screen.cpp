/*
 * Passes what a device session would show on a screen to a Listener and a JobProgress, turning
 * message keys into English on the way. The connecting flag starts true and is cleared by the
 * loaded parameters or by hiding the connection dialog. Both targets are held by reference and
 * must outlive this object.
 */
#include "device/job_screen.h"

#include <cstring>
#include <map>
#include <utility>

namespace orv {

namespace {

const std::map<std::string, std::string>& screenTexts() {
    static const std::map<std::string, std::string> table{
        {"SID_INFO_ERROR_UNIT", "the device that answered is not a 2-input, 6-output processor"},
        {"SID_INFO_ERROR_VERSION", "the unit's firmware version is not one this tool supports"},
        {"SID_INFO_NO_SAVE_EXIST",
         "the unit has no stored presets, so there is nothing to back up"},
        {"SID_INFO_CON_FIRST", "the unit is not connected"},
        {"SID_INFO_ERROR_SAVE", "the file could not be written"},
        {"SID_UPLOAD_PARAMETER", "Reading parameters"},
        {"SID_UPLOAD_PRESET", "Backing up presets"},
        {"SID_DOWNLOAD_PRESET", "Restoring presets"},
        {"SID_LOAD_PRESET", "Loading preset"},
        {"SID_STORE_PRESET", "Storing preset"},
    };
    return table;
}

}  // namespace

JobScreen::JobScreen(Listener& listener, JobProgress& progress, std::string connection)
    : listener_(listener), progress_(progress), connection_(std::move(connection)) {}

// A null key is looked up as "" and gives an empty text.
std::string JobScreen::informationText(const char* sidKey) {
    const auto it = screenTexts().find(sidKey ? sidKey : "");
    return it == screenTexts().end() ? std::string(sidKey ? sidKey : "") : it->second;
}

void JobScreen::ProgressSetup(const char* statusKey, int maximum) {
    progress_.setup(informationText(statusKey), maximum);
}

void JobScreen::ProgressShow(bool) {
    progress_.show();
}
void JobScreen::ProgressPosition(int position) {
    progress_.position(position);
}
void JobScreen::ProgressClose() {
    progress_.close();
}

void JobScreen::ShowInformation(const char* sidKey, std::function<void()> closed) {
    // The null test comes first because strcmp() must not be given null. The save key alone gives
    // SaveFailed.
    const bool fileError = sidKey && std::strcmp(sidKey, "SID_INFO_ERROR_SAVE") == 0;
    listener_.failed(fileError ? JobOutcome::SaveFailed : JobOutcome::Failed,
                     connection_ + ": " + informationText(sidKey));
    // No dialog waits to be closed, so the callback runs at once, after the listener has heard of
    // the failure. It may be empty.
    if (closed) closed();
}

void JobScreen::ReportScanResult(bool found) {
    // A found unit is not passed on here; the listener hears of it through parametersLoaded().
    if (!found) listener_.scanFailed();
}

void JobScreen::ReportLinkBroken() {
    listener_.linkClosed();
}
void JobScreen::ShowLinkBroken() {
    listener_.linkBroken();
}

void JobScreen::ParametersLoaded() {
    // Cleared before the call, so a listener that asks ConnectionDialogVisible() already gets
    // false.
    connecting_ = false;
    listener_.parametersLoaded();
}

void JobScreen::LockPrompt() {
    listener_.lockPrompt();
}
void JobScreen::UnlockResult(Unlock result) {
    listener_.unlockResult(result);
}

void JobScreen::AskUnitFileName(std::function<void(std::optional<std::string>)> done) {
    // Answered before this returns; a missing path is handed on as nullopt.
    done(listener_.unitFilePath());
}

void JobScreen::UnitFileWritten(const std::string& path, bool ok, const std::string& reason) {
    listener_.unitFileWritten(path, ok, reason);
}

}  // namespace orv
