#pragma once
// An output's response from a parameter record, as the EQ page draws it: the seven bands (a
// bypassed band flat) and both crossover filters, summed on the 4096-point grid. Plain numbers
// with their units in their names, for every caller without a screen: the command line, the fit
// and the filter-list import.

#include <array>

#include "dsp/response_grid.h"
#include "model/preset_record.h"

namespace orv {

struct ChannelResponse {
    using Points = std::array<double, ResponseGrid::kPoints>;
    Points freqHz{}, levelDb{}, phaseDeg{};
};

// `output` 0..5 (Out1..Out6); any other output is flat.
ChannelResponse channelResponse(const PresetRecord& rec, int output);
// The levels alone, for callers that need no phase (half the work).
ChannelResponse::Points channelLevelDb(const PresetRecord& rec, int output);

}  // namespace orv
