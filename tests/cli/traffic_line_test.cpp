// Traffic-log lines read back into packets, as every link writes them.
#include "traffic_line.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::cli;

// Runs each log line through parseTrafficLine and compares the optional result with its table row.
TEST(TrafficLine, PacketsOfEveryLinkAndLinesThatAreNone) {
    const struct {
        const char* line;
        bool packet, written;
        // Bytes exactly as logged: the doubled 10 10 stays doubled, and the masked NET line ends
        // at its first **, giving seven bytes without the later 10 03.
        Bytes bytes;
    } cases[] = {
        {"COM W 10 02 00 01 01 10 10 03 01 ",
         true,
         true,
         {0x10, 0x02, 0x00, 0x01, 0x01, 0x10, 0x10, 0x03, 0x01}},
        {"NET R 10 02 01 00 01 10 10 03 00",
         true,
         false,
         {0x10, 0x02, 0x01, 0x00, 0x01, 0x10, 0x10, 0x03, 0x00}},
        {"USB W 00  10 02 00 01", true, true, {0x10, 0x02, 0x00, 0x01}},  // report ID skipped
        {"NET W 10 02 00 01 06 2D 00 ** ** ** ** 10 03 **",
         true,
         true,
         {0x10, 0x02, 0x00, 0x01, 0x06, 0x2D, 0x00}},
        {"NET RW 10 02", false, false, {}},  // a re-send asked for by the unit
        {"Network Connecting", false, false, {}},
        {"", false, false, {}},
    };
    for (const auto& c : cases) {
        const auto p = parseTrafficLine(c.line);
        ASSERT_EQ(p.has_value(), c.packet) << c.line;
        // Rows that hold no packet stop here, since p is empty and must not be dereferenced; their
        // written and bytes values are never compared.
        if (!p) continue;
        EXPECT_EQ(p->written, c.written) << c.line;
        EXPECT_EQ(p->bytes, c.bytes) << c.line;
    }
}
