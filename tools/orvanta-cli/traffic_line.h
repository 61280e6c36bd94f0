#pragma once
// A traffic-log line read back into its packet, for reading what --verbose printed (the tests
// check the commands a run sent this way). The tool itself counts from the session's events.

#include <QString>
#include <optional>

#include "protocol/frame.h"

namespace orv::cli {

struct TrafficPacket {
    bool written = false;  // "W": sent to the unit; "R": received
    Bytes bytes;
};

// "COM W 10 02 ...", "NET R ...", "USB W 00  10 02 ..." (report ID first). Re-sends ("NET RW")
// and other lines give nothing; masked bytes ("**") end the packet.
std::optional<TrafficPacket> parseTrafficLine(const QString& line);

}  // namespace orv::cli
