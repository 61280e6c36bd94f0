#pragma once
// Work handed from one thread to another through Qt: a queued call, and what a thread wrote
// before QThread::wait() returned. Qt orders both with its own locks, which ThreadSanitizer cannot
// see (the system's Qt is not built with it), so to it every such hand-over reads as a race and
// a real race beside one would drown among them. These mark the hand-over for it; in builds
// without ThreadSanitizer the marks are nothing.

#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ORV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORV_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORV_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace orv {

// What this thread wrote so far comes before what a thread does after handoverTaken(token).
inline void handoverGiven([[maybe_unused]] const void* token) {
#ifdef ORV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}
inline void handoverTaken([[maybe_unused]] const void* token) {
#ifdef ORV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

// A call posted to another thread's event queue. The whole event, the call inside it included,
// is built before the hand-over is marked, so nothing the receiver reads is written after it.
class HandoverEvent : public QEvent {
  public:
    explicit HandoverEvent(std::function<void()> call);
    static QEvent::Type kind();
    void run();

  private:
    std::function<void()> call_;
};

// Runs `call` on `context`'s thread after the events posted there before it (a queued call).
// The context's customEvent() must hand the event to runHandover().
void postQueued(QObject* context, std::function<void()> call);
// For customEvent() (which Qt calls only for its own events of user types, so that other
// threads' events are never looked at here): runs a posted call.
void runHandover(QEvent* event);

// A context for postQueued: `Base` (QObject or one derived from it) that runs the calls posted
// to it.
template <class Base>
class HandoverTarget : public Base {
  public:
    using Base::Base;

  protected:
    void customEvent(QEvent* event) override { runHandover(event); }
};

}  // namespace orv
