#include "model/entry_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

#include "model/scales.h"

namespace orv::entry {

namespace {

// A unit typed after the number: when the text holds one of the spellings anywhere, its last two
// characters go (one spelling after the other, as the unit box always did).
void dropUnit(std::string& t, std::initializer_list<const char*> spellings) {
    for (const char* s : spellings)
        if (t.find(s) != std::string::npos) t.resize(t.size() >= 2 ? t.size() - 2 : 0);
}

bool onlyOf(const std::string& t, std::string_view accepted) {
    return std::all_of(t.begin(), t.end(),
                       [accepted](char c) { return accepted.find(c) != std::string_view::npos; });
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number as typed: digits, optionally a dot and more digits. Anything else ("5-", "+", "1,5",
// "12.", ".5") does not read as a number in full and is refused.
struct Number {
    bool negative = false;
    std::string_view whole;     // the digits before the dot
    std::string_view fraction;  // the digits after it, empty without a dot
};

std::optional<Number> readNumber(std::string_view t, bool signAllowed) {
    Number n;
    if (signAllowed && !t.empty() && (t.front() == '+' || t.front() == '-')) {
        n.negative = t.front() == '-';
        t.remove_prefix(1);
    }
    const auto dot = t.find('.');
    n.whole = t.substr(0, dot);
    if (!allDigits(n.whole)) return std::nullopt;
    if (dot != std::string_view::npos) {
        n.fraction = t.substr(dot + 1);
        if (!allDigits(n.fraction)) return std::nullopt;
    }
    return n;
}

// Digits as a value; from_chars reads the same in every locale.
double digitsValue(std::string_view whole, std::string_view fraction = {}) {
    std::string s(whole);
    if (!fraction.empty()) s += "." + std::string(fraction);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

int truncatedPosition(double v, Range range) {
    // Values far outside the range stay clear of the int conversion.
    v = std::clamp(v, double(range.min) - 1.0, double(range.max) + 1.0);
    return range.clamp(int(std::trunc(v)));
}

}  // namespace

std::optional<int> decibelEntry(std::string_view text, DecibelField field, Range range) {
    std::string t(text);
    dropUnit(t, {"dB", "DB", "db", "Db"});
    // The gate's box always took a comma among its characters, but no number holds one.
    const std::string_view accepted =
        field == DecibelField::GateThreshold ? "0123456789.,-+" : "0123456789.-+";
    if (t.empty() || t == "-" || t == "." || !onlyOf(t, accepted)) return std::nullopt;
    if (std::count(t.begin(), t.end(), '.') > 1 || std::count(t.begin(), t.end(), '-') > 1)
        return std::nullopt;
    const auto n = readNumber(t, true);
    if (!n) return std::nullopt;

    // Half a decibel toward zero: .0 to .4 count as the whole number, .5 and above as .5.
    double v = digitsValue(n->whole);
    if (!n->fraction.empty()) {
        const char first = n->fraction.front();
        if (first == '5')
            v = digitsValue(n->whole, n->fraction);
        else if (first > '5')
            v = digitsValue(n->whole, n->fraction.substr(0, 1));
    }
    if (n->negative) v = -v;

    const bool knee = field == DecibelField::Knee;
    const double low = knee ? 0.0 : -90.0, high = knee ? 12.0 : 20.0;
    v = std::clamp(v, low, high);
    return truncatedPosition(knee ? v : v * 2.0, range);
}

std::optional<int> millisecondEntry(std::string_view text, TimeField field, Range range) {
    std::string t(text);
    dropUnit(t, {"ms", "Ms", "mS", "MS"});
    if (t.empty() || !scales::isNumberText(t)) return std::nullopt;
    const auto n = readNumber(t, false);
    if (!n || (field == TimeField::Comp && !n->fraction.empty())) return std::nullopt;

    // The shortest and longest times stand for anything typed below or above them; a time in
    // between keeps its fraction until the position is cut toward zero.
    const double whole = digitsValue(n->whole);
    double v = digitsValue(n->whole, n->fraction);
    if (whole <= range.min + 1) v = range.min + 1;
    if (std::trunc(v) >= range.max + 1) v = range.max + 1;
    return truncatedPosition(v - 1.0, range);
}

std::optional<int> ratioEntry(std::string_view text) {
    std::string t(text);
    dropUnit(t, {"dB", "DB", "db", "Db"});
    if (t.empty() || t == ":" || t == "." || !onlyOf(t, "0123456789:.")) return std::nullopt;
    const auto colons = std::count(t.begin(), t.end(), ':');
    if (colons > 1 || std::count(t.begin(), t.end(), '.') > 1) return std::nullopt;
    // "1:x" gives x; no other ratio of the form "a:b" is taken.
    std::string_view number = t;
    if (colons == 1) {
        if (t.front() != '1') return std::nullopt;
        number = number.substr(std::min<std::size_t>(2, number.size()));
    }
    const auto n = readNumber(number, false);
    if (!n) return std::nullopt;
    const double x = digitsValue(n->whole, n->fraction);
    for (int p = 0; p < scales::kRatioStepMax; ++p)
        if (scales::ratioValue(p) >= x) return p;
    return scales::kRatioStepMax;
}

}  // namespace orv::entry
