#pragma once
// Serial port candidates for the connection scan.

#include <QStringList>

namespace orv {

// The decimal number at the end of a port name (3 for "COM3", 0 for "ttyUSB0", 7 for
// "/dev/pts/7"); -1 when the name does not end in digits or the number is too large to order.
int PortNumber(const QString& name);

// The names ordered by their trailing number; equal numbers keep their listed order. Names
// without a trailing number can be neither ordered nor opened by number, so they are left out.
QStringList SortPortNames(const QStringList& names);

// The system's serial ports, as QSerialPortInfo names them, sorted as above.
QStringList SystemPortNames();

}  // namespace orv
