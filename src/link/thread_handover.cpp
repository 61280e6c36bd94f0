#include "link/thread_handover.h"

#include <QCoreApplication>
#include <mutex>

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
#ifdef ORV_THREAD_SANITIZER
    // Qt grows a thread's list of posted events under a lock of its own, which ThreadSanitizer
    // cannot see: when the link workers of several units post to the main thread at once, the
    // growth reads as their race. This lock shows it the order Qt keeps anyway.
    static std::mutex postOrder;
    std::lock_guard order(postOrder);
#endif
    QCoreApplication::postEvent(context, event);
}

void runHandover(QEvent* event) {
    handoverTaken(event);  // before the event is read at all
    if (event->type() == HandoverEvent::kind()) static_cast<HandoverEvent*>(event)->run();
}

}  // namespace orv
