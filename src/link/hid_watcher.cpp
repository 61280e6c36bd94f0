/*
 * Polls the enumerator on a timer and signals when the last path it returns changes. The first
 * check in start, the timer and direct calls share enumerateNow, which compares against path_, so
 * an unchanged device signals nothing.
 */
#include "link/hid_watcher.h"

#include "link/hidapi_transport.h"

namespace orv {

HidWatcher::HidWatcher(Enumerate enumerate, int intervalMs, QObject* parent)
    : QObject(parent), enumerate_(std::move(enumerate)) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &HidWatcher::enumerateNow);
}

std::unique_ptr<HidWatcher> HidWatcher::forUnit(linkset::UsbId id, QObject* parent) {
    return std::make_unique<HidWatcher>([id] { return enumerateHid(id.vendorId, id.productId); },
                                        linkset::kUsbEnumerateMs, parent);
}

void HidWatcher::start() {
    enumerateNow();
    timer_.start();
}

void HidWatcher::stop() {
    timer_.stop();
}

void HidWatcher::enumerateNow() {
    const std::vector<std::string> paths = enumerate_();
    const QString last = paths.empty() ? QString() : QString::fromStdString(paths.back());
    if (last == path_) return;
    const bool wasHeld = !path_.isEmpty();
    // Stored before signalling, so a directly connected slot reads the new devicePath. A replaced
    // device gives arrived without removed.
    path_ = last;
    if (!last.isEmpty())
        Q_EMIT arrived(last);
    else if (wasHeld)
        Q_EMIT removed();
}

}  // namespace orv
