#pragma once
// The device session's screen for a device job, which has no window: transfer progress counted
// (and drawn by whoever shows it), the information messages as plain English naming the
// connection, and every other event handed to the running job.

#include <optional>
#include <string>

#include "device/device_screen.h"
#include "device/job_progress.h"

namespace orv {

// How a job ended.
enum class JobOutcome {
    Done,
    Refused,     // its input was refused before the unit was reached: nothing was sent
    Failed,      // the unit or the link failed
    SaveFailed,  // a file could not be written
};

class JobScreen : public LDeviceScreen {
  public:
    // What the running command is told.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void failed(JobOutcome outcome, const std::string& message) = 0;
        // The connect gave up on the unit (no answer, another unit, a refused connection...).
        virtual void scanFailed() = 0;
        virtual void parametersLoaded() = 0;
        virtual void lockPrompt() = 0;
        virtual void unlockResult(Unlock result) = 0;
        // The link is gone: a failed connect, a lost connection, or the end of a restore.
        virtual void linkClosed() = 0;
        // The session told the user the connection broke (after a unit had answered).
        virtual void linkBroken() = 0;
        virtual std::optional<std::string> unitFilePath() = 0;
        virtual void unitFileWritten(const std::string& path, bool ok,
                                     const std::string& reason) = 0;
    };

    JobScreen(Listener& listener, JobProgress& progress, std::string connection);

    // The English text of an information key; the key itself when it has none.
    static std::string informationText(const char* sidKey);

    JobProgress& progress() { return progress_; }
    const JobProgress& progress() const { return progress_; }
    // True while connecting: a reply from another unit then ends the attempt.
    void setConnecting(bool on) { connecting_ = on; }

    void ProgressSetup(const char* statusKey, int maximum) override;
    void ProgressShow(bool modal) override;
    void ProgressPosition(int position) override;
    void ProgressClose() override;
    void ShowInformation(const char* sidKey, std::function<void()> closed) override;
    void ReportScanResult(bool found) override;
    void ReportLinkBroken() override;
    void ShowLinkBroken() override;
    bool ConnectionDialogVisible() const override { return connecting_; }
    void HideConnectionDialog() override { connecting_ = false; }
    void ParametersLoaded() override;
    void LockPrompt() override;
    void UnlockResult(Unlock result) override;
    void AskUnitFileName(std::function<void(std::optional<std::string>)> done) override;
    void UnitFileWritten(const std::string& path, bool ok, const std::string& reason) override;

  private:
    Listener& listener_;
    JobProgress& progress_;
    std::string connection_;
    bool connecting_ = true;
};

}  // namespace orv
