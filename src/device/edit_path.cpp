// LDeviceSession: the one edit path, and what the screen reports of the user and the USB device.

#include "device/device_session.h"
#include "link/hidapi_transport.h"
#include "protocol/edit_command.h"

namespace orv {

void LDeviceSession::Edit(const ParamEdit& e) {
    const std::vector<int> channels = model_.touched(e);
    model_.apply(e);
    if (!SuppressSend)
        if (auto c = commandFor(std::uint8_t(UnitId), e)) SendCommand(c->record, c->forceAppend);
    screen_.ParamEdited(e, channels);
}

void LDeviceSession::UsbDeviceArrived(const std::string& path) {
    if (linkKind_ == LinkKindTag::Usb) return;
    HidDevice = HidApiTransport::open(path);
}

void LDeviceSession::UsbDeviceRemoved() {
    if (linkKind_ != LinkKindTag::Usb) HidDevice.reset();
}

void LDeviceSession::PageSwitched() {
    if (linkKind_ == LinkKindTag::Serial && link_) link_->FreeResends.store(1);
}

}  // namespace orv
