#pragma once
// LConnectionScan: looks for the unit. A scan tries one candidate after the other, each under a
// watchdog, until a unit answers with its version or the candidates run out: the USB unit when
// one is plugged in, else the network unit when an address is configured, then every serial
// port in the order given. The same steps connect to one chosen link (a unit of a site file), and,
// after a whole-unit download, to the link the unit restarted on, a few times until it answers.
// It drives the session's connect procedures and reports each step and each failure with its
// cause; the connection dialog only shows them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "device/connection.h"
#include "model/site_file.h"

namespace orv {

// A candidate that failed, and why.
struct CandidateFailure {
    LinkTarget target;
    ConnectFailure failure;
};

// How the scan names a link: the port, "USB", or "IP host:port".
QString linkTargetText(const LinkTarget& target);

// The link of a unit of a site file (a network unit without a port: the unit's usual port).
LinkTarget siteLinkTarget(const SiteUnit& unit);

class LConnectionScan : public QObject {
    Q_OBJECT
  public:
    // The pause before the next step, and before a candidate's connect procedure runs.
    static constexpr int kStepMs = 100;

    enum class Purpose { Scan, Chosen, Reconnect };

    explicit LConnectionScan(LConnection& connection, QObject* parent = nullptr);

    // A scan over `serialPorts` (in the order to try them), behind the USB unit when one is
    // plugged in, else behind the network unit when an address is configured.
    void start(const QStringList& serialPorts);
    // One candidate: the link of a chosen unit (the unit ID is the caller's to set).
    void connectTo(const LinkTarget& target);
    // After a whole-unit download the unit restarts: try its link again `attempts` times,
    // `gapMs` apart (the first try after one gap). 0 attempts: stay off line.
    void setReconnect(int attempts, int gapMs);
    // Ends whatever runs, without a report.
    void stop();

    bool running() const { return running_; }
    Purpose purpose() const { return purpose_; }
    // 1-based position of the candidate being tried (0 before the first).
    int position() const { return position_; }
    int candidateCount() const { return int(candidates_.size()); }
    // 1 when the USB or the network unit leads the candidates, else 0.
    int firstCandidates() const { return firstCandidates_; }
    const std::vector<LinkTarget>& candidates() const { return candidates_; }
    // Reconnect: the try under way and the number allowed.
    int attempt() const { return attempt_; }
    int attempts() const { return reconnectAttempts_; }
    // The candidates that failed since the scan started, in order; after a link failure outside a
    // scan, that failure alone.
    const std::vector<CandidateFailure>& failures() const { return failures_; }

  Q_SIGNALS:
    // Candidate `position` of `count` is being tried; position 0 of 0: there is none.
    void candidateStarted(int position, int count);
    void candidateFailed(const orv::CandidateFailure& failure);
    // A unit answered with its version.
    void found();
    // Every candidate failed (a reconnect: every try).
    void allFailed();
    // The scan ended because a serial port did not open, or an open link broke.
    void linkBroken();
    // The unit restarts after a download: the scan waits, then tries its link again.
    void reconnectWaiting(int attempt, int attempts);

  private:
    void onScanResult(bool found);
    void onLinkBroken();
    void onUnitRestarting();
    void begin(Purpose purpose, std::vector<LinkTarget> candidates);
    void startStep();
    void runConnect();
    void nextStep();
    void recordFailure(ConnectFailure failure);
    void finishFailed();
    void stopTimers();

    LConnection& connection_;
    std::vector<LinkTarget> candidates_;
    std::vector<CandidateFailure> failures_;
    Purpose purpose_ = Purpose::Scan;
    bool running_ = false;
    bool stepFailed_ = false;  // the current candidate's failure is recorded already
    int position_ = 0;
    int firstCandidates_ = 0;
    int attempt_ = 0;
    int reconnectAttempts_ = 0;
    int reconnectGapMs_ = 0;
    QTimer tmConnect_, tmWatchDog_, tmRunConnect_, tmLinkBroken_, tmRetry_;
};

}  // namespace orv
