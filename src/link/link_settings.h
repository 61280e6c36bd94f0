#pragma once
// Built-in settings of the links.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv::linkset {

constexpr std::int32_t kSerialBaud = 115200;
constexpr std::int32_t kMinBaud = 1200, kMaxBaud = 128000;

// The unit's USB HID identity; overridable with --usb-id VVVV:PPPP.
constexpr std::uint16_t kUsbVendorId = 0x0483;
constexpr std::uint16_t kUsbProductId = 0x5750;
// Output report length in bytes, report ID included, used when the device cannot tell it.
constexpr std::size_t kUsbOutputReportLength = 65;
constexpr int kUsbEnumerateMs = 1000;  // how often arrival and removal are looked for

constexpr std::uint16_t kNetPort = 9761;
constexpr std::size_t kNetReadBlock = 100;  // bytes taken from the socket per read
constexpr std::size_t kNetShortRead = 5;    // a read this short asks for the last packet again

struct UsbId {
    std::uint16_t vendorId = kUsbVendorId;
    std::uint16_t productId = kUsbProductId;
};

// "VVVV:PPPP" in hexadecimal (1 to 4 digits each); nothing when the text is not that.
std::optional<UsbId> parseUsbId(std::string_view text);

}  // namespace orv::linkset
