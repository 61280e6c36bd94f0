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

// Received bytes waiting for the worker: a peer that sends faster than the worker takes them (a
// flood) has what is over this dropped and counted, so the receive side's memory stays bounded.
constexpr std::size_t kReceiveBacklogBytes = 256 * 1024;
// Packets passed over since the request in flight was last answered: the first few each reach the
// owner and the log; beyond that they are only counted, and this many in all end the link (the
// peer floods it with frames nobody asked for).
constexpr int kReportedPassedOver = 32;
constexpr int kFloodPackets = 2000;

struct UsbId {
    std::uint16_t vendorId = kUsbVendorId;
    std::uint16_t productId = kUsbProductId;
};

// "VVVV:PPPP" in hexadecimal (1 to 4 digits each); nothing when the text is not that.
std::optional<UsbId> parseUsbId(std::string_view text);

}  // namespace orv::linkset
