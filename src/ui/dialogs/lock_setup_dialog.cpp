/*
 * Asks for a new lock password, hands it to the session and closes itself shortly afterwards; the
 * two free functions give this dialog and the unlock dialog the same password edit and layout. OK,
 * or Enter in the edit, leads to onOk, which sends the password and starts a single-shot timer
 * whose time-out accepts the dialog. The running timer doubles as the mark that the password has
 * been sent.
 */
#include "ui/dialogs/lock_setup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/device_session.h"
#include "ui/dialogs/dialog_settings.h"
#include "ui/dialogs/password_text.h"
#include "ui/language/language.h"

namespace orv {

void LayOutPasswordDialog(QDialog* dialog, QLabel* label, QLineEdit* edit, QPushButton* ok,
                          QPushButton* cancel) {
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Installs itself as the dialog's layout, so the dialog must not have one yet; it also takes
    // ownership of the two rows added below.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SetupPasswordEdit(QLineEdit* edit) {
    edit->setMaxLength(4);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // textEdited reports the user's edits and not setText, so writing the upper-case text back
    // does not call this again. setText moves the cursor to the end, hence the restore: a "b"
    // typed between "A" and "C" leaves the cursor at 2, not 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

TfmLockSetup::TfmLockSetup(LDeviceSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session) {
    setObjectName("fmLockSetup");
    setModal(true);
    lblLockPassword_ = new QLabel(this);
    lblLockPassword_->setObjectName("lblLockPassword");
    edName_ = new QLineEdit(this);
    edName_->setObjectName("edName");
    SetupPasswordEdit(edName_);
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName("btnOK");
    btnExit_ = new QPushButton(this);
    btnExit_->setObjectName("btnExit");
    LayOutPasswordDialog(this, lblLockPassword_, edName_, btnOK_, btnExit_);

    tmClose_.setTimerType(Qt::PreciseTimer);
    tmClose_.setSingleShot(true);
    tmClose_.setInterval(100);
    // The session disconnects 100 ms after the password went out; the dialog closes with it.
    connect(&tmClose_, &QTimer::timeout, this, &QDialog::accept);
    connect(edName_, &QLineEdit::returnPressed, btnOK_, &QPushButton::click);
    connect(btnOK_, &QPushButton::clicked, this, &TfmLockSetup::onOk);
    connect(btnExit_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmLockSetup::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_LOCK_TITLE"));
    lblLockPassword_->setText(LookupText("SID_LOCK_PASSWORD"));
    btnOK_->setText(LookupText("SID_EXIT_OK"));
    btnExit_->setText(LookupText("SID_EXIT_CANCEL"));
    // Every show starts from the default again, selected so that the first key typed replaces all
    // of it.
    edName_->setText(dialogset::kDefaultLockPassword);
    edName_->setFocus();
    edName_->selectAll();
    QDialog::showEvent(event);
}

void TfmLockSetup::onOk() {
    if (tmClose_.isActive()) return;  // sent already; the dialog is closing
    session_.SetLock(PasswordBytes(edName_->text()));
    // Once the timer has fired it is inactive again, so a later show of the same dialog can send
    // another password.
    tmClose_.start();
}

}  // namespace orv
