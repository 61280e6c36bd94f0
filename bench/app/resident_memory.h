#pragma once
// This process's resident memory, for the benchmarks that report it.

#include <QByteArray>
#include <QFile>

namespace orv::bench {

// Resident memory in kB from /proc (Linux); 0 where it cannot be read.
inline long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace orv::bench
