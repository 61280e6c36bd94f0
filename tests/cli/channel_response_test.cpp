// `preset response`'s printed forms: every grid point, in dB or degrees, as text or CSV.
#include "channel_response.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace orv;
using namespace orv::cli;

TEST(ChannelResponse, PrintedFormsCoverTheWholeGrid) {
    const ChannelResponse flat = channelResponse(FactoryDefaults(), 0);
    const struct {
        bool phase, csv;
        const char* first;
    } cases[] = {
        {false, false, "      1.0000 Hz     0.0000 dB"},
        {true, false, "      1.0000 Hz     0.0000 deg"},
        {false, true, "frequency_hz,magnitude_db"},
        {true, true, "frequency_hz,phase_deg"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        printResponse(out, flat, c.phase, c.csv);
        std::istringstream in(out.str());
        std::string line, first;
        int lines = 0;
        while (std::getline(in, line)) {
            if (lines == 0) first = line;
            ++lines;
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(lines, ResponseGrid::kPoints + (c.csv ? 1 : 0));
    }
    // The phase is printed in degrees, the level in dB, each from its own curve.
    ChannelResponse r = flat;
    r.phaseDeg[0] = 15.0;
    r.levelDb[0] = -3.0;
    std::ostringstream phase, level;
    printResponse(phase, r, true, true);
    printResponse(level, r, false, true);
    EXPECT_EQ(phase.str().substr(0, 40), "frequency_hz,phase_deg\n1,15.0000\n1.00264");
    EXPECT_EQ(level.str().substr(0, 37), "frequency_hz,magnitude_db\n1,-3.0000\n1");
}
