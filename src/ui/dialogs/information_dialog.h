#pragma once
// TfmInformation: one message with an OK button, shown modally.

#include <functional>
#include <vector>

#include "ui/dialogs/message_dialog.h"

namespace orv {

class TfmInformation : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmInformation(QWidget* parent = nullptr);

    // Shows the text of `sidKey` (looked up now and on every later show) modally. `closed` runs
    // once the user has closed the box. A message that arrives while another is shown replaces
    // its text, and the callers of both are told when the box closes, so a procedure waiting on
    // the first one is never left hanging.
    void ShowMessage(const QString& sidKey, std::function<void()> closed = {});
    // The same with a line of detail under the text.
    void ShowMessage(const QString& sidKey, const QString& detail, std::function<void()> closed);

  private:
    void onFinished();

    std::vector<std::function<void()>> waiting_;
};

}  // namespace orv
