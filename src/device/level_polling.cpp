/*
 * Sends a level request on each timer tick and hands the decoded replies to the meters.
 */
#include "device/level_polling.h"

#include "device/device_screen.h"
#include "device/session_link.h"
#include "protocol/commands.h"

namespace orv {

LLevelPolling::LLevelPolling(SessionParts& parts) : parts_(parts) {
    setupSessionTimer(tmInLevelDet_, 300, false);
    setupSessionTimer(tmLevelRestart_, 300, true);
    connect(&tmInLevelDet_, &QTimer::timeout, this,
            [this] { parts_.link.send(CM_MCS_CMD(parts_.link.id(), code::kLevel), false); });
    connect(&tmLevelRestart_, &QTimer::timeout, this, &LLevelPolling::start);
}

void LLevelPolling::start() {
    // Starting a running QTimer would begin its interval anew and delay the next request.
    if (enabled_ && !tmInLevelDet_.isActive()) tmInLevelDet_.start();
}

void LLevelPolling::stop() {
    tmInLevelDet_.stop();
    // Without this, a pending restartSoon() would start polling again after the stop.
    tmLevelRestart_.stop();
    parts_.screens.levels.MetersReset();
}

void LLevelPolling::onLevels(const Bytes& payload) {
    parts_.screens.levels.Levels(decodeLevels(payload, parts_.model));
}

}  // namespace orv
