/*
 * Passes the arrival and removal of the unit's USB device from a HidWatcher on to the session.
 */
#include "device/usb_watch.h"

#include "device/device_session.h"
#include "link/hid_watcher.h"

namespace orv {

UsbWatch::UsbWatch(LDeviceSession& session) : session_(session) {}

UsbWatch::~UsbWatch() = default;

void UsbWatch::start(linkset::UsbId id) {
    // Assigning destroys any earlier watcher, and its connections go with it. Without a watcher
    // for this ID nothing is watched.
    watcher_ = HidWatcher::forUnit(id);
    if (!watcher_) return;
    QObject::connect(
        watcher_.get(), &HidWatcher::arrived, watcher_.get(),
        [this](const QString& path) { session_.UsbDeviceArrived(path.toStdString()); });
    QObject::connect(watcher_.get(), &HidWatcher::removed, watcher_.get(),
                     [this] { session_.UsbDeviceRemoved(); });
    watcher_->start();
}

void UsbWatch::stop() {
    watcher_.reset();
}

}  // namespace orv
