/*
 * Turns a filter-list text into ListFilter records and writes such records back as text lines.
 * ParseFilterList decodes the bytes, then takes the text line by line: afterKeyword picks out the
 * filter and preamp lines, and a LineReader reads the words after the colon. The first line that
 * does not read ends the parse with its error, and list then still holds what came before it, so a
 * caller must test ok first. Reading and formatting share the band table for their tokens and
 * hasGain for which types carry a gain.
 */
#include "model/filter_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "model/scales.h"
#include "model/text_words.h"

namespace orv {

namespace {

struct TypeToken {
    const char* token;
    ListFilterType type;
    bool qRequired;
};

// Every token the list may use: each band type's own, and its form without a Q where it has one.
constexpr std::array<TypeToken, 11> listTokens() {
    // The size must equal the number of tokens kBandTypes yields. One too many does not compile,
    // as the array is filled in a constant expression; one too few leaves an entry with a null
    // token, which the search in LineReader::filter would compare against.
    std::array<TypeToken, 11> out{};
    std::size_t n = 0;
    for (const BandTypeInfo& t : kBandTypes) {
        out[n++] = {t.listToken, t.listType, t.listQRequired};
        if (t.listPlainToken) out[n++] = {t.listPlainToken, t.listType, false};
    }
    return out;
}
constexpr std::array<TypeToken, 11> kTypes = listTokens();

// A decimal number as written, in any locale ("8.06" or "8,06": a single comma with no point is
// the decimal mark); a leading '+' is allowed.
std::optional<double> number(std::string_view t) {
    std::string s(t);
    // "8,06" becomes "8.06", while "1,234.5" keeps its comma and is refused below, because
    // from_chars stops there.
    if (std::count(s.begin(), s.end(), ',') == 1 && s.find('.') == std::string::npos)
        s[s.find(',')] = '.';
    // The view now points at the local copy, which is fine only because the result leaves as a
    // double.
    t = s;
    // from_chars takes a leading minus but no plus.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, v);
    // Testing ptr against end refuses trailing text such as "3x"; isfinite is needed because
    // from_chars also accepts "inf" and "nan".
    if (t.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "Filter  3:" or "Filter:" at the start: the rest of the line after the colon. Headers such as
// "Filter Settings file" are no filter lines.
std::optional<std::string_view> afterKeyword(std::string_view line, std::string_view keyword,
                                             bool numbered) {
    // The line is upper-cased before comparing, so the keyword itself must be passed in upper
    // case.
    if (line.size() < keyword.size() || upperCase(line.substr(0, keyword.size())) != keyword)
        return std::nullopt;
    std::size_t i = keyword.size();
    auto skipSpace = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    skipSpace();
    // The digits are optional and their value is dropped: filters are told apart by text line, so
    // gaps or repeats in the numbering do no harm.
    if (numbered) {
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        skipSpace();
    }
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    return line.substr(i + 1);
}

// Reads the words of a single line, either as a filter or as a preamp. The words are views, so the
// text they point into must outlive the reader.
class LineReader {
  public:
    LineReader(int line, std::vector<std::string_view> w) : line_(line), w_(std::move(w)) {}

    std::string error;

    // Filter fields after the colon; false with `error` set when the line does not read.
    // `skip` is set for a line that holds no filter ("OFF None").
    bool filter(ListFilter& f, bool& skip) {
        f.line = line_;
        if (w_.empty()) return fail("the filter line is empty after its colon");
        const std::string state = upperCase(w_[0]);
        if (state != "ON" && state != "OFF")
            return fail("\"" + std::string(w_[0]) + "\" where ON or OFF belongs");
        f.on = state == "ON";
        if (w_.size() < 2) return fail("no filter type");
        const std::string token = upperCase(w_[1]);
        if (token == "NONE" || token == "NO") {
            // Exactly two words, "OFF None" or "ON None", make a skipped line; with more words
            // skip stays false and the line is refused.
            skip = w_.size() == 2;
            return skip || fail("a filter of type None takes no values");
        }
        const auto* type = std::find_if(kTypes.begin(), kTypes.end(),
                                        [&](const TypeToken& t) { return token == t.token; });
        if (type == kTypes.end())
            return fail("unknown filter type \"" + std::string(w_[1]) +
                        "\" (PK, LS, LSC, HS, HSC, LP, LPQ, HP, HPQ, AP, AP1 are known)");
        f.type = type->type;
        bool fc = false, gain = false, q = false;
        // Each pass takes a key, its value and perhaps a unit. With "ON PK Fc 1 kHz Gain -3 dB",
        // Fc is word 2 and its value word 3; i moves to 4, finds kHz, scales the frequency to 1000
        // and moves to 5, where Gain starts the next pass.
        for (std::size_t i = 2; i < w_.size();) {
            const std::string key = upperCase(w_[i]);
            if (i + 1 >= w_.size()) return fail("\"" + std::string(w_[i]) + "\" without a value");
            const auto v = number(w_[i + 1]);
            if (!v)
                return fail("\"" + std::string(w_[i + 1]) + "\" is not a number (after " +
                            std::string(w_[i]) + ")");
            i += 2;
            // This word may already be the next key, so it is only passed over when it matches the
            // unit of the current key. At the end of the line it is empty and matches nothing.
            const std::string unit = i < w_.size() ? upperCase(w_[i]) : std::string();
            if (key == "FC" && !fc) {
                fc = true;
                f.freqHz = *v;
                if (unit == "HZ") ++i;
                if (unit == "KHZ") {
                    ++i;
                    f.freqHz *= 1000.0;
                }
            } else if (key == "GAIN" && !gain) {
                gain = true;
                f.gainDb = *v;
                if (unit == "DB") ++i;
            } else if (key == "Q" && !q) {
                q = true;
                f.q = *v;
            } else {
                // A repeated key lands here too, since its flag is already set. No unit has been
                // passed over on this path, so i - 2 is still the key.
                return fail("unexpected \"" + std::string(w_[i - 2]) + "\"");
            }
        }
        if (!fc) return fail("no frequency (Fc)");
        if (!(f.freqHz > 0)) return fail("the frequency must be above 0 Hz");
        if (f.hasGain() && !gain) return fail(std::string(type->token) + " needs a Gain");
        if (!f.hasGain() && gain) return fail(std::string(type->token) + " takes no Gain");
        // Where the Q is optional and left out, f.q keeps the kButterworthQ it started with.
        if (type->qRequired && !q) return fail(std::string(type->token) + " needs a Q");
        if (f.type == ListFilterType::Allpass1 && q) return fail("AP1 takes no Q");
        if (q && !(f.q > 0)) return fail("the Q must be above 0");
        return true;
    }

    bool preamp(double& db) {
        if (w_.empty()) return fail("no value after Preamp:");
        const auto v = number(w_[0]);
        if (!v) return fail("\"" + std::string(w_[0]) + "\" is not a number of dB");
        if (w_.size() > 2 || (w_.size() == 2 && upperCase(w_[1]) != "DB"))
            return fail("unexpected text after the preamp value");
        db = *v;
        return true;
    }

  private:
    // Returning false lets a caller set the error and leave in a single return statement.
    bool fail(const std::string& why) {
        error = "line " + std::to_string(line_) + ": " + why;
        return false;
    }

    int line_;
    std::vector<std::string_view> w_;
};

}  // namespace

// The reader demands a gain for these types and refuses it for the others, and FormatListFilter
// prints it by the same test, so a written line reads back.
bool ListFilter::hasGain() const {
    return type == ListFilterType::Peak || type == ListFilterType::LowShelf ||
           type == ListFilterType::HighShelf;
}

FilterListParse ParseFilterList(std::string_view fileBytes) {
    FilterListParse r;
    std::string decoded;
    if (!decodeText(fileBytes, decoded, r.error)) return r;
    std::string_view text = decoded;
    int lineNo = 0;
    while (!text.empty()) {
        // takeLine has to shorten text, or the loop would not end. Blank and skipped lines are
        // counted as well, so that error messages name the true line.
        std::string_view line = takeLine(text);
        ++lineNo;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
            line.remove_prefix(1);
        if (const auto rest = afterKeyword(line, "FILTER", true)) {
            LineReader reader(lineNo, words(*rest));
            ListFilter f;
            bool skip = false;
            if (!reader.filter(f, skip)) {
                r.error = reader.error;
                return r;
            }
            // Lines of type None count here but add no filter, which lets the checks after the
            // loop tell a text without filter lines from a list with nothing in it.
            ++r.list.filterLines;
            if (!skip) r.list.filters.push_back(f);
        } else if (const auto after = afterKeyword(line, "PREAMP", false)) {
            LineReader reader(lineNo, words(*after));
            double db = 0;
            if (r.list.preampDb) {
                r.error = "line " + std::to_string(lineNo) +
                          ": a second Preamp line (the first is line " +
                          std::to_string(r.list.preampLine) + ")";
                return r;
            }
            if (!reader.preamp(db)) {
                r.error = reader.error;
                return r;
            }
            r.list.preampDb = db;
            r.list.preampLine = lineNo;
        }
    }
    if (r.list.filterLines == 0) {
        r.error =
            "no filter line (such as \"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\"); "
            "not a filter list";
        return r;
    }
    // Importing it would flatten the output as an empty file would.
    if (r.list.filters.empty()) {
        r.error = "no filter: every filter line is of type None";
        return r;
    }
    r.ok = true;
    return r;
}

// Gives the token that goes with a written Q, even for a pass that FormatListFilter would write in
// its plain form.
const char* ListTypeToken(ListFilterType type) {
    return bandTypeOfList(type).listToken;
}

std::string FormatListFilter(int number, const ListFilter& f) {
    // A Butterworth pass is written in the plain form every reader knows.
    const bool pass = f.type == ListFilterType::LowPass || f.type == ListFilterType::HighPass;
    // The tolerance only absorbs rounding in the last digits: a Q read as 0.7071 is about 0.000007
    // away, so it is written with its Q.
    const bool plain = pass && std::fabs(f.q - kButterworthQ) < 1e-9;
    const BandTypeInfo& info = bandTypeOfList(f.type);
    const char* token = plain ? info.listPlainToken : info.listToken;
    // Low frequencies with one more decimal: a steep pass would show the rounding.
    std::string s = scales::format(
        f.freqHz < 100 ? "Filter %2d: %-3s %-4s Fc %7.2f Hz" : "Filter %2d: %-3s %-4s Fc %7.1f Hz",
        number, f.on ? "ON" : "OFF", token, f.freqHz);
    if (f.hasGain()) s += scales::format("  Gain %5.1f dB", f.gainDb);
    // Four significant digits: 1.41421 is written as 1.414. The first-order all-pass must go
    // without, because the reader refuses a Q there.
    if (f.type != ListFilterType::Allpass1 && !plain) s += scales::format("  Q %.4g", f.q);
    return s;
}

std::string FormatPreamp(double db) {
    return scales::format("Preamp: %.1f dB", db);
}

}  // namespace orv
