#pragma once
// The filter-list text that room and speaker measurement programs export: one filter a line,
//   Filter  1: ON  PK       Fc   1000 Hz  Gain  -3.0 dB  Q  1.41
//   Filter: ON LSC Fc 120 Hz Gain 4 dB Q 0.71
//   Preamp: -2.5 dB
// Only the text is handled here: which filters a list holds, as written. What the unit makes of
// them is the EQ import's business. Headers, notes and blank lines of such files are skipped; a
// line that starts as a filter or preamp line but does not read in full is refused, naming it.
// The text is the file's bytes: UTF-8 or ASCII, with or without a byte-order mark, or UTF-16
// (little or big endian, told by its byte-order mark or by its first character). A file that
// holds no filter at all (an empty file, another kind of text, binary data, only "None" lines)
// is refused: importing it would flatten the output's EQ.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/band_types.h"

namespace orv {

constexpr double kButterworthQ = 0.70710678118654752;

struct ListFilter {
    int line = 0;  // 1-based line of the text
    bool on = true;
    ListFilterType type = ListFilterType::Peak;
    double freqHz = 1000.0;
    double gainDb = 0.0;  // peak and shelves only
    double q = kButterworthQ;

    bool hasGain() const;
};

struct FilterList {
    std::optional<double> preampDb;
    int preampLine = 0;
    std::vector<ListFilter> filters;  // "OFF None" lines hold no filter and are not here
    int filterLines = 0;              // every "Filter N:" line read, "OFF None" ones too
};

struct FilterListParse {
    bool ok = false;
    FilterList list;
    std::string error;  // "line 4: ..." when !ok
};

FilterListParse ParseFilterList(std::string_view fileBytes);

// The list's token of a type ("PK", "LSC", "HPQ", ...), as the export writes it.
const char* ListTypeToken(ListFilterType type);

// One filter line as the export writes it: "Filter  3: ON  PK       Fc 1000.0 Hz  Gain -3.0 dB
// Q 1.414" (numbered from 1; no gain for the passes and all-passes, no Q for the first-order
// all-pass; a pass of Q 0.7071 as plain LP or HP).
std::string FormatListFilter(int number, const ListFilter& f);
std::string FormatPreamp(double db);

}  // namespace orv
