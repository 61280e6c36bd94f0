#pragma once
// An output's EQ to and from the filter-list text of measurement programs.
//
// The lists hold the common cookbook biquads. The unit's peak and shelf sections are built
// differently: for the same curve a peak needs the unit's Q = list Q x 10^(|gain|/40), and a
// shelf the unit's corner moved by 10^(|gain|/80) (in the pre-warped frequency). Those relations
// give the starting point; each filter is then fitted by its response: among the nearby grid
// frequencies, 0.1 dB gain steps and Q table entries, the band whose curve is closest (least
// squares in dB over the log-frequency grid, 20 Hz to 20 kHz) to the cookbook curve wins.
// High and low passes go onto the crossover where one of its 12 dB slopes draws them as well as
// a band would, else onto a band of the Low Cut or High Cut type; the preamp onto the gain.

#include <array>
#include <string>
#include <vector>

#include "dsp/response_grid.h"
#include "model/filter_list.h"
#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

// Where one list filter went and how closely the unit draws it.
struct EqPlacement {
    int line = 0;
    std::string where;     // "band 3", "high-pass", "low-pass", "gain"
    std::string unitText;  // the unit's setting: "Peak 1.00KHz -3.0dB Q 1.50"
    bool clamped = false;  // out of range and brought in (only with clamping asked for)
    double maxErrorDb = 0;
};

struct EqImport {
    bool ok = false;
    std::string error;  // "line N: ..." when !ok; nothing is to be changed then
    // The output's seven bands (unused ones as the factory's flat bands), the crossover sides
    // the list sets, and the gain when it has a preamp; channel 2..7. Each edit is queued: all
    // of them reach the unit.
    std::vector<ParamEdit> edits;
    std::vector<EqPlacement> placements;
    // The list as written against the unit's settings, 20 Hz to 20 kHz.
    double maxErrorDb = 0, rmsErrorDb = 0;
    int worst = -1;  // index into placements of the largest contribution, -1 for none
};

// The response of one list filter as written (the cookbook biquad) on the shared grid, in dB.
// Values such as Gain 1e20 dB or Q 1e-300 read as numbers but draw no curve: then false, and
// `error` says "line N: ... has no finite response".
bool ListFilterResponse(const ListFilter& f, std::array<double, ResponseGrid::kPoints>& response,
                        std::string& error);

// `output` 0..5. With `clamp`, values the unit cannot hold are brought to the nearest it can
// instead of refusing the list.
EqImport ImportFilterList(const FilterList& list, int output, bool clamp);

// The report printed after an import: one line per placement and the quantisation figures.
std::string EqImportReport(const EqImport& r);

struct EqExport {
    std::string text;
    std::vector<std::string> notes;  // what the text cannot hold (crossover slopes, types)
};

// Output `output` (0..5) of `rec`: its gain as the preamp, its seven bands in order (a bypassed
// band OFF), and crossover sides that a single list filter can draw.
EqExport ExportFilterList(const PresetRecord& rec, int output);

}  // namespace orv
