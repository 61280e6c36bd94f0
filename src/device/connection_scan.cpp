#include "device/connection_scan.h"

#include <algorithm>
#include <utility>

#include "link/link_settings.h"

namespace orv {

QString linkTargetText(const LinkTarget& target) {
    switch (target.kind) {
        case LinkKindTag::Serial:
            return target.name;
        case LinkKindTag::Usb:
            return QStringLiteral("USB");
        case LinkKindTag::Net: {
            const QString host = target.name.contains(':') ? '[' + target.name + ']' : target.name;
            return QStringLiteral("IP %1:%2").arg(host).arg(target.port);
        }
        default:
            return {};
    }
}

LinkTarget siteLinkTarget(const SiteUnit& u) {
    switch (u.kind) {
        case SiteLinkKind::Tcp:
            return {LinkKindTag::Net, QString::fromStdString(u.host),
                    u.port ? u.port : linkset::kNetPort};
        case SiteLinkKind::Serial:
            return {LinkKindTag::Serial, QString::fromStdString(u.device), 0};
        case SiteLinkKind::Usb:
            break;
    }
    return {LinkKindTag::Usb, {}, 0};
}

LConnectionScan::LConnectionScan(LConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
    for (QTimer* t : {&tmConnect_, &tmRunConnect_, &tmLinkBroken_}) {
        t->setSingleShot(true);
        t->setInterval(kStepMs);
    }
    tmWatchDog_.setSingleShot(true);
    tmRetry_.setSingleShot(true);

    connect(&tmConnect_, &QTimer::timeout, this, &LConnectionScan::nextStep);
    connect(&tmWatchDog_, &QTimer::timeout, this, [this] {
        recordFailure({ConnectCause::NoAnswer, tmWatchDog_.interval(), {}});
        tmConnect_.start();
    });
    connect(&tmRunConnect_, &QTimer::timeout, this, &LConnectionScan::runConnect);
    connect(&tmLinkBroken_, &QTimer::timeout, this, &LConnectionScan::linkBroken);
    connect(&tmRetry_, &QTimer::timeout, this, [this] {
        // Each try names its own cause; the last one's is what the user sees at the end.
        failures_.clear();
        position_ = 1;
        startStep();
    });

    const LConnection& c = connection_;
    connect(&c, &LConnection::scanResultReported, this, &LConnectionScan::onScanResult);
    connect(&c, &LConnection::linkBrokenReported, this, &LConnectionScan::onLinkBroken);
    connect(&c, &LConnection::unitRestarting, this, &LConnectionScan::onUnitRestarting);
}

void LConnectionScan::setReconnect(int attempts, int gapMs) {
    reconnectAttempts_ = std::max(attempts, 0);
    reconnectGapMs_ = std::max(gapMs, 0);
    tmRetry_.setInterval(reconnectGapMs_);
}

void LConnectionScan::start(const QStringList& serialPorts) {
    std::vector<LinkTarget> candidates;
    if (connection_.hidDevice())
        candidates.push_back({LinkKindTag::Usb, {}, 0});
    else if (connection_.unitAddress() != 0)
        candidates.push_back(
            {LinkKindTag::Net, addressText(connection_.unitAddress()), linkset::kNetPort});
    firstCandidates_ = int(candidates.size());
    for (const QString& port : serialPorts) candidates.push_back({LinkKindTag::Serial, port, 0});
    begin(Purpose::Scan, std::move(candidates));
}

void LConnectionScan::connectTo(const LinkTarget& target) {
    firstCandidates_ = 0;
    begin(Purpose::Chosen, {target});
}

void LConnectionScan::stop() {
    stopTimers();
    tmLinkBroken_.stop();
    running_ = false;
}

void LConnectionScan::begin(Purpose purpose, std::vector<LinkTarget> candidates) {
    stop();
    failures_.clear();
    candidates_ = std::move(candidates);
    purpose_ = purpose;
    attempt_ = 0;
    running_ = true;
    if (candidates_.empty()) {
        position_ = 0;
        Q_EMIT candidateStarted(0, 0);
        tmConnect_.start();  // ends the scan at once, without a watchdog
        return;
    }
    position_ = 1;
    startStep();
}

void LConnectionScan::startStep() {
    stepFailed_ = false;
    Q_EMIT candidateStarted(position_, candidateCount());
    tmWatchDog_.setInterval(
        profileOf(candidates_.at(std::size_t(position_ - 1)).kind).scanWatchdogMs);
    tmRunConnect_.start();
    tmWatchDog_.start();
}

void LConnectionScan::runConnect() {
    if (position_ < 1 || position_ > candidateCount()) return;
    connection_.connectTo(candidates_[std::size_t(position_ - 1)]);
}

void LConnectionScan::recordFailure(ConnectFailure failure) {
    if (stepFailed_ || position_ < 1 || position_ > candidateCount()) return;
    stepFailed_ = true;
    if (failure.cause == ConnectCause::None) failure.cause = ConnectCause::NoAnswer;
    failures_.push_back({candidates_[std::size_t(position_ - 1)], std::move(failure)});
    Q_EMIT candidateFailed(failures_.back());
}

void LConnectionScan::onScanResult(bool found) {
    // Outside a scan (a command-line connect), and while waiting for a restarted unit, a result
    // belongs to no step.
    if (!running_ || tmRetry_.isActive()) return;
    if (!found) recordFailure(connection_.lastFailure());
    tmConnect_.start();
}

void LConnectionScan::nextStep() {
    tmConnect_.stop();
    if (connection_.unitFound()) {
        tmWatchDog_.stop();
        running_ = false;
        Q_EMIT found();
        return;
    }
    connection_.disconnect();  // only drops the candidate's link while no unit was found
    if (position_ >= candidateCount()) {
        finishFailed();
        return;
    }
    ++position_;
    startStep();
}

void LConnectionScan::finishFailed() {
    // The watchdog of the last step must not start another step after the scan has ended.
    stopTimers();
    if (purpose_ == Purpose::Reconnect && attempt_ < reconnectAttempts_) {
        ++attempt_;
        Q_EMIT reconnectWaiting(attempt_, reconnectAttempts_);
        tmRetry_.start();
        return;
    }
    running_ = false;
    Q_EMIT allFailed();
}

void LConnectionScan::onLinkBroken() {
    const ConnectFailure& last = connection_.lastFailure();
    if (running_ && !tmRetry_.isActive()) {
        // A port that did not open, or a unit lost between its identify and its version.
        recordFailure(last);
        // A restarting unit's port may not be back yet: that is one failed try, not the end.
        if (purpose_ == Purpose::Reconnect) {
            finishFailed();
            return;
        }
    } else if (!running_) {
        // A link lost on line: its own cause replaces whatever an earlier scan found.
        failures_.clear();
        if (last.cause != ConnectCause::None) failures_.push_back({connection_.lastTarget(), last});
    }
    // A broken link ends the scan: a watchdog left running would go on to the next candidate
    // behind the link-broken state.
    stopTimers();
    running_ = false;
    tmLinkBroken_.start();
}

void LConnectionScan::onUnitRestarting() {
    const LinkTarget target = connection_.lastTarget();
    if (reconnectAttempts_ <= 0 || target.kind == LinkKindTag::None) return;
    stop();
    failures_.clear();
    candidates_ = {target};
    firstCandidates_ = 0;
    purpose_ = Purpose::Reconnect;
    running_ = true;
    position_ = 0;
    attempt_ = 1;
    Q_EMIT reconnectWaiting(attempt_, reconnectAttempts_);
    tmRetry_.start();
}

void LConnectionScan::stopTimers() {
    for (QTimer* t : {&tmConnect_, &tmWatchDog_, &tmRunConnect_, &tmRetry_}) t->stop();
}

}  // namespace orv
