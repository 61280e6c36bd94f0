#pragma once
// A recording screen that also forwards the connection and unlock calls to real dialogs, as the
// main window does.

#include "e2e/session_harness.h"
#include "ui/dialogs/lock_password_dialog.h"
#include "ui/dialogs/network_dialog.h"

namespace orv::test {

struct DialogScreen : RecordingScreen {
    TfmNetwork* network = nullptr;
    TfmLockPassWord* unlockDialog = nullptr;

    void ReportLinkBroken() override {
        RecordingScreen::ReportLinkBroken();
        if (network) network->ReportLinkBroken();
    }
    void ShowLinkBroken() override {
        RecordingScreen::ShowLinkBroken();
        if (network) network->ShowLinkBroken();
    }
    bool ConnectionDialogVisible() const override {
        return network ? network->isVisible() : dialogVisible;
    }
    void HideConnectionDialog() override {
        if (network) network->hide();
    }
    void LockPrompt() override {
        RecordingScreen::LockPrompt();
        if (unlockDialog) unlockDialog->open();
    }
    void UnlockResult(Unlock result) override {
        RecordingScreen::UnlockResult(result);
        if (unlockDialog) unlockDialog->UnlockResult(result);
    }
};

// A device session on a forwarding screen.
struct DialogSession {
    LUnitControl model;
    DialogScreen screen;
    LDeviceSession session{model, screen};
};

}  // namespace orv::test
