#pragma once
// Names on the unit and in its files are 8-bit text in the code page a Chinese Windows PC writes
// (GBK, ASCII-compatible). Everything that shows or stores a name goes through here: the editor's
// pages and dialogs, its window and the command-line tool.

#include <QString>
#include <cstddef>
#include <string>

namespace orv {

// The text of stored name bytes (up to the first zero byte, if the caller cut there). Characters
// GBK cannot represent come out as U+FFFD; without a GBK codec the bytes are taken as Latin-1.
QString fromUnitText(const std::string& bytes);
std::string unitTextToUtf8(const std::string& bytes);
// The bytes of `text` in GBK, at most `maxBytes` of them. A character GBK cannot hold becomes
// "?"; a double-byte character that would not fit whole is left out, never cut in half.
std::string toUnitText(const QString& text, std::size_t maxBytes);
// What the unit will store and show for `text`: toUnitText read back.
inline QString unitShownText(const QString& text, std::size_t maxBytes) {
    return fromUnitText(toUnitText(text, maxBytes));
}

}  // namespace orv
