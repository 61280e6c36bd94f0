#pragma once
// Waiting for a widget's window to be on screen or to have the focus, in the blocking way of
// event_wait.h: the expose and activation events that change those states are what wake the
// loop to look again.

#include <QWidget>
#include <QWindow>

#include "event_wait.h"

namespace orv::test {

// The native window comes with the first show; until then there is nothing to be exposed.
inline bool waitExposed(QWidget* widget, int ms = 5000) {
    return waitFor(
        [widget] {
            QWindow* window = widget->window()->windowHandle();
            return window && window->isExposed();
        },
        ms);
}

inline bool waitActive(QWidget* widget, int ms = 5000) {
    return waitFor(
        [widget] {
            QWindow* window = widget->window()->windowHandle();
            return window && window->isActive();
        },
        ms);
}

}  // namespace orv::test
