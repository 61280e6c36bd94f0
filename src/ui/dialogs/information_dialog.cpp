#include "ui/dialogs/information_dialog.h"

#include <utility>

namespace orv {

TfmInformation::TfmInformation(QWidget* parent) : LMessageDialog("lbMessage", QString(), parent) {
    setObjectName("fmInformation");
    setModal(true);
    connect(this, &QDialog::finished, this, &TfmInformation::onFinished);
}

void TfmInformation::ShowMessage(const QString& sidKey, std::function<void()> closed) {
    ShowMessage(sidKey, QString(), std::move(closed));
}

void TfmInformation::ShowMessage(const QString& sidKey, const QString& detail,
                                 std::function<void()> closed) {
    setMessageKey(sidKey, detail);
    if (closed) waiting_.push_back(std::move(closed));
    open();
}

void TfmInformation::onFinished() {
    // A callback may show a new message; it must not be run again with that one.
    const auto callbacks = std::exchange(waiting_, {});
    for (const auto& callback : callbacks) callback();
}

}  // namespace orv
