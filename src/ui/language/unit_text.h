#pragma once
// Names as the unit stores them: bytes in GBK (the 8-bit code page of a Chinese Windows PC).

#include <QString>
#include <cstddef>
#include <string>

namespace orv {

// The text of stored name bytes (up to the first zero byte, if the caller cut there).
QString fromUnitText(const std::string& bytes);
// The bytes of `text` in GBK, at most `maxBytes` of them. A character GBK cannot hold becomes
// "?"; a double-byte character that would not fit whole is left out, never cut in half.
std::string toUnitText(const QString& text, std::size_t maxBytes);
// What the unit will store and show for `text`: toUnitText read back.
inline QString unitShownText(const QString& text, std::size_t maxBytes) {
    return fromUnitText(toUnitText(text, maxBytes));
}

}  // namespace orv
