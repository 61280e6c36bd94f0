#pragma once
// TfmPeqRst: asks before an output's seven EQ bands go back to their factory values.

#include <functional>

#include "ui/dialogs/message_dialog.h"

namespace orv {

class TfmPeqRst : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmPeqRst(QWidget* parent = nullptr);
    // Shows the dialog for channel `ch`, named under the question as `channel` says ("Out3
    // Sub L"); OK runs `reset(ch)`.
    void ask(int ch, const QString& channel, std::function<void(int ch)> reset);
    int channel() const { return ch_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOk();

    int ch_ = -1;
    std::function<void(int)> reset_;
};

}  // namespace orv
