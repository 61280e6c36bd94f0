#pragma once
// TfmLockPassWord: the unlock dialog. The session submits the password and checks for the
// unit's verdict (31 checks, 100 ms apart); the verdict comes back through UnlockResult.

#include <QDialog>
#include <QString>
#include <memory>

#include "device/device_screen.h"

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace orv {

class LDeviceSession;

class TfmLockPassWord : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kRefusedText = "Password Error!!";
    static constexpr const char* kTimedOutText = "Check Time Out!";

    explicit TfmLockPassWord(LDeviceSession& session, QWidget* parent = nullptr);
    ~TfmLockPassWord() override;

    // The verdict on the submitted password: accepted closes the dialog (the session goes on
    // reading the unit); refused says so and lets the user try again; timed out says so and
    // closes (the session has disconnected).
    void UnlockResult(LDeviceScreen::Unlock result);

    QLineEdit* passwordEdit() const { return edName_; }
    QMessageBox* messageBox() const { return message_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape gives up like the Cancel button, so the link is never left open behind the dialog.
    void reject() override;

  private:
    void resetEdit();
    void showMessage(const QString& text);

    LDeviceSession& session_;
    QLabel* lblLockPassword_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* bnCancel_ = nullptr;
    QMessageBox* message_ = nullptr;
    std::unique_ptr<QMessageBox> ownedMessage_;  // without an owner window
};

}  // namespace orv
