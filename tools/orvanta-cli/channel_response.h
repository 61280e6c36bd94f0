#pragma once
// An output's response curve printed as `preset response` writes it.

#include <ostream>

#include "dsp/channel_response.h"

namespace orv::cli {

// One line per grid point: frequency in Hz and dB (phase: degrees). CSV adds a header line.
void printResponse(std::ostream& out, const ChannelResponse& response, bool phase, bool csv);

}  // namespace orv::cli
