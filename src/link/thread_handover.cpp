/*
 * Packs a callable into a Qt event and posts it to its context's thread; the event's address is
 * the token that pairs both ends of the hand-over.
 */
#include "link/thread_handover.h"

#include <QCoreApplication>

namespace orv {

HandoverEvent::HandoverEvent(std::function<void()> call) : QEvent(kind()), call_(std::move(call)) {}

QEvent::Type HandoverEvent::kind() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void HandoverEvent::run() {
    call_();
}

void postQueued(QObject* context, std::function<void()> call) {
    auto* event = new HandoverEvent(std::move(call));
    handoverGiven(event);
    // Qt owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(context, event);
}

void runHandover(QEvent* event) {
    handoverTaken(event);  // before the event is read at all
    if (event->type() == HandoverEvent::kind()) static_cast<HandoverEvent*>(event)->run();
}

}  // namespace orv
