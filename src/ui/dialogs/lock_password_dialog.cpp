#include "ui/dialogs/lock_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "device/device_session.h"
#include "ui/dialogs/lock_setup_dialog.h"
#include "ui/dialogs/password_text.h"
#include "ui/language/language.h"

namespace orv {

TfmLockPassWord::TfmLockPassWord(LDeviceSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session) {
    setObjectName("fmLockPassWord");
    setModal(true);
    lblLockPassword_ = new QLabel(this);
    lblLockPassword_->setObjectName("lblLockPassword");
    edName_ = new QLineEdit(this);
    edName_->setObjectName("edName");
    SetupPasswordEdit(edName_);
    edName_->setEchoMode(QLineEdit::Password);
    edName_->setStyleSheet("lineedit-password-character: 42");  // shown as '*'
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName("btnOK");
    bnCancel_ = new QPushButton(this);
    bnCancel_->setObjectName("bnCancel");
    LayOutPasswordDialog(this, lblLockPassword_, edName_, btnOK_, bnCancel_);

    // A child of the owner window rather than of this dialog, so that the time-out message
    // stays up after this dialog has closed.
    if (parent) {
        message_ = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok,
                                   parent);
    } else {
        ownedMessage_ = std::make_unique<QMessageBox>(QMessageBox::Information, QString(),
                                                      QString(), QMessageBox::Ok);
        message_ = ownedMessage_.get();
    }
    message_->setObjectName("passwordMessage");
    // The box belongs to the owner window, so closing it would leave the keyboard there: after a
    // refused password the next try is typed at once.
    connect(message_, &QMessageBox::finished, this, [this] {
        if (!isVisible()) return;
        activateWindow();
        edName_->setFocus();
    });

    connect(edName_, &QLineEdit::returnPressed, btnOK_, &QPushButton::click);
    connect(btnOK_, &QPushButton::clicked, this,
            [this] { session_.SubmitPassword(PasswordBytes(edName_->text())); });
    connect(bnCancel_, &QPushButton::clicked, this, [this] {
        session_.CancelUnlock();
        QDialog::done(Rejected);
    });
}

TfmLockPassWord::~TfmLockPassWord() = default;

void TfmLockPassWord::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_UNLOCK_TITLE"));
    lblLockPassword_->setText(LookupText("SID_UNLOCK_PASSWORD"));
    btnOK_->setText(LookupText("SID_EXIT_OK"));
    bnCancel_->setText(LookupText("SID_EXIT_CANCEL"));
    resetEdit();
    QDialog::showEvent(event);
}

void TfmLockPassWord::resetEdit() {
    edName_->setText("****");
    edName_->setFocus();
    edName_->selectAll();
}

void TfmLockPassWord::showMessage(const QString& text) {
    message_->setText(text);
    message_->open();
}

void TfmLockPassWord::UnlockResult(LDeviceScreen::Unlock result) {
    switch (result) {
        case LDeviceScreen::Unlock::Accepted:
            QDialog::done(Accepted);
            break;
        case LDeviceScreen::Unlock::Refused:
            showMessage(kRefusedText);
            resetEdit();
            break;
        case LDeviceScreen::Unlock::TimedOut:
            // The session has already given up and disconnected, as Cancel would.
            showMessage(kTimedOutText);
            QDialog::done(Rejected);
            break;
    }
}

void TfmLockPassWord::reject() {
    bnCancel_->click();
}

}  // namespace orv
