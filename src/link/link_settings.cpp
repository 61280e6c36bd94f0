/*
 * Turns text such as "0483:5750" into a vendor and product ID, or nothing when either half is
 * malformed.
 */
#include "link/link_settings.h"

#include <charconv>

namespace orv::linkset {

namespace {
std::optional<std::uint16_t> hexWord(std::string_view s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    std::uint16_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // from_chars stops at the first character that is no hex digit, so "0x48" ends at the x and is
    // refused.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<UsbId> parseUsbId(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto vid = hexWord(text.substr(0, colon));
    const auto pid = hexWord(text.substr(colon + 1));
    if (!vid || !pid) return std::nullopt;
    return UsbId{*vid, *pid};
}

}  // namespace orv::linkset
