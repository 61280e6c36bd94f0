#pragma once
// The HID transport over hidapi (hidraw backend), and the enumeration of the unit's devices.

#include <memory>
#include <string>
#include <vector>

#include "link/hid_transport.h"

struct hid_device_;

namespace orv {

class HidApiTransport : public HidTransport {
  public:
    // Opens the device at `path` (from enumerateHid); nullptr when it cannot be opened.
    static std::unique_ptr<HidApiTransport> open(const std::string& path);
    ~HidApiTransport() override;

    std::size_t outputReportLength() const override;
    int write(const std::uint8_t* report, std::size_t length) override;
    int read(std::uint8_t* buf, std::size_t capacity, int timeoutMs) override;

  private:
    explicit HidApiTransport(hid_device_* dev) : dev_(dev) {}
    hid_device_* dev_;
};

// Paths of the HID devices with the given vendor and product ID, in enumeration order.
std::vector<std::string> enumerateHid(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace orv
