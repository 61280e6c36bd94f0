#pragma once
// Small text helpers shared by the readers of typed values, filter lists and site files.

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
// The words of a line, split at any white space.
std::vector<std::string_view> words(std::string_view s);

}  // namespace orv
