#include "ui/dialogs/password_text.h"

namespace orv {

std::string PasswordBytes(const QString& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size() && bytes.size() < 4; ++i) {
        const char16_t c = text[i].unicode();
        bytes.push_back(c < 128 ? char(c) : '?');
    }
    return bytes;
}

}  // namespace orv
