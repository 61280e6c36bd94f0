/*
 * Turns the end of the quit question into one signal: true when accepted, false for any other
 * result.
 */
#include "ui/dialogs/exit_dialog.h"

namespace orv {

TfmExit::TfmExit(QWidget* parent) : LMessageDialog("lbExit", "btnCancel", parent) {
    setObjectName("fmExit");
    setMessageKey("SID_EXIT_QUIT");
    connect(this, &QDialog::finished, this,
            [this](int result) { Q_EMIT QuitAnswered(result == Accepted); });
}

}  // namespace orv
