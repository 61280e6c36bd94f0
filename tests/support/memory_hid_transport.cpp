/*
 * Records what the link writes and hands out what the test pushes, oldest first, with both lists
 * under one mutex. Each change wakes the condition variable on which read() and waitForWrites()
 * sleep. After unplug(), reads and writes return -1.
 */
#include "support/memory_hid_transport.h"

#include <algorithm>
#include <chrono>

namespace orv {

int MemoryHidTransport::write(const std::uint8_t* report, std::size_t length) {
    std::lock_guard l(m_);
    if (unplugged_) return -1;
    written_.emplace_back(report, report + length);
    cv_.notify_all();
    return int(length);
}

int MemoryHidTransport::read(std::uint8_t* buf, std::size_t capacity, int timeoutMs) {
    std::unique_lock l(m_);
    cv_.wait_for(l, std::chrono::milliseconds(timeoutMs),
                 [this] { return unplugged_ || !input_.empty(); });
    // Tested before the queue, so reports still waiting at the unplugging are not delivered. A
    // plain timeout gives 0 instead.
    if (unplugged_) return -1;
    if (input_.empty()) return 0;
    const Bytes report = std::move(input_.front());
    input_.pop_front();
    // A report longer than the buffer is cut and its tail is lost.
    const std::size_t n = std::min(capacity, report.size());
    std::copy_n(report.begin(), n, buf);
    return int(n);
}

void MemoryHidTransport::pushInputReport(const Bytes& data) {
    std::lock_guard l(m_);
    input_.push_back(data);
    cv_.notify_all();
}

void MemoryHidTransport::unplug() {
    std::lock_guard l(m_);
    unplugged_ = true;
    cv_.notify_all();
}

std::vector<Bytes> MemoryHidTransport::writtenReports() const {
    std::lock_guard l(m_);
    return written_;
}

bool MemoryHidTransport::waitForWrites(std::size_t count, int timeoutMs) const {
    std::unique_lock l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs),
                        [&] { return written_.size() >= count; });
}

}  // namespace orv
