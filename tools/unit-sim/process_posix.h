#pragma once
// Process-level hooks that need POSIX calls: ending cleanly on a termination signal, and noticing
// that standard input has closed (the starting process is gone).

#include <functional>

class QObject;

namespace orv::sim {

// Calls `onQuit` from the event loop of `context`'s thread when SIGTERM, SIGINT or SIGHUP arrives.
bool quitOnSignals(QObject* context, std::function<void()> onQuit);

// Calls `onEof` from the event loop once standard input reaches its end.
void quitOnStdinEof(QObject* context, std::function<void()> onEof);

}  // namespace orv::sim
