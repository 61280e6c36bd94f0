#pragma once
// A command put straight onto a session's open link, past its procedures and its send policy:
// how a test puts a reply in flight or fills the queue before the step it watches.

#include "device/device_session.h"
#include "link/link.h"
#include "protocol/frame.h"

namespace orv::test {

// False (nothing sent) without an open link.
inline bool sendRaw(LDeviceSession& session, const LCmd& record, bool forceAppend) {
    LLink* link = session.link();
    if (!link || !link->isOpen()) return false;
    link->Enqueue(record.ToBytes(1), forceAppend);
    return true;
}

}  // namespace orv::test
