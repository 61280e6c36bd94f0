#pragma once
// The unit subcommands: connects through the editor's device session exactly as the editor
// does, runs one transfer and ends with an exit code. Files are checked before the unit is
// touched, and nothing partial is written.

#include <QObject>
#include <QTimer>
#include <optional>
#include <ostream>
#include <string>

#include "cli_options.h"
#include "cli_screen.h"
#include "device/device_session.h"
#include "link/traffic_log.h"
#include "model/param_controls.h"

namespace orv::cli {

class UnitCommand : public QObject, private CliScreen::Listener {
    Q_OBJECT
  public:
    UnitCommand(const Options& options, std::ostream& out, std::ostream& err, bool progressBar);
    ~UnitCommand() override;

    // Checks the input file, connects and runs; finished() follows with the exit code.
    void start();

    // The parameters as the command left them (what a failed transfer must not have changed),
    // and after a backup the unit's stored presets.
    const LUnitControl& model() const { return model_; }
    // What the command ended with: its report line, or the cause of its failure (without the
    // tool's name), as printed.
    const std::string& message() const { return message_; }

  Q_SIGNALS:
    void finished(int exitCode);

  private:
    bool loadInput();
    bool acceptRanges(const std::string& path, const std::string& fault,
                      const std::vector<std::string>& ranges);
    void connectUnit();
    void onReplyIgnored(IgnoredReply why);
    void onPacketWritten(const BSTM& packet, bool resend);
    void sendPresetFile();
    bool checkParameters();
    void printParameters();
    void sendSettings();
    void writeLiveParameters();
    void writeReport();
    void printInfo(bool full);
    std::string howFar() const;
    // Why the connect gave up, and why a connection that had found the unit ended.
    std::string connectCause() const;
    std::string floodCause() const;
    std::string brokenCause() const;
    void finishRestore();
    void onReplyHandled();
    void onNoProgress();
    void onDeadline();
    // Presets of the backup that have arrived whole.
    int presetsReceived() const;
    void finish(int exitCode, const std::string& message);

    // Listener
    void failed(int exitCode, const std::string& message) override;
    void scanFailed() override;
    void parametersLoaded() override;
    void lockPrompt() override;
    void unlockResult(LDeviceScreen::Unlock result) override;
    void linkClosed() override;
    void linkBroken() override;
    std::optional<std::string> unitFilePath() override;
    void unitFileWritten(const std::string& path, bool ok, const std::string& reason) override;

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::string connection_;
    LUnitControl model_;
    CliScreen screen_;
    TrafficLog log_;
    LDeviceSession session_;

    UnitFileContent unitFile_;
    Bytes presetFile_;
    const Byte* presetBody_ = nullptr;
    bool done_ = false, loaded_ = false, locked_ = false, restoring_ = false;
    bool applySent_ = false;
    // unit get / unit set: the names and settings, checked before the unit is reached.
    std::vector<ParamControl> getNames_;
    std::vector<ControlSetting> settings_;
    std::string setReport_;
    std::string message_;
    int applyTotal_ = 0, applyWritten_ = 0;
    // From the session's events: packets that were not the answer asked for (or arrived damaged,
    // or cut short) since the last reply, and the sender of a packet from another unit.
    int staleSinceReply_ = 0, damagedSinceReply_ = 0, malformedSinceReply_ = 0;
    int foreignSender_ = -1;
    QTimer watchdog_;  // no progress for options_.timeoutSeconds: the command fails
    QTimer deadline_;  // the whole command took options_.deadlineSeconds: it fails
};

}  // namespace orv::cli
