/*
 * Shows a transfer's progress as a bar above a status line. ProgressSetup comes first, as it sets
 * the range and the text; ProgressShow, ProgressPosition and ProgressClose then follow the
 * transfer. The text is kept as a key, so a later show looks it up again in the current language.
 */
#include "ui/dialogs/process_window.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/language/language.h"

namespace orv {

TfmProcess::TfmProcess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
    setObjectName("fmProcess");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setRange(0, 1);
    bar_->setValue(0);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar");
    status_->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(status_);
    setFixedSize(420, 90);
}

void TfmProcess::ProgressSetup(const QString& statusKey, int maximum) {
    statusKey_ = statusKey;
    // A maximum of 0 would turn the bar into a busy indicator.
    bar_->setRange(0, std::max(1, maximum));
    bar_->setValue(0);
    status_->showMessage(LookupText(statusKey));
}

void TfmProcess::ProgressShow(bool modal) {
    // Qt takes up a new modality only when a hidden window is shown, so a visible one keeps what
    // it has.
    if (!isVisible()) setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
}

void TfmProcess::ProgressPosition(int position) {
    // QProgressBar ignores a value outside its range; limited, a position past the end still fills
    // the bar.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

void TfmProcess::ProgressClose() {
    hide();
    statusKey_.clear();
    status_->clearMessage();
}

void TfmProcess::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_PROCESS"));
    if (!statusKey_.isEmpty()) status_->showMessage(LookupText(statusKey_));
    // With 1920 x 1040 free at the origin, the 420 x 90 window goes to (959 - 209, 519 - 44) =
    // (750, 475).
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfmProcess::closeEvent(QCloseEvent* event) {
    // Only the transfer closes this window (through hide()).
    event->ignore();
}

void TfmProcess::reject() {}

}  // namespace orv
