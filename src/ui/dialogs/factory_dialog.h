#pragma once
// TfmFactory: asks before the unit is returned to its factory default.

#include "ui/dialogs/message_dialog.h"

namespace orv {

class LDeviceSession;

class TfmFactory : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmFactory(LDeviceSession& session, QWidget* parent = nullptr);

  private:
    void onOk();

    LDeviceSession& session_;
};

}  // namespace orv
