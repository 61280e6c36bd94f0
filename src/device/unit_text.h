#pragma once
// Names on the unit and in its files are 8-bit text in the code page a Chinese Windows PC writes
// (GBK, ASCII-compatible). Everything that shows a name decodes it here.

#include <string>

#include <QString>

namespace orv {

// Characters GBK cannot represent come out as U+FFFD; without a GBK codec the bytes are taken as
// Latin-1.
QString unitTextToQString(const std::string& bytes);
std::string unitTextToUtf8(const std::string& bytes);

}  // namespace orv
