#include "model/delay_entry.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>

#include "model/scales.h"
#include "model/text_words.h"

namespace orv {

namespace {

// Every spelling of the unit's suffix that the text contains takes that many characters off its
// end, so "1.5ms" and "1.5MS" both leave "1.5".
std::string dropSuffix(std::string text, int unit) {
    auto drop = [&text](std::initializer_list<const char*> spellings, std::size_t n) {
        for (const char* s : spellings)
            if (text.find(s) != std::string::npos)
                text.resize(text.size() >= n ? text.size() - n : 0);
    };
    switch (unit) {
        case 1:
            drop({"m", "M"}, 1);
            break;
        case 2:
            drop({"ft", "Ft", "fT", "FT"}, 2);
            break;
        default:
            drop({"ms", "Ms", "mS", "MS"}, 2);
            break;
    }
    return text;
}

// Digits with at most one decimal point and at least one digit.
std::optional<double> plainDecimal(std::string_view text) {
    if (text.empty() || !scales::isNumberText(text)) return std::nullopt;
    if (std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (end != text.data() + text.size()) return std::nullopt;
    // A number too long for a double is past the longest delay anyway.
    if (ec == std::errc::result_out_of_range) return double(scales::kDelayMaxSamples) * 1000;
    if (ec != std::errc()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int> typedDelaySamples(std::string_view text, int unit) {
    const int u = (unit >= 0 && unit <= 2) ? unit : 0;
    // The field shows "1.500 ms": an edit of that text keeps its blank before the unit, and
    // blanks around a number change nothing about it.
    const std::optional<double> v = plainDecimal(blanksTrimmed(dropSuffix(blanksTrimmed(text), u)));
    if (!v) return std::nullopt;
    return std::clamp(scales::delayToSamples(*v, u), 0, scales::kDelayMaxSamples);
}

}  // namespace orv
