#pragma once
// What the device session asks of the screen, in four narrow parts: the connection and its
// progress, the model and its edits, the level meters, and messages. The main window implements
// each with a small presenter; tests and the command-line tool implement all four in one object
// (LDeviceScreen). Every call arrives on the main thread. The defaults do nothing, and dialogs
// that the session waits on answer at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/level_decoder.h"
#include "model/param_edit.h"

namespace orv {

// The connection dialog, the progress window, the on-line state, the lock and the file name of a
// whole-unit upload.
class ConnectionScreen {
  public:
    virtual ~ConnectionScreen() = default;

    // Progress window: set up (status text key, maximum), shown (modal or not), moved, closed.
    virtual void ProgressSetup(const char* statusKey, int maximum) {
        (void)statusKey, (void)maximum;
    }
    virtual void ProgressShow(bool modal) { (void)modal; }
    virtual void ProgressPosition(int position) { (void)position; }
    virtual void ProgressClose() {}

    // Connection dialog.
    virtual void ReportScanResult(bool found) { (void)found; }
    virtual void ReportLinkBroken() {}
    // A link failed while a unit was identified: progress bar to 0, link-broken state, shown
    // modally.
    virtual void ShowLinkBroken() {}
    virtual bool ConnectionDialogVisible() const { return false; }
    virtual void HideConnectionDialog() {}
    // The network socket's status ("Network Connecting", "Connecting IP:..."), for the dialog.
    virtual void NetStatus(const std::string& text) { (void)text; }

    // On line / off line: captions, the link button, the status label (`status` is the port
    // name, "USB" or "IP : a.b.c.d"; "Disconnected" when off line).
    virtual void OnlineChanged(bool online, const std::string& status) {
        (void)online, (void)status;
    }
    // The unit's parameters have been read: the link button is enabled and pressed again.
    virtual void ParametersLoaded() {}
    // The main window is disabled during a whole-unit download.
    virtual void MainWindowEnabled(bool enabled) { (void)enabled; }

    // Operation lock: the unit reported it is locked (show the unlock dialog); the verdict on a
    // submitted password.
    enum class Unlock { Accepted, Refused, TimedOut };
    virtual void LockPrompt() {}
    virtual void UnlockResult(Unlock result) { (void)result; }

    // The file name for a unit file after a whole-unit upload (nothing: cancelled).
    virtual void AskUnitFileName(std::function<void(std::optional<std::string>)> done) {
        done(std::nullopt);
    }
    // A unit file was written (or could not be).
    // `reason` says why when it could not be saved (the system's words: "No space left on device").
    virtual void UnitFileWritten(const std::string& path, bool ok, const std::string& reason) {
        (void)path, (void)ok, (void)reason;
    }
};

// The live model and the views of it.
class ModelScreen {
  public:
    virtual ~ModelScreen() = default;

    // The live model was replaced as a whole (upload, file, off-line copy): refresh every control.
    virtual void ModelReplaced() {}
    // One edit has been applied to the model: every view of that value on `channels` (the edited
    // channel and those linked with it; empty for unit-wide values) shows the model again.
    virtual void ParamEdited(const ParamEdit& e, const std::vector<int>& channels) {
        (void)e, (void)channels;
    }
    // The undo history changed (a step recorded, undone or redone): menu captions follow.
    virtual void HistoryChanged() {}
    // The undo history was emptied because the unit's parameters were replaced as a whole
    // (whole-unit download): the user is told that there is nothing left to undo.
    virtual void HistoryCleared() {}
    // The running preset or the preset name lists changed.
    virtual void PresetChanged() {}
    virtual void PresetNamesChanged() {}
};

// The level meters and limiter lamps.
class LevelScreen {
  public:
    virtual ~LevelScreen() = default;
    virtual void Levels(const LevelReading& reading) { (void)reading; }
    virtual void MetersReset() {}
};

// Messages to the user, by "SID_" key.
class MessageScreen {
  public:
    virtual ~MessageScreen() = default;
    // The information dialog with the text of a "SID_" key, shown modally; `closed` runs when
    // the user has closed it.
    virtual void ShowInformation(const char* sidKey, std::function<void()> closed) {
        (void)sidKey;
        if (closed) closed();
    }
    // The same with a line under the key's text as it stands (a file's path and the system's
    // reason, say).
    virtual void ShowInformationDetail(const char* sidKey, const std::string& detail,
                                       std::function<void()> closed) {
        (void)detail;
        ShowInformation(sidKey, std::move(closed));
    }
};

// All four in one object.
class LDeviceScreen : public ConnectionScreen,
                      public ModelScreen,
                      public LevelScreen,
                      public MessageScreen {};

// The four parts a session talks to.
struct SessionScreens {
    ConnectionScreen& connection;
    ModelScreen& model;
    LevelScreen& levels;
    MessageScreen& messages;

    static SessionScreens of(LDeviceScreen& all) { return {all, all, all, all}; }
};

}  // namespace orv
