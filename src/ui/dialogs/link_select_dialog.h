#pragma once
// TfmLinkSel: the link-selection window. One row per channel, inputs and outputs apart; pressing
// column i in row j makes channel j follow channel i, the diagonal makes it independent. Set
// hands the chosen leaders to the device layer's link change.

#include <QDialog>
#include <array>
#include <functional>

class QAbstractButton;
class QPushButton;

namespace orv {

class LDeviceSession;

class TfmLinkSel : public QDialog {
    Q_OBJECT
  public:
    explicit TfmLinkSel(LDeviceSession& session, QWidget* parent = nullptr);

    // Row ch's button that makes ch follow `leader` (ch itself = independent); nullptr when the
    // pair is not of one kind or leader > ch.
    QAbstractButton* button(int ch, int leader) const;
    QPushButton* setButton() const { return set_; }
    QPushButton* exitButton() const { return exit_; }
    // The leader a row's pressed button names.
    int pressedLeader(int ch) const;
    // Every row as the model's masks say; forgets that buttons were pressed.
    void showFromModel();
    // Runs after Set wrote the masks: `changed` when any mask changed.
    std::function<void(bool changed)> linksSet;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void press(int ch, int leader);
    void onSet();
    void onExit();

    LDeviceSession& session_;
    // [channel][leader channel]
    std::array<std::array<QAbstractButton*, 8>, 8> buttons_{};
    QPushButton* set_;
    QPushButton* exit_;
    bool pressed_ = false;
};

}  // namespace orv
