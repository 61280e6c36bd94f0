#pragma once
// The packets a benchmark's editor wrote and the bytes both ways, counted from traffic-log lines
// ("time W|R bytes...").

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace orv::bench {

struct Traffic {
    std::size_t written = 0, bytes = 0;
};

inline Traffic countTraffic(const std::vector<QString>& lines, std::size_t from) {
    Traffic t;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(' ', Qt::SkipEmptyParts);
        if (parts.size() < 3) continue;
        if (parts[1] == "W") ++t.written;
        t.bytes += std::size_t(parts.size() - 2);
    }
    return t;
}

}  // namespace orv::bench
