#pragma once
// Small text helpers shared by the readers of typed values, filter lists, measurements and site
// files.

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The text without the blanks (' ') before and after it; a field's "1.500 ms" keeps its inner one.
std::string blanksTrimmed(std::string_view s);
// The text without the white space (blanks, tabs, line ends) before and after it.
std::string_view spaceTrimmed(std::string_view s);
// The next line of `text` without its '\n', taken off the front of `text`.
std::string_view takeLine(std::string_view& text);
// The text in capitals (ASCII), for comparing keywords and names without regard to case.
std::string upperCase(std::string_view s);
// The text in small letters (ASCII), for names typed in any case.
std::string lowerCase(std::string_view s);
// The words of a line, split at any white space.
std::vector<std::string_view> words(std::string_view s);

// A text file's bytes as UTF-8 text, or why they are no text: UTF-8 or ASCII with or without a
// byte-order mark, or UTF-16 (little or big endian, told by its byte-order mark or by its first
// character). Measurement programs on Windows write UTF-16 as often as 8-bit text. A NUL byte
// is refused with its line ("line 3: a NUL byte; this is no text file").
bool decodeText(std::string_view bytes, std::string& text, std::string& error);

// The text with its control bytes (below 0x20, and 0x7F) written as \xNN, so that a message
// quoting a file's words cannot move the cursor, clear the screen or recolour a terminal.
std::string controlsEscaped(std::string_view s);

}  // namespace orv
