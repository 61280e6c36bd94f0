/*
 * Turns termination signals and the end of standard input into callbacks that run in the Qt event
 * loop. The signal handler only writes one byte to a socket pair; a notifier on the other end
 * reads it and calls onQuit there, where ordinary code may run. Both notifiers belong to context
 * and disable themselves before their callback, so it runs at most once.
 */
#include "process_posix.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

namespace orv::sim {

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    // Nothing else is safe inside a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}
}  // namespace

bool quitOnSignals(QObject* context, std::function<void()> onQuit) {
    // The pair must exist before the handlers are installed, because onSignal writes to
    // signalPipe[1].
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, onQuit] {
        char b = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &b, 1);
        notifier->setEnabled(false);
        onQuit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets interrupted calls such as read resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    return true;
}

void quitOnStdinEof(QObject* context, std::function<void()> onEof) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, onEof] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) return;  // input is ignored; only its end matters
        // End of input (0) and a read error (-1) both arrive here. Left enabled, the notifier
        // would keep firing at end of input.
        notifier->setEnabled(false);
        onEof();
    });
}

}  // namespace orv::sim
