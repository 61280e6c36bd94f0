#include "ui/dialogs/factory_dialog.h"

#include <QPushButton>

#include "device/device_session.h"

namespace orv {

TfmFactory::TfmFactory(LDeviceSession& session, QWidget* parent)
    : LMessageDialog("lbMessage", "bnCancel", parent), session_(session) {
    setObjectName("fmFactory");
    setMessageKey("SID_FACTORY_DEFAULT");
    // OK starts the reset before closing; Cancel only closes.
    disconnect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton(), &QPushButton::clicked, this, &TfmFactory::onOk);
}

void TfmFactory::onOk() {
    // The session stops the level polling, lengthens the reply timeout and sends the reset; the
    // menu entry only offers this dialog while a unit is identified.
    session_.FactoryReset();
    accept();
}

}  // namespace orv
