#pragma once
// Site files: the units of one installation, one a line, so that one command can reach them all.
//
//   # comment (a line of its own, or the rest of a line)
//   NAME tcp:HOST[:PORT] [id=N]      HOST an IPv4 address or [IPv6]
//   NAME serial:DEVICE [id=N]        units on one device share a bus, told apart by ID
//   NAME usb[:VVVV:PPPP] [id=N]      USB ID in hexadecimal
//   ... protect=FILE                 the unit's protection profile (relative to the site file)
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
    int id = 1;  // 1..254
    // The protection profile named on the line, as written; empty: the one the editor keeps.
    std::string protectFile;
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

// `fileBytes` as read: UTF-8 with or without a byte-order mark, or UTF-16. Error texts have
// their control bytes escaped (\x1B), so they may be printed as they are.
SiteFile parseSiteFile(std::string_view fileBytes);

// The link as a site file writes it: "tcp:127.0.0.1:9761", "tcp:[::1]", "serial:/dev/ttyS0".
std::string siteLinkText(const SiteUnit& unit);

// The last result of each unit of a site, kept beside the site file (SITE.last) so that the
// editor can show it: one line per unit, "NAME TIME RESULT CAUSE", TIME in ISO 8601 (UTC),
// RESULT one word ("ok", "failed", ...), CAUSE the rest of the line (may be empty).
struct SiteResult {
    std::string name, time, result, cause;
};

// Lines that do not hold at least a name, a time and a result are skipped; the last line of a
// name counts.
std::vector<SiteResult> parseSiteResults(std::string_view text);
std::string formatSiteResults(const std::vector<SiteResult>& results);
// `older` with each unit of `newer` replaced (names compared without case, as in site files)
// or added at the end.
std::vector<SiteResult> mergeSiteResults(std::vector<SiteResult> older,
                                         const std::vector<SiteResult>& newer);

}  // namespace orv
