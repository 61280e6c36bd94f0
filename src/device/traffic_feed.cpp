/*
 * Owns the traffic log and passes its line signal on as its own.
 */
#include "device/traffic_feed.h"

#include "link/traffic_log.h"

namespace orv {

TrafficFeed::TrafficFeed(QObject* parent) : QObject(parent), log_(std::make_unique<TrafficLog>()) {
    connect(log_.get(), &TrafficLog::line, this, &TrafficFeed::line);
}

// Defined here because unique_ptr needs the complete TrafficLog to delete it.
TrafficFeed::~TrafficFeed() = default;

void TrafficFeed::attach() {
    log_->attach();
}
void TrafficFeed::detach() {
    log_->detach();
}
bool TrafficFeed::attached() const {
    return log_->attached();
}

}  // namespace orv
