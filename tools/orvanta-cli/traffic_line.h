#pragma once
// A traffic-log line read back into its packet: the tool learns the unit's version text and
// counts the commands it has sent from the same lines --verbose prints.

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
