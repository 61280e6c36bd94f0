#pragma once
// An in-memory HID device: output reports are recorded, input reports are pushed in by the test,
// and the device can be unplugged. Thread-safe.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "link/hid_transport.h"
#include "protocol/frame.h"

namespace orv {

class MemoryHidTransport : public HidTransport {
  public:
    explicit MemoryHidTransport(std::size_t reportLength = 65) : reportLength_(reportLength) {}

    std::size_t outputReportLength() const override { return reportLength_; }
    int write(const std::uint8_t* report, std::size_t length) override;
    int read(std::uint8_t* buf, std::size_t capacity, int timeoutMs) override;

    // Test side.
    void pushInputReport(const Bytes& data);
    void unplug();
    std::vector<Bytes> writtenReports() const;
    // Waits (up to timeoutMs) until at least `count` reports were written.
    bool waitForWrites(std::size_t count, int timeoutMs) const;

  private:
    const std::size_t reportLength_;
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::deque<Bytes> input_;
    std::vector<Bytes> written_;
    bool unplugged_ = false;
};

}  // namespace orv
