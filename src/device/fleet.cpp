#include "device/fleet.h"

#include <QTimer>
#include <algorithm>
#include <map>

namespace orv {

// Units whose links read the same share the link: one serial device is a bus, one USB ID one
// device (without an ID the editor's usual one), and a network unit serves one editor at a time,
// so two lines naming the same address and port take turns as well.
std::string fleetLinkKey(const SiteUnit& u) {
    return siteLinkText(u);
}

FleetRunner::FleetRunner(std::vector<SiteUnit> units, int jobs,
                         std::function<void(std::size_t)> startUnit, QObject* parent)
    : QObject(parent),
      units_(std::move(units)),
      jobs_(std::max(1, jobs)),
      startUnit_(std::move(startUnit)),
      results_(units_.size()),
      clocks_(units_.size()),
      laneOf_(units_.size()) {
    std::map<std::string, std::size_t> byKey;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const auto [it, added] = byKey.emplace(fleetLinkKey(units_[i]), lanes_.size());
        if (added) lanes_.emplace_back();
        lanes_[it->second].push_back(i);
        laneOf_[i] = it->second;
    }
    for (std::size_t l = 0; l < lanes_.size(); ++l) {
        std::stable_sort(lanes_[l].begin(), lanes_[l].end(), [this](std::size_t a, std::size_t b) {
            return units_[a].id < units_[b].id;
        });
        waiting_.push_back(l);
    }
}

void FleetRunner::start() {
    if (units_.empty()) {
        QTimer::singleShot(0, this, &FleetRunner::finished);
        return;
    }
    fill();
}

void FleetRunner::fill() {
    while (running_ < jobs_ && !waiting_.empty()) {
        const std::size_t lane = waiting_.front();
        waiting_.pop_front();
        ++running_;
        startNext(lane);
    }
}

void FleetRunner::startNext(std::size_t lane) {
    const std::size_t i = lanes_[lane].front();
    lanes_[lane].pop_front();
    results_[i].state = FleetResult::State::Running;
    clocks_[i].start();
    Q_EMIT unitStarted(int(i));
    startUnit_(i);
}

void FleetRunner::unitDone(std::size_t index, bool failed, std::string result, std::string cause) {
    if (index >= results_.size()) return;
    FleetResult& r = results_[index];
    if (r.state != FleetResult::State::Running) return;
    r.state = failed ? FleetResult::State::Failed : FleetResult::State::Done;
    r.seconds = double(clocks_[index].nsecsElapsed()) / 1e9;
    r.result = std::move(result);
    r.cause = std::move(cause);
    ++done_;
    Q_EMIT unitFinished(int(index));
    // Not from inside the job's own callback: the next unit of the lane may share its port.
    const std::size_t lane = laneOf_[index];
    QTimer::singleShot(0, this, [this, lane] {
        if (!lanes_[lane].empty()) {
            startNext(lane);
            return;
        }
        --running_;
        fill();
        // Several lanes may end in one turn of the loop: the last of them ends the run.
        if (running_ == 0 && done_ == units_.size()) Q_EMIT finished();
    });
}

int FleetRunner::failures() const {
    return int(std::count_if(results_.begin(), results_.end(), [](const FleetResult& r) {
        return r.state == FleetResult::State::Failed;
    }));
}

}  // namespace orv
