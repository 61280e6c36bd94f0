#pragma once
// One opened HID device, as the USB link uses it. Implemented over hidapi for real units and in
// memory for tests.

#include <cstddef>
#include <cstdint>

namespace orv {

class HidTransport {
  public:
    virtual ~HidTransport() = default;

    // Output report length in bytes, the report ID byte included.
    virtual std::size_t outputReportLength() const = 0;

    // Writes one output report, report[0] being the report ID. Called from one thread at a time.
    //   >= 0: the number of bytes written
    //   -1:   error (device gone or refused the report)
    virtual int write(const std::uint8_t* report, std::size_t length) = 0;

    // Waits up to timeoutMs for one input report and copies its data (without a report ID) into
    // buf, truncated to capacity. Called from one reader thread.
    //   > 0: the number of bytes copied
    //   0:   no report arrived within timeoutMs
    //   -1:  error; the device is gone
    virtual int read(std::uint8_t* buf, std::size_t capacity, int timeoutMs) = 0;
};

}  // namespace orv
