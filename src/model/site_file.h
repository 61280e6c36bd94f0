#pragma once
// Site files: the units of one installation, one a line, so that one command can reach them all.
//
//   # comment (a line of its own, or the rest of a line)
//   NAME tcp:HOST[:PORT] [id=N]      HOST an IPv4 address or [IPv6]
//   NAME serial:DEVICE [id=N]        units on one device share a bus, told apart by ID
//   NAME usb[:VVVV:PPPP] [id=N]      USB ID in hexadecimal
//
// Names are letters, digits, '_' and '-', and unique whatever their case: a name becomes a file
// name (NAME.unt, where a dot would start the extension) and part of an environment variable,
// and both may ignore case.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class SiteLinkKind { Tcp, Serial, Usb };

struct SiteUnit {
    std::string name;
    SiteLinkKind kind = SiteLinkKind::Tcp;
    std::string host;        // tcp: the address, without brackets
    std::uint16_t port = 0;  // tcp: 0 when the line gives none (the unit's usual port)
    std::string device;      // serial: the device path
    bool usbIdGiven = false;
    std::uint16_t usbVendor = 0, usbProduct = 0;
    int id = 1;    // 1..254
    int line = 0;  // where the unit was named
};

struct SiteError {
    int line = 0;
    std::string text;
};

struct SiteFile {
    std::vector<SiteUnit> units;
    std::vector<SiteError> errors;  // every bad line, in order; a file with any is refused
    bool ok() const { return errors.empty(); }
};

SiteFile parseSiteFile(std::string_view text);

// The link as a site file writes it: "tcp:127.0.0.1:9761", "tcp:[::1]", "serial:/dev/ttyS0".
std::string siteLinkText(const SiteUnit& unit);

}  // namespace orv
