#pragma once
// The one way tests wait: the event loop runs, and sleeps, until a condition holds or a deadline
// passes. The condition is checked each time the loop has handled what was pending and is about to
// block again, so a test follows the links at their real pace without ever spinning a core.

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace orv::test {

// True once `pred` holds; false if `ms` passed first (a generous bound, never a timing check).
// Everything `pred` looks at should change on this thread, in the handling of an event (a reply,
// a queued call, a timer): that is what wakes the loop to look again. State that another thread
// changes without telling this one (a link worker's queue) is looked at again every `pollMs`
// as well; the loop still sleeps in between.
inline bool waitFor(const std::function<bool()>& pred, int ms = 8000, int pollMs = 0) {
    if (pred()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Both of Qt's dispatchers (glib's and its own) say so before every wait that blocks.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (pred()) loop.quit();
                     });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred()) loop.quit();
    });
    if (pollMs > 0) poll.start(pollMs);
    deadline.start(ms);
    loop.exec();
    return pred();
}

}  // namespace orv::test
