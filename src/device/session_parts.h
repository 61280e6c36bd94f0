#pragma once
// What the procedures of one session share: the model, the screen, the open link, and the
// session to report their events to. The session owns them all.

#include <QTimer>

namespace orv {

class LUnitControl;
struct SessionScreens;
class SessionLink;
class LEditPath;
class LinkOwner;
class ProcedureEvents;

struct SessionParts {
    LUnitControl& model;
    SessionScreens& screens;
    SessionLink& link;
    LinkOwner* owner = nullptr;         // hears the open link's replies and events
    ProcedureEvents* events = nullptr;  // hears what the procedures report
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
