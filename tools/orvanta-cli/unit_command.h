#pragma once
// The unit subcommands: connects through the editor's device session exactly as the editor
// does, runs one transfer and ends with an exit code. Files are checked before the unit is
// touched, and nothing partial is written.

#include <QObject>
#include <optional>
#include <ostream>
#include <string>

#include "cli_options.h"
#include "cli_screen.h"
#include "device/device_session.h"
#include "link/traffic_log.h"

namespace orv::cli {

class UnitCommand : public QObject, private CliScreen::Listener {
    Q_OBJECT
  public:
    UnitCommand(const Options& options, std::ostream& out, std::ostream& err, bool progressBar);
    ~UnitCommand() override;

    // Checks the input file, connects and runs; finished() follows with the exit code.
    void start();

  Q_SIGNALS:
    void finished(int exitCode);

  private:
    bool loadInput();
    void connectUnit();
    void connectUsb();
    void onLogLine(const QString& line);
    void sendPresetFile();
    void writeLiveParameters();
    void printInfo(bool full);
    std::string howFar() const;
    void finish(int exitCode, const std::string& message);

    // Listener
    void failed(int exitCode, const std::string& message) override;
    void parametersLoaded() override;
    void levelsArrived() override;
    void lockPrompt() override;
    void unlockResult(LDeviceScreen::Unlock result) override;
    void linkClosed() override;
    void linkBroken() override;
    std::optional<std::string> unitFilePath() override;
    void unitFileWritten(const std::string& path, bool ok) override;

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
    std::string version_;
    bool done_ = false, loaded_ = false, locked_ = false, restoring_ = false;
    bool applyScheduled_ = false, applySent_ = false;
    int applyTotal_ = 0, applyWritten_ = 0;
};

}  // namespace orv::cli
