#pragma once
// The watch for the unit's USB device: it follows the device as it is plugged in and pulled out
// and tells the session, which reaches the unit through the device held here. A USB link that is
// open notices a removal by itself as well.

#include <memory>
#include <optional>
#include <string_view>

#include "link/link_settings.h"

namespace orv {

class HidWatcher;
class LDeviceSession;

// The unit's USB vendor and product ID, as the editor's command line gives them.
using UsbId = linkset::UsbId;
// "VVVV:PPPP" in hexadecimal; nothing when the text is not that.
inline std::optional<UsbId> parseUsbId(std::string_view text) {
    return linkset::parseUsbId(text);
}

class UsbWatch {
  public:
    explicit UsbWatch(LDeviceSession& session);
    ~UsbWatch();
    UsbWatch(const UsbWatch&) = delete;
    UsbWatch& operator=(const UsbWatch&) = delete;

    // Looks for devices carrying `id` at once and then every little while; a second call starts
    // over with the new ID.
    void start(UsbId id);
    void stop();

  private:
    LDeviceSession& session_;
    std::unique_ptr<HidWatcher> watcher_;
};

}  // namespace orv
