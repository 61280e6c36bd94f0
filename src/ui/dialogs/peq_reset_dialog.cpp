/*
 * Asks about one channel and, on OK, runs the callback that ask() stored for it; Cancel leaves the
 * callback unused.
 */
#include "ui/dialogs/peq_reset_dialog.h"

#include <QPushButton>

#include "ui/language/language.h"

namespace orv {

TfmPeqRst::TfmPeqRst(QWidget* parent) : LMessageDialog("lbReset", "btnCancel", parent) {
    setObjectName("fmPeqRst");
    setMessageKey("SID_PEQRST_RESET");
    // With accept still connected directly, the dialog could finish before onOk has run the reset.
    disconnect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton(), &QPushButton::clicked, this, &TfmPeqRst::onOk);
}

void TfmPeqRst::ask(int ch, const QString& channel, std::function<void(int)> reset) {
    ch_ = ch;
    setMessageKey("SID_PEQRST_RESET", channel);
    reset_ = std::move(reset);
    open();
}

void TfmPeqRst::showEvent(QShowEvent* event) {
    // The base goes first so that the captions set below are the ones that stay.
    LMessageDialog::showEvent(event);
    setWindowTitle(LookupText("SID_PEQRST"));
    okButton()->setText(LookupText("SID_PEQRST_OK"));
    cancelButton()->setText(LookupText("SID_PEQRST_CANCEL"));
}

// The dialog goes before the reset so that the refreshed page is not behind it.
void TfmPeqRst::onOk() {
    hide();
    if (reset_) reset_(ch_);
    accept();
}

}  // namespace orv
