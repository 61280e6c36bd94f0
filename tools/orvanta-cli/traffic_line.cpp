/*
 * Splits one traffic-log line at its spaces and reads the hex bytes back into a packet with its
 * direction.
 */
#include "traffic_line.h"

#include <QStringList>

namespace orv::cli {

std::optional<TrafficPacket> parseTrafficLine(const QString& line) {
    const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    if (parts.size() < 3 || (parts[1] != "W" && parts[1] != "R")) return std::nullopt;
    TrafficPacket packet;
    packet.written = parts[1] == "W";
    // A USB line carries the report ID before the packet.
    for (qsizetype i = parts[0] == "USB" ? 3 : 2; i < parts.size(); ++i) {
        bool ok = false;
        const uint b = parts[i].toUInt(&ok, 16);
        // A token that is no byte ends the packet; the bytes before it are kept.
        if (!ok || b > 0xFF) break;
        packet.bytes.push_back(std::uint8_t(b));
    }
    return packet;
}

}  // namespace orv::cli
