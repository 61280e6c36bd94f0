/*
 * Turns exported frequency-response text into rising frequency, level and phase lists, and
 * resamples the level onto the response grid. ReadMeasurementFile loads the bytes and hands them
 * to ParseMeasurement, which decodes them and takes the text line by line. For a data line,
 * columns picks the separators and the meaning of a comma together, and number must be given that
 * same choice. The first bad line ends the parse with an error and an empty measurement.
 * MeasurementOnGrid is a separate step that relies on the positive, strictly rising frequencies
 * the parser enforces.
 */
#include "dsp/measurement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/file_codec.h"
#include "model/text_words.h"

namespace orv {

namespace {

// Blank lines count as comments, so they are skipped even between data lines.
bool isComment(std::string_view line) {
    return line.empty() || line.front() == '*' || line.front() == '#' || line.front() == '"' ||
           line.substr(0, 2) == "//";
}

// A run of separators counts as one, so no empty piece comes out: "20.5, -3.1" split at ", " gives
// two pieces. The pieces are views into `s` and live only as long as its text.
std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && separators.find(s[i]) != std::string_view::npos) ++i;
        const std::size_t start = i;
        while (i < s.size() && separators.find(s[i]) == std::string_view::npos) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

enum class Read { Ok, NotNumber, NotFinite };

// A number with a point, or with a comma in its place when `decimalComma`.
Read number(std::string_view t, bool decimalComma, double& v) {
    std::string s(t);
    // Only a lone comma without a point is taken as decimal: "78,31" becomes 78.31, while
    // "1,234.5" keeps its comma and is refused as a number.
    if (decimalComma && std::count(s.begin(), s.end(), ',') == 1 &&
        s.find('.') == std::string::npos)
        s[s.find(',')] = '.';
    // std::from_chars accepts a minus sign but no leading plus.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // The whole piece must be consumed, so "20Hz" is not a number. A value out of range, such as
    // 1e999, is consumed in full and goes on to be reported as not finite.
    if (s.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Read::NotNumber;
    return ec == std::errc() && std::isfinite(v) ? Read::Ok : Read::NotFinite;
}

// The columns of a line. Semicolons and tabs part columns, and then a comma is a decimal comma;
// so it is when the blanks alone part the line into numbers ("20,5 -3,1"); otherwise commas part
// columns too ("20.5,-3.1" and "20.5, -3.1").
std::vector<std::string_view> columns(std::string_view line, bool& decimalComma) {
    if (line.find_first_of(";\t") != std::string_view::npos) {
        decimalComma = true;
        return split(line, "; \t");
    }
    const auto byBlanks = split(line, " ");
    double v = 0;
    // Words that are numbers but not finite still count here, so the line keeps its columns and
    // the caller can name the bad value. In "20.5, -3.1" the word "20.5," has both a point and a
    // comma, fails as a number, and commas then part the columns.
    decimalComma = byBlanks.size() >= 2 &&
                   std::all_of(byBlanks.begin(), byBlanks.end(),
                               [&](auto w) { return number(w, true, v) != Read::NotNumber; });
    return decimalComma ? byBlanks : split(line, ", ");
}

std::string lower(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return u;
}

}  // namespace

MeasurementParse ParseMeasurement(std::string_view fileBytes) {
    MeasurementParse r;
    Measurement& m = r.m;
    std::string decoded;
    if (!decodeText(fileBytes, decoded, r.error)) return r;
    std::string_view text = decoded;
    int lineNo = 0, lastLine = 0;
    // Without a header a third column is taken as the phase. One data row lacking it is enough to
    // drop the phase of the whole curve.
    bool phaseNamed = true, phaseEverywhere = true;
    // Clears the points gathered so far, so a refused text never hands back half a curve.
    auto fail = [&r](int line, const std::string& why) {
        r.error = "line " + std::to_string(line) + ": " + why;
        r.m = {};
        return r;
    };
    while (!text.empty()) {
        const std::string_view line = spaceTrimmed(takeLine(text));
        // Comments and headers are counted too, so the number in an error matches the line in the
        // file.
        ++lineNo;
        if (isComment(line)) continue;
        bool decimalComma = false;
        const auto cols = columns(line, decimalComma);
        double values[3] = {0, 0, 0};
        const Read first = number(cols[0], decimalComma, values[0]);
        // Text in the first column is a header only until the first point is stored; after that it
        // is an error. With several header rows the last one decides about the phase.
        if (first == Read::NotNumber && m.freqHz.empty()) {
            // A header row names the columns; a phase is only taken from a column so named.
            phaseNamed = cols.size() >= 3 && lower(cols[2]).find("phase") != std::string::npos;
            continue;
        }
        // Columns beyond those used are never read, so they may hold any text.
        const std::size_t used = std::min<std::size_t>(cols.size(), phaseNamed ? 3 : 2);
        if (cols.size() < 2) return fail(lineNo, "a frequency without a level");
        for (std::size_t c = 0; c < used; ++c) {
            const Read read = number(cols[c], decimalComma, values[c]);
            if (read == Read::NotNumber)
                return fail(lineNo, "\"" + std::string(cols[c]) + "\" is not a number");
            if (read == Read::NotFinite)
                return fail(lineNo, "\"" + std::string(cols[c]) + "\" is not a finite value");
        }
        if (!(values[0] > 0)) return fail(lineNo, "the frequency must be above 0 Hz");
        // No sound level lies so far out: such a number is a damaged or foreign column, and it
        // would swamp every mean and error the fit takes.
        if (std::fabs(values[1]) > kMeasurementMaxAbsDb)
            return fail(lineNo,
                        "the level \"" + std::string(cols[1]) + "\" lies outside -300 to +300 dB");
        // Equal frequencies are refused as well: the interpolation divides by log(f1 / f0), which
        // would be 0.
        if (!m.freqHz.empty() && !(values[0] > m.freqHz.back()))
            return fail(lineNo, "the frequency does not rise above line " +
                                    std::to_string(lastLine) + "'s");
        // The three lists grow together to keep their indices matched; a missing phase is stored
        // as 0 until the list is cleared below.
        m.freqHz.push_back(values[0]);
        m.levelDb.push_back(values[1]);
        m.phaseDeg.push_back(values[2]);
        phaseEverywhere = phaseEverywhere && used == 3;
        lastLine = lineNo;
    }
    if (!phaseEverywhere) m.phaseDeg.clear();
    if (int(m.freqHz.size()) < kMeasurementMinPoints) {
        r.error = std::to_string(m.freqHz.size()) + " points; a curve needs at least " +
                  std::to_string(kMeasurementMinPoints);
        r.m = {};
        return r;
    }
    r.ok = true;
    return r;
}

GridCurve MeasurementOnGrid(const Measurement& m) {
    GridCurve g;
    if (m.freqHz.size() < 2 || m.freqHz.size() != m.levelDb.size()) return g;
    const ResponseGrid& grid = ResponseGrid::instance();
    // Rounding inward keeps the span inside the measured one: ends at indices 12.3 and 40.8 give
    // 13..40. Ends at 12.3 and 12.8 give 13..12, which is empty.
    g.lo = std::max(0, int(std::ceil(ResponseGrid::indexOfHz(m.freqHz.front()))));
    g.hi = std::min(ResponseGrid::kPoints - 1,
                    int(std::floor(ResponseGrid::indexOfHz(m.freqHz.back()))));
    // `k` is the upper point of the current segment. It starts at 1 so that k - 1 exists, and only
    // moves forward, so the points are walked once.
    std::size_t k = 1;
    for (int i = g.lo; i <= g.hi; ++i) {
        const double hz = grid.freqHz(i);
        while (k + 1 < m.freqHz.size() && m.freqHz[k] < hz) ++k;
        const double f0 = m.freqHz[k - 1], f1 = m.freqHz[k];
        // Halfway in log-frequency is halfway in level: between 100 Hz at 80 dB and 400 Hz at 86
        // dB, 200 Hz gives t = 0.5 and 83 dB. The clamp keeps rounding at the ends from
        // extrapolating.
        const double t = std::clamp(std::log(hz / f0) / std::log(f1 / f0), 0.0, 1.0);
        g.db[std::size_t(i)] = m.levelDb[k - 1] + t * (m.levelDb[k] - m.levelDb[k - 1]);
    }
    return g;
}

// The size is checked before parsing, so a file over the limit is refused rather than parsed in
// part; one of exactly kMeasurementMaxBytes is still parsed.
MeasurementParse ReadMeasurementFile(const std::string& path) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    MeasurementParse p;
    if (!readFileStart(path, kMeasurementMaxBytes + 1, file, size, reason)) {
        p.error = reason;
    } else if (size > kMeasurementMaxBytes) {
        p.error = "too large for a measurement";
    } else {
        p = ParseMeasurement(
            std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    }
    return p;
}

}  // namespace orv
