#pragma once
// The watch for the unit's USB device: it follows the device as it is plugged in and pulled out
// and tells the session, which reaches the unit through the device held here. A USB link that is
// open notices a removal by itself as well.

#include <memory>

#include "link/link_settings.h"

namespace orv {

class HidWatcher;
class LDeviceSession;

class UsbWatch {
  public:
    explicit UsbWatch(LDeviceSession& session);
    ~UsbWatch();
    UsbWatch(const UsbWatch&) = delete;
    UsbWatch& operator=(const UsbWatch&) = delete;

    // Looks for devices carrying `id` at once and then every little while; a second call starts
    // over with the new ID.
    void start(linkset::UsbId id);
    void stop();

  private:
    LDeviceSession& session_;
    std::unique_ptr<HidWatcher> watcher_;
};

}  // namespace orv
