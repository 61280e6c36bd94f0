/*
 * Runs two timed exchanges over the shared link, setting a password and unlocking, with
 * single-shot timers that are started again while there is something left to wait for. An unlock
 * goes from submitPassword to checkVerdict, which polls the value onVerdict stored; an accepted
 * one starts tmCmd_, whose timeout asks for the slot table and tells the screen.
 */
#include "device/operation_lock.h"

#include "device/device_screen.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "protocol/commands.h"

namespace orv {

LOperationLock::LOperationLock(SessionParts& parts) : parts_(parts) {
    setupSessionTimer(tmCheck_, 100, true);
    setupSessionTimer(tmCmd_, 100, true);
    setupSessionTimer(tmLockClose_, 100, true);
    connect(&tmCheck_, &QTimer::timeout, this, &LOperationLock::checkVerdict);
    connect(&tmCmd_, &QTimer::timeout, this, [this] {
        parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kSlotTable), false);
        parts_.screens.connection.UnlockResult(LDeviceScreen::Unlock::Accepted);
    });
    connect(&tmLockClose_, &QTimer::timeout, this, [this] {
        // The new password must have gone out before the link is dropped: while it (or a level
        // query ahead of it) waits for its answer, look again a little later, up to two seconds.
        if (parts_.link.repliesDue() > 0 && ++lockCloseWaits_ < 20) {
            // The twentieth tick no longer restarts the timer, so a silent unit holds up the
            // disconnect for about 20 x 100 ms.
            tmLockClose_.start();
            return;
        }
        parts_.events->lockPasswordSent();
    });
}

void LOperationLock::setLock(const std::string& password4) {
    parts_.events->lockPasswordSending();
    parts_.link.send(CM_MCS_SET_LOCK(parts_.link.id(), password4), true);
    lockCloseWaits_ = 0;
    tmLockClose_.start();
}

void LOperationLock::submitPassword(const std::string& password4) {
    parts_.link.send(CM_MCS_PASS_SUBMIT(parts_.link.id(), 0, password4), true);
    checkCount_ = 0;
    // Back to "none yet", or the verdict on an earlier password would decide this one.
    verdict_ = 255;
    tmCheck_.start();
}

void LOperationLock::onVerdict(const Bytes& p) {
    if (p.empty() || p[0] != 0) return;  // only the operation lock's verdicts
    // A report without a verdict byte counts as none yet, so the polling goes on.
    verdict_ = p.size() > 1 ? p[1] : 255;
}

void LOperationLock::checkVerdict() {
    ++checkCount_;
    switch (verdict_) {
        case 0:
            parts_.screens.connection.UnlockResult(LDeviceScreen::Unlock::Refused);
            break;
        case 1:
            // The slot table is asked for one tick later, which leaves cancelUnlock and
            // connectionEnded time to stop it.
            tmCmd_.start();
            break;
        case 255:
            // Checks 1 to 30 start the timer again; the 31st, about 3.1 s after the password was
            // sent, gives up.
            if (checkCount_ <= 30) {
                tmCheck_.start();
            } else {
                parts_.screens.connection.UnlockResult(LDeviceScreen::Unlock::TimedOut);
                cancelUnlock();
            }
            break;
        default:
            break;
    }
}

void LOperationLock::cancelUnlock() {
    tmCheck_.stop();
    tmCmd_.stop();
    parts_.events->unlockAbandoned();
}

}  // namespace orv
