/*
 * Connects one pseudo-terminal to one SimSession per unit. open() creates the terminal, the
 * sessions and the read notifier; from then on onReadable() hands incoming bytes to the sessions,
 * which answer through a shared write callback. A requested close or a failed read leads to
 * shutDown(), which drops sessions, notifier and terminal together.
 */
#include "pty_front.h"

#include <cstdio>

namespace orv::sim {

PtyFront::PtyFront(UnitCore& core, FaultPlan plan, QObject* parent)
    : PtyFront(std::vector<UnitCore*>{&core}, std::move(plan), parent) {}

PtyFront::PtyFront(std::vector<UnitCore*> bus, FaultPlan plan, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), plan_(std::move(plan)) {}

bool PtyFront::open(QString& error) {
    std::string why;
    if (!pty_.open(why)) {
        error = QString::fromStdString(why);
        return false;
    }
    auto write = [this](const QByteArray& bytes) {
        if (!pty_.writeAll(bytes.constData(), std::size_t(bytes.size())))
            std::fprintf(stderr, "unit-sim: a reply could not be written to %s\n",
                         pty_.slavePath().c_str());
    };
    // Queued because a session calls this from its own sendDue(), possibly within the loop in
    // onReadable(). Clearing sessions_ right there would destroy the session that is still running
    // and break the iteration.
    auto close = [this] {
        QMetaObject::invokeMethod(this, &PtyFront::shutDown, Qt::QueuedConnection);
    };
    for (UnitCore* core : bus_)
        sessions_.push_back(std::make_unique<SimSession>(*core, plan_, write, close));
    notifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyFront::onReadable);
    return true;
}

void PtyFront::onReadable() {
    char buffer[512];
    // Keeps reading until readSome() returns 0, so one activation handles everything that is
    // waiting, even beyond 512 bytes.
    for (;;) {
        const long n = pty_.readSome(buffer, sizeof buffer);
        if (n == 0) return;
        if (n < 0) {
            std::fprintf(stderr, "unit-sim: the pseudo-terminal failed\n");
            shutDown();
            return;
        }
        // Every unit on the bus hears every byte (closing is queued, so the list stays).
        for (const auto& session : sessions_) session->receive(buffer, qsizetype(n));
    }
}

void PtyFront::shutDown() {
    // The notifier goes first because it watches the descriptor that pty_.close() closes.
    notifier_.reset();
    sessions_.clear();
    pty_.close();
}

}  // namespace orv::sim
