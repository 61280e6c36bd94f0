#pragma once
// TfmExit: "Are you sure to quit ?" with OK and Cancel.

#include "ui/dialogs/message_dialog.h"

namespace orv {

class TfmExit : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmExit(QWidget* parent = nullptr);

  Q_SIGNALS:
    // OK: true (the main window sets QuitConfirmed and closes itself); Cancel or Escape: false
    // (QuitConfirmed is cleared, nothing else changes).
    void QuitAnswered(bool quit);
};

}  // namespace orv
