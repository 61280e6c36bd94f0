#include "model/peq_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "model/scales.h"

namespace orv::peq {

namespace {

// Reads the whole text as a decimal number; text that only starts with a number ("1,5", "5-") is
// refused, as is anything else that does not read in full. Locale-independent on purpose.
std::optional<double> wholeNumber(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool onlyChars(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// Drops the last two characters once for each of the unit spellings found anywhere in the text.
void dropUnitSuffix(std::string& text, std::initializer_list<const char*> spellings) {
    for (const char* unit : spellings) {
        if (text.find(unit) != std::string::npos)
            text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    }
}

// Shared refusals of the frequency and Q fields.
bool plainPositiveNumberText(const std::string& text) {
    return !text.empty() && text != "." && text != "0" && onlyChars(text, "0123456789.,") &&
           std::count(text.begin(), text.end(), '.') <= 1;
}

}  // namespace

bool keepsItsQ(int type) {
    return type == 0 || type == 5 || type == 6;
}

int qPosMaxOfType(int type) {
    return keepsItsQ(type) ? kQPosMax : kShelfQPosMax;
}

std::string freqPosText(int pos) {
    return scales::freqStepText(std::clamp(pos, kFreqPosMin, kFreqPosMax) + kFreqIndexOffset);
}

std::string qPosText(int pos) {
    return scales::format("%4.2f", qPosValue(pos));
}

std::string gainPosText(int pos) {
    return shortestDbText(std::clamp(pos, kGainPosMin, kGainPosMax) / 10.0);
}

std::string shortestDbText(double db) {
    if (db == 0.0) return "0dB";  // never "-0dB"
    return scales::format("%.15g", db) + "dB";
}

double freqPosHz(int pos) {
    return scales::stepToHz(std::clamp(pos, kFreqPosMin, kFreqPosMax) + kFreqIndexOffset);
}

double qPosValue(int pos) {
    return scales::qFromStep(std::clamp(pos, kQPosMin, kQPosMax));
}

int freqPosFromHz(double hz) {
    if (std::isnan(hz) || hz <= 0) return kFreqPosMin;
    const double s = std::log(hz / 1000.0) / std::log(std::pow(2.0, 1.0 / 30.0));
    const double a = std::fabs(s);
    if (!(a < 1000.0)) return s < 0 ? kFreqPosMin : kFreqPosMax;
    // The step count is written with three significant digits (at most two decimals); a first
    // decimal digit above 5 moves it one unit away from zero, anything else is cut off.
    const int intDigits = a < 1 ? 0 : a < 10 ? 1 : a < 100 ? 2 : 3;
    const int decimals = std::min(2, 3 - intDigits);
    const long long unit = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    const long long scaled = std::llround(a * double(unit));
    const long long whole = scaled / unit;
    const int firstDecimal = decimals == 0 ? 0 : int((scaled * 10 / unit) % 10);
    const long long magnitude = whole + (firstDecimal > 5 ? 1 : 0);
    const long long pos = s < 0 ? -magnitude : magnitude;
    return int(std::clamp<long long>(pos, kFreqPosMin, kFreqPosMax));
}

int gainPosFromDb(double db) {
    if (std::isnan(db)) return 0;
    return int(std::clamp(std::trunc(db * 10.0), double(kGainPosMin), double(kGainPosMax)));
}

int gainPosRoundedFromDb(double db) {
    if (std::isnan(db)) return 0;
    const double hundredths = std::min(std::fabs(db) * 100.0, 1e6);
    const int h = int(hundredths);
    const int magnitude = h / 10 + (h % 10 > 5 ? 1 : 0);
    return std::clamp(db < 0 ? -magnitude : magnitude, kGainPosMin, kGainPosMax);
}

std::optional<int> freqEntryIndex(std::string_view typed) {
    std::string text(typed);
    dropUnitSuffix(text, {"HZ", "Hz", "hZ", "hz"});
    bool kilo = false;
    if (text.find_first_of("kK") != std::string::npos) {
        text.pop_back();
        kilo = true;
    }
    if (!plainPositiveNumberText(text)) return std::nullopt;
    const auto value = wholeNumber(text);
    if (!value) return std::nullopt;
    const double hz = *value * (kilo ? 1000.0 : 1.0);
    return std::clamp(scales::hzToStep(hz), 0, scales::kFreqStepMax);
}

std::optional<int> qEntryPos(std::string_view typed) {
    const std::string text(typed);
    if (!plainPositiveNumberText(text)) return std::nullopt;
    const auto value = wholeNumber(text);
    if (!value) return std::nullopt;
    const double q = std::clamp(*value, 0.4, 128.0);
    return std::clamp(scales::qToStep(q), kQPosMin, kQPosMax);
}

std::optional<int> gainEntryPos(std::string_view typed) {
    std::string text(typed);
    dropUnitSuffix(text, {"DB", "Db", "dB", "db"});
    if (text.empty() || text == "-" || text == ".") return std::nullopt;
    if (!onlyChars(text, "0123456789.,-")) return std::nullopt;
    if (std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
    if (std::count(text.begin(), text.end(), '-') > 1) return std::nullopt;
    if (text.back() == '.') return std::nullopt;
    // Only the first decimal counts: -3.25 is -3.2. Other characters stay for the number check.
    const auto point = text.find('.');
    if (point != std::string::npos && point + 2 < text.size()) {
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        auto tail = text.substr(point + 2);
        tail.erase(std::remove_if(tail.begin(), tail.end(), isDigit), tail.end());
        text = text.substr(0, point + 2) + tail;
    }
    const auto value = wholeNumber(text);
    if (!value) return std::nullopt;
    const double db = std::clamp(*value, -12.0, 12.0);
    return gainPosFromDb(db);
}

}  // namespace orv::peq
