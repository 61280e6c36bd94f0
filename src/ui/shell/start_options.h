#pragma once
// What the command line sets for one run of the editor. Nothing is stored between runs.

#include <QString>
#include <QStringList>
#include <optional>

#include "device/usb_watch.h"

namespace orv {

struct StartOptions {
    // --unit-address A.B.C.D: the network unit for this run (0: none configured).
    quint32 unitAddress = 0;
    // --usb-id VVVV:PPPP: the unit's USB vendor and product ID.
    UsbId usbId;
    // The connection scan 300 ms after start-up, and the watch for the unit's USB device. Both on
    // in the program; tests that drive the window alone turn them off.
    bool startConnect = true;
    bool watchUsb = true;
    // --site FILE: the connection dialog lists the units of this site file.
    QString siteFile;
    // Where the connection scan takes serial port names from; unset: the system's ports.
    std::optional<QStringList> serialPorts;
};

// Reads the options from the program's arguments (argv[0] first). Returns false, with the reason
// in `error`, for an option it does not know or a value it cannot read.
bool parseStartOptions(const QStringList& arguments, StartOptions& options, QString& error);

}  // namespace orv
