#pragma once
// Runs one job per unit of a site, many at a time: each unit has its own device session, so
// units on different links work in parallel (at most `jobs` at once), while units that share a
// link (a serial bus, or one USB ID) take turns, lowest ID first, as a bus allows only one
// conversation at a time. The runner only schedules and times; what a job does is the caller's.
// A failing unit never stops the others: every unit gets a result.

#include <QElapsedTimer>
#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/site_file.h"

namespace orv {

struct FleetResult {
    enum class State { Waiting, Running, Done, Failed };
    State state = State::Waiting;
    double seconds = 0;
    std::string result;  // a word for the table: "ok", "failed", "differs", ...
    std::string cause;   // why it failed (or what differs), in plain words
};

// Units with the same key must not talk at the same time.
std::string fleetLinkKey(const SiteUnit& unit);

class FleetRunner : public QObject {
    Q_OBJECT
  public:
    // `startUnit(i)` begins the job of unit i; it answers later with unitDone(i, ...).
    FleetRunner(std::vector<SiteUnit> units, int jobs, std::function<void(std::size_t)> startUnit,
                QObject* parent = nullptr);

    void start();
    // The job of unit `index` has ended. `failed` counts it among the failures.
    void unitDone(std::size_t index, bool failed, std::string result, std::string cause);

    const std::vector<SiteUnit>& units() const { return units_; }
    const std::vector<FleetResult>& results() const { return results_; }
    int failures() const;

  Q_SIGNALS:
    void unitStarted(int index);
    void unitFinished(int index);
    void finished();

  private:
    void fill();
    void startNext(std::size_t lane);

    std::vector<SiteUnit> units_;
    int jobs_;
    std::function<void(std::size_t)> startUnit_;
    std::vector<FleetResult> results_;
    std::vector<QElapsedTimer> clocks_;
    // Per link key: its units in the order they run; lanes not yet begun wait in `waiting_`.
    std::vector<std::deque<std::size_t>> lanes_;
    std::vector<std::size_t> laneOf_;
    std::deque<std::size_t> waiting_;
    int running_ = 0;
    std::size_t done_ = 0;
};

}  // namespace orv
