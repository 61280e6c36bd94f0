/*
 * Finds and connects a unit, either by scanning the ports or by picking a unit from a site file,
 * and shows how the attempt goes. The work is done by the session's LConnectionScan; this dialog
 * starts it and turns its signals into status text, progress and a list of causes. Buttons are
 * disabled when a candidate starts and enabled again when the attempt fails or the link breaks.
 * For a site unit, siteUnit_ remembers the row being tried until keepSiteResult has written the
 * outcome to the results and redrawn the list.
 */
#include "ui/dialogs/network_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "device/device_session.h"
#include "device/site_results.h"
#include "ui/dialogs/port_names.h"
#include "ui/dialogs/process_window.h"
#include "ui/language/language.h"
#include "ui/language/language_table.h"

namespace orv {

namespace {
// A restarting unit is given about fifteen seconds to come back.
constexpr int kReconnectAttempts = 10, kReconnectGapMs = 1500;
// A site file is a short text; anything larger is not one.
constexpr qint64 kMaxSiteFileBytes = 1 << 20;

// Has the same form as LookupText, so candidateFailureText can produce a cause in English whatever
// language the user has chosen.
QString englishText(const QString& key) {
    return EnglishTable().lookup(key);
}
}  // namespace

// Gives one line made of the target, a colon and the cause. The caller passes the lookup, so the
// same code serves the hint in the user's language and the English text kept with the site
// results.
QString candidateFailureText(const CandidateFailure& f, int unitId,
                             const std::function<QString(const QString&)>& lookup) {
    const ConnectFailure& c = f.failure;
    QString cause;
    switch (c.cause) {
        case ConnectCause::OpenFailed:
            cause = lookup(QStringLiteral("SID_CAUSE_OPEN_FAILED"));
            if (!c.detail.isEmpty()) cause += QStringLiteral(" (%1)").arg(c.detail);
            break;
        case ConnectCause::Refused:
            cause = lookup(QStringLiteral("SID_CAUSE_REFUSED"));
            break;
        case ConnectCause::NetError:
            cause = lookup(QStringLiteral("SID_CAUSE_NET_ERROR")).arg(c.value);
            break;
        case ConnectCause::Closed:
            cause = lookup(QStringLiteral("SID_CAUSE_CLOSED"));
            break;
        case ConnectCause::PortFailed:
            cause = lookup(QStringLiteral("SID_CAUSE_PORT_FAILED"));
            break;
        case ConnectCause::OtherUnit:
            // Each arg fills the lowest-numbered place marker left, so the reported value goes in
            // first and the wanted unit's number second.
            cause = lookup(QStringLiteral("SID_CAUSE_OTHER_UNIT")).arg(c.value).arg(unitId);
            break;
        case ConnectCause::Unreadable:
            cause = lookup(QStringLiteral("SID_CAUSE_UNREADABLE"));
            break;
        case ConnectCause::Unplugged:
            cause = lookup(QStringLiteral("SID_CAUSE_UNPLUGGED"));
            break;
        // A failure without a recorded cause is worded like a unit that did not answer.
        case ConnectCause::None:
        case ConnectCause::NoAnswer:
            cause = lookup(QStringLiteral("SID_CAUSE_NO_ANSWER")).arg(unitId);
            break;
    }
    return linkTargetText(f.target) + QStringLiteral(": ") + cause;
}

TfmNetwork::TfmNetwork(LDeviceSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      session_(session),
      scan_(session.scan()),
      portProvider_(&SystemPortNames) {
    setObjectName("fmNetwork");
    buildControls();
    // The editor follows a unit that restarts after a download, instead of staying off line.
    scan_.setReconnect(kReconnectAttempts, kReconnectGapMs);

    connect(&scan_, &LConnectionScan::candidateStarted, this, &TfmNetwork::onCandidateStarted);
    connect(&scan_, &LConnectionScan::candidateFailed, this, &TfmNetwork::showFailures);
    connect(&scan_, &LConnectionScan::found, this, &TfmNetwork::onFound);
    connect(&scan_, &LConnectionScan::allFailed, this, &TfmNetwork::onAllFailed);
    connect(&scan_, &LConnectionScan::linkBroken, this, &TfmNetwork::onLinkBroken);
    connect(&scan_, &LConnectionScan::reconnectWaiting, this, &TfmNetwork::onReconnectWaiting);

    connect(btnOK_, &QPushButton::clicked, this, &TfmNetwork::StartScan);
    // This button leaves for the demo: listeners of DemoChosen are told before the dialog is
    // rejected.
    connect(btnExit_, &QPushButton::clicked, this, [this] {
        Q_EMIT DemoChosen();
        reject();
    });
    connect(btnId_, &QPushButton::clicked, this, &TfmNetwork::SetupRequested);
    connect(btnSite_, &QPushButton::clicked, this, &TfmNetwork::chooseSiteFile);
    connect(btnSiteConnect_, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = twSite_->currentItem())
            ConnectSiteUnit(twSite_->indexOfTopLevelItem(item));
    });
    // The list stays usable while a scan runs, so an activated row may arrive at that time;
    // ConnectSiteUnit turns it away.
    connect(twSite_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ConnectSiteUnit(twSite_->indexOfTopLevelItem(item)); });
    connect(twSite_, &QTreeWidget::currentItemChanged, this,
            [this] { btnSiteConnect_->setEnabled(btnOK_->isEnabled() && twSite_->currentItem()); });
}

void TfmNetwork::buildControls() {
    lblScan_ = new QLabel("No Device found.", this);
    lblScan_->setObjectName("lblScan");
    lblDeviceID_ = new QLabel("0/10", this);
    lblDeviceID_->setObjectName("lblDeviceID");
    lblHint_ = new QLabel(this);
    lblHint_->setObjectName("lblHint");
    lblHint_->setWordWrap(true);
    lblHint_->setTextFormat(Qt::PlainText);
    lblHint_->hide();
    cbCOM_ = new QComboBox(this);
    cbCOM_->setObjectName("cbCOM");
    cbCOM_->hide();
    pbScan_ = new QProgressBar(this);
    pbScan_->setObjectName("pbScan");
    // A placeholder range; onCandidateStarted sets the real one from the number of candidates.
    pbScan_->setRange(0, 31);
    pbScan_->setTextVisible(false);
    btnOK_ = new QPushButton(this);
    btnOK_->setObjectName("btnOK");
    btnExit_ = new QPushButton(this);
    btnExit_->setObjectName("btnExit");
    btnId_ = new QPushButton(this);
    btnId_->setObjectName("btnId");
    btnSite_ = new QPushButton(this);
    btnSite_->setObjectName("btnSite");
    twSite_ = new QTreeWidget(this);
    twSite_->setObjectName("twSite");
    twSite_->setColumnCount(3);
    twSite_->setRootIsDecorated(false);
    twSite_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    twSite_->setMinimumHeight(140);
    twSite_->hide();
    btnSiteConnect_ = new QPushButton(this);
    btnSiteConnect_->setObjectName("btnSiteConnect");
    btnSiteConnect_->setEnabled(false);
    btnSiteConnect_->hide();
    for (QPushButton* b : {btnOK_, btnExit_, btnId_, btnSite_, btnSiteConnect_})
        b->setAutoDefault(false);

    auto* status = new QHBoxLayout;
    status->addWidget(lblScan_, 1);
    status->addWidget(lblDeviceID_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnExit_);
    buttons->addWidget(btnId_);
    buttons->addWidget(btnSite_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(lblHint_);
    layout->addWidget(pbScan_);
    layout->addWidget(cbCOM_);
    layout->addLayout(buttons);
    layout->addWidget(twSite_);
    layout->addWidget(btnSiteConnect_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);
}

void TfmNetwork::setPortProvider(PortProvider provider) {
    // An empty provider brings back the system's ports, so StartScan can call portProvider_
    // without a test.
    portProvider_ = provider ? std::move(provider) : PortProvider(&SystemPortNames);
}

void TfmNetwork::showEvent(QShowEvent* event) {
    retranslate();
    QDialog::showEvent(event);
}

void TfmNetwork::retranslate() {
    setWindowTitle(LookupText("SID_CONNECT"));
    btnOK_->setText(LookupText("SID_START_SCAN"));
    btnExit_->setText(LookupText("SID_DEMO"));
    btnId_->setText(LookupText("SID_SET"));
    btnSite_->setText(LookupText("SID_OPEN_SITE"));
    btnSiteConnect_->setText(LookupText("SID_SITE_CONNECT"));
    twSite_->setHeaderLabels(
        {LookupText("SID_SITE_UNIT"), LookupText("SID_SITE_LINK"), LookupText("SID_SITE_LAST")});
    // The rows contain looked-up words too, so a loaded site is rebuilt in the current language.
    if (!siteUnits_.empty()) showSite();
}

void TfmNetwork::setButtonsEnabled(bool enabled) {
    for (QPushButton* b : {btnOK_, btnExit_, btnId_, btnSite_}) b->setEnabled(enabled);
    // Connecting needs a selected row as well, so enabling the other buttons is not enough for
    // this one.
    btnSiteConnect_->setEnabled(enabled && twSite_->currentItem());
}

bool TfmNetwork::Scanning() const {
    // There is no separate flag: the start button's enabled state is the answer, so code that
    // changes it through setButtonsEnabled changes this result too.
    return !btnOK_->isEnabled();
}

void TfmNetwork::StartScan() {
    // A port scan belongs to no site row; without this, its outcome could be recorded for a unit
    // picked earlier.
    siteUnit_ = -1;
    const QStringList ports = SortPortNames(portProvider_());
    cbCOM_->clear();
    cbCOM_->addItems(ports);
    if (!ports.isEmpty()) cbCOM_->setCurrentIndex(0);
    scan_.start(ports);
}

// Positions count from 1. With no candidates at all the count is 0, and the method must return
// before it looks up a target, since position - 1 would not be a valid index.
void TfmNetwork::onCandidateStarted(int position, int count) {
    setButtonsEnabled(false);
    // A new scan, or a new try after a restart, replaces the causes shown before.
    if (position <= 1) lblHint_->hide();
    if (count == 0) {
        pbScan_->setValue(pbScan_->maximum());
        lblScan_->setText(LookupText("SID_NO_DEVICE"));
        lblDeviceID_->clear();
        return;
    }
    pbScan_->setRange(0, count);
    pbScan_->setValue(position);
    const LinkTarget& target = scan_.candidates().at(std::size_t(position - 1));
    // A reconnect keeps trying the known unit, so the label counts attempts, such as 3/10, instead
    // of the position among the candidates.
    if (scan_.purpose() == LConnectionScan::Purpose::Reconnect) {
        lblDeviceID_->setText(QString("%1/%2").arg(scan_.attempt()).arg(scan_.attempts()));
        lblScan_->setText(LookupText("SID_RECONNECT_WAIT")
                              .arg(linkTargetText(target))
                              .arg(scan_.attempt())
                              .arg(scan_.attempts()));
        return;
    }
    lblDeviceID_->setText(QString("%1/%2").arg(position).arg(count));
    switch (target.kind) {
        case LinkKindTag::Usb:
            lblScan_->setText(LookupText("SID_SCAN_USB"));
            break;
        case LinkKindTag::Net:
            // A port scan shows a general network text, while a connection to one chosen target
            // names that target.
            lblScan_->setText(scan_.purpose() == LConnectionScan::Purpose::Scan
                                  ? LookupText("SID_SCAN_NET")
                                  : LookupText("SID_SCAN") + linkTargetText(target) + " ......");
            break;
        default:
            lblScan_->setText(LookupText("SID_SCAN") + target.name + " ......");
            break;
    }
}

void TfmNetwork::onFound() {
    // A unit of the wrong type or version answers too, and is refused.
    keepSiteResult(session_.online());
    accept();
}

void TfmNetwork::showOver(const QString& status) {
    // Shared end of a failed attempt: the buttons come back, the bar is filled to show that the
    // search is over, and the causes are listed.
    setButtonsEnabled(true);
    pbScan_->setValue(pbScan_->maximum());
    lblScan_->setText(status);
    lblDeviceID_->clear();
    showFailures();
}

void TfmNetwork::onAllFailed() {
    // Recorded first, while the failures of this attempt are at hand; it does nothing when no site
    // unit was being tried.
    keepSiteResult(false);
    if (scan_.purpose() == LConnectionScan::Purpose::Reconnect) {
        showOver(LookupText("SID_RECONNECT_FAILED"));
        // The dialog closed when the unit was first found, so a failed reconnect has to bring it
        // back to be seen.
        if (!isVisible()) open();
        return;
    }
    showOver(LookupText("SID_NO_DEVICE"));
}

void TfmNetwork::onLinkBroken() {
    keepSiteResult(false);
    setButtonsEnabled(true);
    lblScan_->setText(LookupText("SID_LINK_BROKEN"));
    lblDeviceID_->clear();
    showFailures();
}

void TfmNetwork::onReconnectWaiting(int attempt, int attempts) {
    setButtonsEnabled(false);
    lblDeviceID_->setText(QString("%1/%2").arg(attempt).arg(attempts));
    // A reconnect has its unit as the first candidate; the list must not be empty here.
    const LinkTarget& target = scan_.candidates().front();
    lblScan_->setText(
        LookupText("SID_RECONNECT_WAIT").arg(linkTargetText(target)).arg(attempt).arg(attempts));
    showFailures();
    // The user sees why the editor is off line and that it comes back by itself.
    if (!isVisible()) open();
}

// Rebuilds the hint from the scan's whole failure list each time, so repeated calls do not add
// lines twice. With no failures the label is hidden and takes no space.
void TfmNetwork::showFailures() {
    QStringList lines;
    bool serialRefused = false;
    for (const CandidateFailure& f : scan_.failures()) {
        lines << candidateFailureText(f, session_.unitId(), &LookupText);
        serialRefused |=
            f.target.kind == LinkKindTag::Serial && f.failure.cause == ConnectCause::OpenFailed;
    }
    // Serial ports belong to the dialout group; a refused open is nearly always that.
    if (serialRefused) lines << LookupText("SID_CAUSE_DIALOUT");
    lblHint_->setText(lines.join('\n'));
    lblHint_->setVisible(!lines.isEmpty());
}

void TfmNetwork::ReportLinkBroken() {
    // Closes a progress window that is still up; process_ may be unset.
    if (process_ && process_->isVisible()) process_->ProgressClose();
}

void TfmNetwork::ShowLinkBroken() {
    pbScan_->setValue(0);
    setModal(true);
    // show returns at once, unlike exec, so the caller goes on while the modal dialog is up.
    show();
    raise();
}

void TfmNetwork::ShowNetStatus(const QString& text) {
    lblScan_->setText(text);
}

// ---------------------------------------------------------------- site

void TfmNetwork::chooseSiteFile() {
    auto* dialog = new QFileDialog(this, LookupText("SID_OPEN_SITE"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The choice arrives later through this signal, because open does not wait; a cancelled file
    // dialog emits nothing and the current site stays.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { OpenSite(path); });
    dialog->open();
}

bool TfmNetwork::OpenSite(const QString& path) {
    QFile file(path);
    SiteFile site;
    if (!file.open(QIODevice::ReadOnly)) {
        site.errors.push_back({0, file.errorString().toStdString()});
    } else if (file.size() > kMaxSiteFileBytes) {
        site.errors.push_back({0, "too large for a site file"});
    } else {
        const QByteArray text = file.readAll();
        site = parseSiteFile(std::string_view(text.constData(), std::size_t(text.size())));
        if (site.ok() && site.units.empty()) site.errors.push_back({0, "no units"});
    }
    if (!site.ok()) {
        const SiteError& error = site.errors.front();
        lblScan_->setText(
            LookupText("SID_SITE_ERROR").arg(error.line).arg(QString::fromStdString(error.text)));
        lblHint_->hide();
        return false;
    }
    sitePath_ = path;
    siteUnits_ = site.units;
    // Emptied before showSite, which otherwise would carry the selected row number of the old site
    // over to the new one.
    twSite_->clear();
    showSite();
    return true;
}

void TfmNetwork::showSite() {
    // Read again on each call, so a result just recorded by keepSiteResult shows up.
    const std::vector<SiteResult> results = readSiteResults(sitePath_.toStdString());
    // Rebuilding deletes the items, so the selection is kept as a row number; with nothing
    // selected the first row is taken.
    const int current =
        twSite_->currentItem() ? twSite_->indexOfTopLevelItem(twSite_->currentItem()) : 0;
    twSite_->clear();
    for (const SiteUnit& u : siteUnits_) {
        QString last = LookupText("SID_SITE_NOT_TRIED");
        // The loop runs on after a match, so the last entry with the unit's name wins. Names are
        // compared without regard to case.
        for (const SiteResult& r : results) {
            if (QString::fromStdString(r.name).compare(QString::fromStdString(u.name),
                                                       Qt::CaseInsensitive) != 0)
                continue;
            // The file keeps "ok" and "failed" for the command line too; shown in the language.
            const QString result = r.result == "ok"       ? LookupText("SID_SITE_OK")
                                   : r.result == "failed" ? LookupText("SID_SITE_FAILED")
                                                          : QString::fromStdString(r.result);
            last = result + QLatin1Char(' ') + QString::fromStdString(r.time);
            if (!r.cause.empty()) last += QStringLiteral(": ") + QString::fromStdString(r.cause);
        }
        std::string link = siteLinkText(u);
        // Id 1 is left out as the plain case; a unit with id 3 gets " id=3" after its link.
        if (u.id != 1) link += " id=" + std::to_string(u.id);
        // The tree given as parent takes the new item as its last row and owns it, which keeps
        // rows and siteUnits_ in the same order.
        new QTreeWidgetItem(twSite_,
                            {QString::fromStdString(u.name), QString::fromStdString(link), last});
    }
    twSite_->setCurrentItem(twSite_->topLevelItem(current));
    twSite_->show();
    btnSiteConnect_->show();
    btnSiteConnect_->setEnabled(btnOK_->isEnabled() && twSite_->currentItem());
}

void TfmNetwork::ConnectSiteUnit(int index) {
    // An index of -1, which the tree returns for an unknown item, ends here, as does a request
    // made while a scan is running.
    if (index < 0 || std::size_t(index) >= siteUnits_.size() || scan_.running()) return;
    const SiteUnit& u = siteUnits_[std::size_t(index)];
    // Another unit is chosen: the one on line (if any) is left first, as the link button does.
    if (session_.link()) session_.Disconnect();
    session_.SetUnitId(u.id);
    // Set before connectTo, so that signals from the scan, even ones emitted during the call, find
    // the row they belong to.
    siteUnit_ = index;
    scan_.connectTo(siteLinkTarget(u));
}

void TfmNetwork::keepSiteResult(bool ok) {
    if (siteUnit_ < 0 || std::size_t(siteUnit_) >= siteUnits_.size()) return;
    const SiteUnit& u = siteUnits_[std::size_t(siteUnit_)];
    // Cleared so that one attempt gives one record: a link that breaks later finds no row and
    // leaves the result as it is.
    siteUnit_ = -1;
    std::string cause;
    // A version text without a unit on line means that the unit answered but was refused, which
    // says more than the scan's failures. Otherwise the last failure is taken, and the cause stays
    // empty when there is none.
    if (!ok && !session_.versionText().empty())
        cause = "the unit's type or version was refused (" + session_.versionText() + ")";
    else if (!ok && !scan_.failures().empty())
        cause = candidateFailureText(scan_.failures().back(), session_.unitId(), &englishText)
                    .toStdString();
    recordSiteResults(sitePath_.toStdString(),
                      {{u.name, siteResultTime(), ok ? "ok" : "failed", cause}});
    // Comes after the write, because the list is filled from the stored results.
    showSite();
}

}  // namespace orv
