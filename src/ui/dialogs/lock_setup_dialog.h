#pragma once
// TfmLockSetup: sends a new lock password to the unit, then the editor disconnects.

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class LDeviceSession;

class TfmLockSetup : public QDialog {
    Q_OBJECT
  public:
    explicit TfmLockSetup(LDeviceSession& session, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return edName_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOk();

    LDeviceSession& session_;
    QLabel* lblLockPassword_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QTimer tmClose_;
};

// The password edit of both lock dialogs: four characters at most, typed in upper case, no
// input method (the unit takes one byte per character).
void SetupPasswordEdit(QLineEdit* edit);

// The layout of both lock dialogs: label and edit in a row, the two buttons right-aligned below,
// fixed size. Enter in the edit presses OK once, through returnPressed only, so neither button
// is an auto default.
void LayOutPasswordDialog(QDialog* dialog, QLabel* label, QLineEdit* edit, QPushButton* ok,
                          QPushButton* cancel);

}  // namespace orv
