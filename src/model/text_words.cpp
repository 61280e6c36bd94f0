/*
 * Cuts, folds, decodes and escapes text for the readers of files and typed values. decodeText
 * comes first for a file's bytes and yields text that takeLine and words then cut up. The cutting
 * helpers other than blanksTrimmed return views into the caller's text, which must outlive them;
 * the others build new strings.
 */
#include "model/text_words.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orv {

// Tabs and line ends are kept, unlike in spaceTrimmed. Once a first non-blank is found, the search
// for the last cannot fail: "  ab " has them at 2 and 3, so two characters are copied.
std::string blanksTrimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string_view spaceTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A '\r' before the '\n' stays on the line. A final '\n' leaves `text` empty, so a loop that runs
// until it is empty sees no extra line after it.
std::string_view takeLine(std::string_view& text) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    return line;
}

// Works byte by byte and keeps the length. The cast matters for bytes from 0x80 up, which may be
// negative as char and are then not valid arguments for toupper.
std::string upperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        const std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // White space at the end of `s` leads here with start == i; the test keeps it from adding
        // an empty word.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool decodeText(std::string_view bytes, std::string& text, std::string& error) {
    auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    bool utf16 = false, bigEndian = false;
    if (starts("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        utf16 = true;
        bigEndian = bytes[0] == '\xFE';
        // Exactly one zero among the first two bytes: "A" is 41 00 in little endian and 00 41 in
        // big endian. Two zeros do not count as UTF-16 and end at the NUL check below.
        bytes.remove_prefix(2);
    } else if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        // No mark, but an ASCII first character written in two bytes.
        utf16 = true;
        bigEndian = bytes[0] == '\0';
    }
    if (!utf16) {
        text.assign(bytes);
    } else {
        // An even length also guarantees that unit() finds both of its bytes.
        if (bytes.size() % 2 != 0) {
            error = "the file reads as UTF-16 but ends in half a character";
            return false;
        }
        text.clear();
        text.reserve(bytes.size() / 2);
        auto unit = [&](std::size_t i) {
            const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
            const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
            return char32_t(hi << 8 | lo);
        };
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            char32_t c = unit(i);
            // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600, and `i` skips the second unit. Without a partner it falls through
            // to the replacement below, and the next unit is decoded on its own.
            if (c >= 0xD800 && c <= 0xDBFF && i + 2 < bytes.size()) {
                const char32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
            // The UTF-8 form grows from one to four bytes with the value: 0xE9 becomes C3 A9, and
            // 0x20AC becomes E2 82 AC.
            if (c < 0x80) {
                text += char(c);
            } else if (c < 0x800) {
                text += char(0xC0 | (c >> 6));
                text += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                text += char(0xE0 | (c >> 12));
                text += char(0x80 | ((c >> 6) & 0x3F));
                text += char(0x80 | (c & 0x3F));
            } else {
                text += char(0xF0 | (c >> 18));
                text += char(0x80 | ((c >> 12) & 0x3F));
                text += char(0x80 | ((c >> 6) & 0x3F));
                text += char(0x80 | (c & 0x3F));
            }
        }
    }
    // Searched after decoding, when the zero halves of UTF-16 characters are gone and only a real
    // NUL is left.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(nul), '\n');
        error = "line " + std::to_string(line) + ": a NUL byte; this is no text file";
        return false;
    }
    return true;
}

std::string controlsEscaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        // Unsigned, so that bytes from 0x80 up do not compare as below 0x20; UTF-8 characters pass
        // unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(u));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace orv
