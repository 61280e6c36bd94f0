#include "ui/dialogs/network_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/device_session.h"
#include "ui/dialogs/port_names.h"
#include "ui/dialogs/process_window.h"
#include "ui/language/language.h"

namespace orv {

namespace {
constexpr int kStepMs = 100;  // next step, link-broken state and the connect timers
constexpr int kUsbWatchdogMs = 6000, kNetWatchdogMs = 2000, kSerialWatchdogMs = 10000;

void oneShot(QTimer& timer, int ms) {
    timer.setSingleShot(true);
    timer.setInterval(ms);
}
}  // namespace

TfmNetwork::TfmNetwork(LDeviceSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      session_(session),
      portProvider_(&SystemPortNames) {
    setObjectName("fmNetwork");
    buildControls();
    for (QTimer* t :
         {&tmConnect_, &tmLinkBroken_, &tmRunComConnect_, &tmRunUsbConnect_, &tmRunNetConnect_})
        oneShot(*t, kStepMs);
    tmWatchDog_.setSingleShot(true);

    connect(&tmConnect_, &QTimer::timeout, this, &TfmNetwork::nextStep);
    connect(&tmWatchDog_, &QTimer::timeout, this, [this] { tmConnect_.start(); });
    connect(&tmLinkBroken_, &QTimer::timeout, this, [this] {
        setButtonsEnabled(true);
        lblScan_->setText(LookupText("SID_LINK_BROKEN"));
        lblDeviceID_->clear();
        showOpenFailure();
    });
    connect(&tmRunComConnect_, &QTimer::timeout, this,
            [this] { session_.ConnectSerial(scanPort_); });
    connect(&tmRunUsbConnect_, &QTimer::timeout, this, [this] { session_.ConnectUsb(); });
    connect(&tmRunNetConnect_, &QTimer::timeout, this, [this] { session_.ConnectNetUnit(); });

    connect(btnOK_, &QPushButton::clicked, this, &TfmNetwork::StartScan);
    connect(btnExit_, &QPushButton::clicked, this, [this] {
        Q_EMIT DemoChosen();
        reject();
    });
    connect(btnId_, &QPushButton::clicked, this, &TfmNetwork::SetupRequested);
}

void TfmNetwork::buildControls() {
    lblScan_ = new QLabel("No Device found.", this);
    lblScan_->setObjectName("lblScan");
    lblDeviceID_ = new QLabel("0/10", this);
    lblDeviceID_->setObjectName("lblDeviceID");
    lblHint_ = new QLabel(this);
    lblHint_->setObjectName("lblHint");
    lblHint_->setWordWrap(true);
    lblHint_->hide();
    cbCOM_ = new QComboBox(this);
    cbCOM_->setObjectName("cbCOM");
    cbCOM_->hide();
    pbScan_ = new QProgressBar(this);
    pbScan_->setObjectName("pbScan");
    pbScan_->setRange(0, 31);
    pbScan_->setTextVisible(false);
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName("btnOK");
    btnExit_ = new QPushButton(this);
    btnExit_->setObjectName("btnExit");
    btnId_ = new QPushButton(this);
    btnId_->setObjectName("btnId");
    for (QPushButton* b : {btnOK_, btnExit_, btnId_}) b->setAutoDefault(false);

    auto* status = new QHBoxLayout;
    status->addWidget(lblScan_, 1);
    status->addWidget(lblDeviceID_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnExit_);
    buttons->addWidget(btnId_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(lblHint_);
    layout->addWidget(pbScan_);
    layout->addWidget(cbCOM_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);
}

void TfmNetwork::setPortProvider(PortProvider provider) {
    portProvider_ = provider ? std::move(provider) : PortProvider(&SystemPortNames);
}

void TfmNetwork::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_CONNECT"));
    btnOK_->setText(LookupText("SID_START_SCAN"));
    btnExit_->setText(LookupText("SID_DEMO"));
    btnId_->setText(LookupText("SID_SET"));
    QDialog::showEvent(event);
}

void TfmNetwork::setButtonsEnabled(bool enabled) {
    for (QPushButton* b : {btnOK_, btnExit_, btnId_}) b->setEnabled(enabled);
}

bool TfmNetwork::Scanning() const {
    return !btnOK_->isEnabled();
}

void TfmNetwork::StartScan() {
    stopScanTimers();
    tmLinkBroken_.stop();
    lblHint_->hide();
    usbCandidates_ = 0;
    setButtonsEnabled(false);

    ports_ = SortPortNames(portProvider_());
    cbCOM_->clear();
    cbCOM_->addItems(ports_);
    if (!ports_.isEmpty()) cbCOM_->setCurrentIndex(0);

    first_ = session_.hidDevice()          ? First::Usb
             : session_.unitAddress() != 0 ? First::Net
                                           : First::None;
    if (first_ != First::None) usbCandidates_ = 1;

    if (first_ != First::None) {
        scanPosition_ = 1;
        showStep(LookupText(first_ == First::Usb ? "SID_SCAN_USB" : "SID_SCAN_NET"));
        tmWatchDog_.setInterval(first_ == First::Usb ? kUsbWatchdogMs : kNetWatchdogMs);
        (first_ == First::Usb ? tmRunUsbConnect_ : tmRunNetConnect_).start();
    } else if (ports_.isEmpty()) {
        scanPosition_ = 0;
        pbScan_->setValue(pbScan_->maximum());
        lblScan_->setText(LookupText("SID_NO_DEVICE"));
        lblDeviceID_->clear();
        tmConnect_.start();  // ends the scan at once, without a watchdog
        return;
    } else {
        scanPosition_ = 1;
        startPortStep(0);
    }
    tmWatchDog_.start();
}

void TfmNetwork::showStep(const QString& status) {
    const int count = CandidateCount();
    pbScan_->setRange(0, count);
    pbScan_->setValue(scanPosition_);
    lblDeviceID_->setText(QString("%1/%2").arg(scanPosition_).arg(count));
    lblScan_->setText(status);
}

void TfmNetwork::startPortStep(int portIndex) {
    const QString& port = ports_.at(portIndex);
    showStep(LookupText("SID_SCAN") + port + " ......");
    scanPort_ = port;
    tmWatchDog_.setInterval(kSerialWatchdogMs);
    tmRunComConnect_.start();
}

// The session has noted the result (it is what nextStep reads).
void TfmNetwork::ReportScanResult(bool) {
    tmConnect_.start();
}

void TfmNetwork::nextStep() {
    tmConnect_.stop();
    if (session_.unitFound()) {
        tmWatchDog_.stop();
        accept();
        return;
    }
    session_.Disconnect();  // only drops the candidate's link while no unit was found
    if (scanPosition_ >= CandidateCount()) {
        scanOver("SID_NO_DEVICE");
        return;
    }
    ++scanPosition_;
    const int portIndex = scanPosition_ - 1 - usbCandidates_;
    if (portIndex < 0 || portIndex >= ports_.size()) {
        scanOver("SID_NO_DEVICE");
        return;
    }
    startPortStep(portIndex);
    tmWatchDog_.start();
}

void TfmNetwork::scanOver(const char* statusKey) {
    // The watchdog of the last step must not start another step after the scan has ended.
    stopScanTimers();
    setButtonsEnabled(true);
    pbScan_->setValue(pbScan_->maximum());
    lblScan_->setText(LookupText(statusKey));
    lblDeviceID_->clear();
}

void TfmNetwork::stopScanTimers() {
    for (QTimer* t :
         {&tmConnect_, &tmWatchDog_, &tmRunComConnect_, &tmRunUsbConnect_, &tmRunNetConnect_})
        t->stop();
}

void TfmNetwork::ReportLinkBroken() {
    // A broken link ends the scan: a watchdog left running would go on to the next candidate
    // behind the link-broken state.
    stopScanTimers();
    tmLinkBroken_.start();
    if (process_ && process_->isVisible()) process_->ProgressClose();
}

void TfmNetwork::ShowLinkBroken() {
    pbScan_->setValue(0);
    setModal(true);
    show();
    raise();
}

void TfmNetwork::showOpenFailure() {
    const QString& failure = session_.serialOpenFailure();
    if (failure.isEmpty()) {
        lblHint_->hide();
        return;
    }
    // Serial ports belong to the dialout group; a refused open is nearly always that.
    lblHint_->setText(QStringLiteral("Cannot open %1.\nIf access was refused, add yourself to the "
                                     "\"dialout\" group (sudo adduser $USER dialout) and log in "
                                     "again.")
                          .arg(failure));
    lblHint_->show();
}

void TfmNetwork::ShowNetStatus(const QString& text) {
    lblScan_->setText(text);
}

}  // namespace orv
