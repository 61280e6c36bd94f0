#pragma once
// Frequency-response text that measurement programs export, and target curves in the same form:
//   * Measurement data measured by REW       (comment lines: *, #, " or //)
//   Freq(Hz) SPL(dB) Phase(degrees)          (a named header row)
//   20.000, 78.31, -12.5                     (blanks, tabs, commas or semicolons between columns)
//   20,000;78,31                             (decimal commas where commas do not part columns)
// Frequency and level are read, and the phase when there is a third column (and a header, if
// any, names it a phase). Refused, naming the line: a data line that does not read, frequencies
// that do not rise, values that are not finite, levels beyond ±300 dB; and files with fewer than
// 10 points.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/response_grid.h"

namespace orv {

struct Measurement {
    std::vector<double> freqHz;  // rising
    std::vector<double> levelDb;
    std::vector<double> phaseDeg;  // empty when the text has no phase
};

struct MeasurementParse {
    bool ok = false;
    Measurement m;
    std::string error;  // "line N: ..." when !ok
};

constexpr int kMeasurementMinPoints = 10;
constexpr double kMeasurementMaxAbsDb = 300;

// `fileBytes` as read: UTF-8 (with or without a byte-order mark) or UTF-16, as filter lists.
MeasurementParse ParseMeasurement(std::string_view fileBytes);

// Measurements exported at fine resolution run to a few megabytes; a larger file is refused.
constexpr std::size_t kMeasurementMaxBytes = 16 << 20;
// A measurement or target file read and parsed. Refused with the cause (the system's reason, "too
// large for a measurement", or the reader's "line N: ..."), which does not name the file.
MeasurementParse ReadMeasurementFile(const std::string& path);

// The level on the shared response grid: interpolated linearly over log-frequency between the
// points, and only within the measured span (lo..hi, grid indices, hi < lo when no grid point
// lies inside it).
struct GridCurve {
    std::array<double, ResponseGrid::kPoints> db{};
    int lo = 0, hi = -1;
};
GridCurve MeasurementOnGrid(const Measurement& m);

}  // namespace orv
