#pragma once
// TfmNetwork: the connection dialog. A scan tries one candidate after the other, each under a
// watchdog, until a unit answers with its version or the candidates run out: the USB unit when
// one is plugged in, else the network unit when an address is configured, then every serial
// port in order of its number. The dialog never touches a link: it asks the session to connect
// and hears back through ReportScanResult and ReportLinkBroken.

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace orv {

class LDeviceSession;
class TfmProcess;

class TfmNetwork : public QDialog {
    Q_OBJECT
  public:
    using PortProvider = std::function<QStringList()>;

    explicit TfmNetwork(LDeviceSession& session, QWidget* parent = nullptr);

    // Where the serial port names come from (the system's list unless set); the names are
    // sorted by number when a scan starts.
    void setPortProvider(PortProvider provider);
    // The progress window that a broken link closes.
    void setProcessWindow(TfmProcess* process) { process_ = process; }

    // Starts a scan (the scan button; the main window's link button does the same and then shows
    // the dialog modally).
    void StartScan();
    // A candidate answered with its version (true) or failed (false): the next step follows.
    void ReportScanResult(bool found);
    // The link broke or a port did not open: the scan ends in the link-broken state.
    void ReportLinkBroken();
    // After a link failure on line: progress to 0 and the dialog shown modally (the link-broken
    // state itself follows from ReportLinkBroken).
    void ShowLinkBroken();
    // Status of the network socket ("Network Connecting", "Connecting IP:...").
    void ShowNetStatus(const QString& text);

    int ScanPosition() const { return scanPosition_; }
    // 1 when the USB unit or the network unit is the first candidate, else 0.
    int UsbCandidates() const { return usbCandidates_; }
    int CandidateCount() const { return int(ports_.size()) + usbCandidates_; }
    bool Scanning() const;

  Q_SIGNALS:
    // The demonstration button: the main window enables its link button and Connect menu.
    void DemoChosen();
    // The ID button: the main window runs its ID and address setting.
    void SetupRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    enum class First { None, Usb, Net };

    void buildControls();
    void setButtonsEnabled(bool enabled);
    void showStep(const QString& status);
    void startPortStep(int portIndex);
    void nextStep();
    void scanOver(const char* statusKey);
    void showOpenFailure();
    void stopScanTimers();

    LDeviceSession& session_;
    PortProvider portProvider_;
    TfmProcess* process_ = nullptr;
    QStringList ports_;
    QString scanPort_;  // the serial candidate being tried
    First first_ = First::None;
    int scanPosition_ = 0;
    int usbCandidates_ = 0;

    QLabel* lblScan_ = nullptr;
    QLabel* lblDeviceID_ = nullptr;
    QLabel* lblHint_ = nullptr;  // why a serial port could not be opened, and what helps
    QComboBox* cbCOM_ = nullptr;
    QProgressBar* pbScan_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QPushButton* btnId_ = nullptr;
    QTimer tmConnect_, tmLinkBroken_, tmWatchDog_, tmRunComConnect_, tmRunUsbConnect_,
        tmRunNetConnect_;
};

}  // namespace orv
