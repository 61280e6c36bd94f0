#pragma once
// What the procedures of one session share: the model, the screen, the open link, and each
// other. The session owns them all; a procedure reaches another only through its public calls.

#include <QTimer>

namespace orv {

class LUnitControl;
struct SessionScreens;
class SessionLink;
class LConnection;
class LTransfers;
class LLevelPolling;
class LOperationLock;
class LEditPath;
class LinkOwner;

struct SessionParts {
    LUnitControl& model;
    SessionScreens& screens;
    SessionLink& link;
    LinkOwner* owner = nullptr;  // hears the open link's replies and events
    LConnection* connection = nullptr;
    LTransfers* transfers = nullptr;
    LLevelPolling* levels = nullptr;
    LOperationLock* lock = nullptr;
    LEditPath* edits = nullptr;
};

// The protocol's timers race the link's reply timeout by a round trip; coarse timers would let
// the link's re-send win.
inline void setupSessionTimer(QTimer& t, int ms, bool single) {
    t.setTimerType(Qt::PreciseTimer);
    t.setInterval(ms);
    t.setSingleShot(single);
}

}  // namespace orv
