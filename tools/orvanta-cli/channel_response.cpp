/*
 * Prints one curve of a response, phase or level, as CSV or as aligned columns with units. The
 * frequency list must be at least as long as the chosen curve, whose size drives the loop.
 */
#include "channel_response.h"

#include "model/scales.h"

namespace orv::cli {

void printResponse(std::ostream& out, const ChannelResponse& response, bool phase, bool csv) {
    if (csv) out << (phase ? "frequency_hz,phase_deg\n" : "frequency_hz,magnitude_db\n");
    const char* format = csv     ? "%.6g,%.4f\n"
                         : phase ? "%12.4f Hz %10.4f deg\n"
                                 : "%12.4f Hz %10.4f dB\n";
    const ChannelResponse::Points& values = phase ? response.phaseDeg : response.levelDb;
    for (std::size_t i = 0; i < values.size(); ++i)
        out << scales::format(format, response.freqHz[i], values[i]);
}

}  // namespace orv::cli
