#pragma once
// An output's response curve from a parameter record, computed by the same Plot the editor's EQ
// page draws with: the seven bands (bypassed bands flat) and both crossover filters, summed on
// the 4096-point grid.

#include <array>
#include <ostream>

#include "dsp/response_grid.h"
#include "model/preset_record.h"

namespace orv::cli {

using Curve = std::array<double, ResponseGrid::kPoints>;

// `output` 0..5 (Out1..Out6). Magnitude in dB, or in phase mode the phase in tens of degrees as
// the plot holds it.
Curve outputResponse(const PresetRecord& rec, int output, bool phase);

// One line per grid point: frequency in Hz and dB (phase: degrees). CSV adds a header line.
void printResponse(std::ostream& out, const Curve& curve, bool phase, bool csv);

}  // namespace orv::cli
