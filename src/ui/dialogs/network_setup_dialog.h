#pragma once
// TfmNetworkSetup: the unit ID every command is addressed to, and the network unit's address.
// A configured address (not 0.0.0.0) makes the network unit a candidate of the next scan.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class LDeviceSession;
class TfmInformation;

class TfmNetworkSetup : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMinId = 1, kMaxId = 250;

    // The limits the edits apply on Enter or when they are left.
    static int ClampId(int id) { return id > kMaxId ? kMaxId : id <= 0 ? kMinId : id; }
    static int ClampOctet(int octet) { return octet > 255 ? 255 : octet; }

    TfmNetworkSetup(LDeviceSession& session, TfmInformation& information,
                    QWidget* parent = nullptr);

    // The main window's ID and address setting: while on line nothing can be changed but the
    // dialog still shows the values; then the dialog is shown modally.
    void NetworkSetup();
    // The stored address mode (the mode buttons are hidden: manual unless changed).
    bool AutoAddress() const { return autoAddress_; }

  Q_SIGNALS:
    // A new unit ID was accepted (the main window shows "ID : " and the number).
    void UnitIdChanged(int id);
    // A new unit address was applied; `status` is "IP : " followed by the address.
    void AddressChanged(const QString& status);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QLineEdit* numberEdit(const QString& name);
    void clampEdit(QLineEdit* edit, int (*clamp)(int));
    void showValues();
    void onSet();
    void onExit();
    quint32 enteredAddress() const;

    LDeviceSession& session_;
    TfmInformation& information_;
    bool autoAddress_ = false;

    QGroupBox* gbIdSetting_ = nullptr;
    QGroupBox* gbIpSetting_ = nullptr;
    QLabel* lbMessage_ = nullptr;
    QLineEdit* edId_ = nullptr;
    std::array<QLineEdit*, 4> edIp_{};
    QRadioButton* rbManualSetting_ = nullptr;
    QRadioButton* rbAutoSetting_ = nullptr;
    QPushButton* bnSet_ = nullptr;
    QPushButton* bnExit_ = nullptr;
};

}  // namespace orv
