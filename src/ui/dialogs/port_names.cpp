/*
 * Orders serial ports by the number their names end in, so COM10 follows COM2, where text order
 * would put it first.
 */
#include "ui/dialogs/port_names.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace orv {

// Walks back from the end over ASCII digits only, since isDigit also accepts those of other
// scripts. "COM12" stops at index 3 and gives 12; a number beyond int fails in toInt and gives -1.
int PortNumber(const QString& name) {
    qsizetype start = name.size();
    while (start > 0 && name[start - 1].isDigit() && name[start - 1].unicode() < 128) --start;
    if (start == name.size()) return -1;
    bool ok = false;
    const int number = name.mid(start).toInt(&ok);
    return ok ? number : -1;
}

QStringList SortPortNames(const QStringList& names) {
    std::vector<std::pair<int, QString>> numbered;
    for (const QString& name : names) {
        const int number = PortNumber(name);
        if (number >= 0) numbered.emplace_back(number, name);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    for (const auto& entry : numbered) sorted.append(entry.second);
    return sorted;
}

QStringList SystemPortNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return SortPortNames(names);
}

}  // namespace orv
