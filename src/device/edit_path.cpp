// LDeviceSession: the one edit path.

#include "device/device_session.h"
#include "protocol/edit_command.h"

namespace orv {

void LDeviceSession::Edit(const ParamEdit& e) {
    const std::vector<int> channels = model_.touched(e);
    model_.apply(e);
    if (!SuppressSend)
        if (auto c = commandFor(std::uint8_t(UnitId), e)) SendCommand(c->record, c->forceAppend);
    screen_.ParamEdited(e, channels);
}

}  // namespace orv
