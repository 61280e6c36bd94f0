#pragma once
// TfmNetwork: the connection dialog. It shows the session's scan (LConnectionScan): the candidate
// being tried, and at the end each candidate that failed with its cause. It also lists the units
// of a site file with their last result; choosing one connects to it. The dialog never touches a
// link: it starts the scan and shows what the scan reports.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "device/connection_scan.h"
#include "model/site_file.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QComboBox;

namespace orv {

class LDeviceSession;
class TfmProcess;

// "PORT: cause" for one failed candidate, the cause's text taken from `lookup` ("SID_" key in,
// text out).
QString candidateFailureText(const CandidateFailure& failure, int unitId,
                             const std::function<QString(const QString&)>& lookup);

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
    // The link broke or a port did not open: a transfer's progress window goes (the scan shows
    // the link-broken state).
    void ReportLinkBroken();
    // After a link failure on line: progress to 0 and the dialog shown modally.
    void ShowLinkBroken();
    // Status of the network socket ("Network Connecting", "Connecting IP:...").
    void ShowNetStatus(const QString& text);

    // Lists the units of a site file with their last results. False, with the file's first
    // error shown, when the file cannot be read or has a bad line.
    bool OpenSite(const QString& path);
    // Connects to unit `index` of the listed site, with its link and ID; the result is kept
    // beside the site file.
    void ConnectSiteUnit(int index);
    const QString& sitePath() const { return sitePath_; }

    int ScanPosition() const { return scan_.position(); }
    // 1 when the USB unit or the network unit is the first candidate, else 0.
    int UsbCandidates() const { return scan_.firstCandidates(); }
    int CandidateCount() const { return scan_.candidateCount(); }
    bool Scanning() const;

  Q_SIGNALS:
    // The demonstration button: the main window enables its link button and Connect menu.
    void DemoChosen();
    // The ID button: the main window runs its ID and address setting.
    void SetupRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void retranslate();
    void setButtonsEnabled(bool enabled);
    void onCandidateStarted(int position, int count);
    void onFound();
    void onAllFailed();
    void onLinkBroken();
    void onReconnectWaiting(int attempt, int attempts);
    void showFailures();
    void showOver(const QString& status);
    void keepSiteResult(bool ok);
    void showSite();
    void chooseSiteFile();

    LDeviceSession& session_;
    LConnectionScan& scan_;
    PortProvider portProvider_;
    TfmProcess* process_ = nullptr;
    QString sitePath_;
    std::vector<SiteUnit> siteUnits_;
    int siteUnit_ = -1;  // the site unit being connected to

    QLabel* lblScan_ = nullptr;
    QLabel* lblDeviceID_ = nullptr;
    QLabel* lblHint_ = nullptr;  // each failed candidate with its cause
    QComboBox* cbCOM_ = nullptr;
    QProgressBar* pbScan_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QPushButton* btnId_ = nullptr;
    QPushButton* btnSite_ = nullptr;
    QTreeWidget* twSite_ = nullptr;
    QPushButton* btnSiteConnect_ = nullptr;
};

}  // namespace orv
