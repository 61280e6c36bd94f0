#pragma once
// Where the embedded RS-232 protocol documents live. A QTextBrowser given one of these URLs as
// its source finds the figures by their relative names beside the document.

#include <QUrl>

namespace orv {

// "qrc:/rs232/rs232_zh.html" for the Chinese document, "qrc:/rs232/rs232_en.html" otherwise.
QUrl rs232DocumentUrl(bool chinese);

}  // namespace orv
