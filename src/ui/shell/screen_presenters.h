#pragma once
// The main window's presenters of the device session: each implements one narrow screen part of
// the session with the dialogs and controls that show it. The model's own views stay with the
// window, which assembles the pages they live on.

#include <QFrame>
#include <vector>

#include "device/device_screen.h"

namespace orv {

class LProgressBar;
class TfmMain;

// The connection dialog, the progress window, the link button and status, the lock dialogs and
// the file name of a whole-unit upload.
class ConnectionPresenter : public ConnectionScreen {
  public:
    explicit ConnectionPresenter(TfmMain& window) : w_(window) {}

    void ProgressSetup(const char* statusKey, int maximum) override;
    void ProgressShow(bool modal) override;
    void ProgressPosition(int position) override;
    void ProgressClose() override;
    void ReportLinkBroken() override;
    void ShowLinkBroken() override;
    bool ConnectionDialogVisible() const override;
    void HideConnectionDialog() override;
    void NetStatus(const std::string& text) override;
    void OnlineChanged(bool online, const std::string& status) override;
    void ParametersLoaded() override;
    void MainWindowEnabled(bool enabled) override;
    void LockPrompt() override;
    void UnlockResult(Unlock result) override;
    void AskUnitFileName(std::function<void(std::optional<std::string>)> done) override;

  private:
    TfmMain& w_;
};

// The level meters and limiter lamps of every page.
class LevelPresenter : public LevelScreen {
  public:
    // Finds the meters and lamps under `root` (once the pages are built).
    void collect(QWidget* root);
    void Levels(const LevelReading& reading) override;
    void MetersReset() override;

  private:
    std::vector<LProgressBar*> meters_;
    std::vector<LProgressBar*> lamps_;
};

// The information dialog.
class MessagePresenter : public MessageScreen {
  public:
    explicit MessagePresenter(TfmMain& window) : w_(window) {}
    void ShowInformation(const char* sidKey, std::function<void()> closed) override;
    void ShowInformationDetail(const char* sidKey, const std::string& detail,
                               std::function<void()> closed) override;

  private:
    TfmMain& w_;
};

}  // namespace orv
