#include "pty_front.h"

#include <cstdio>

namespace orv::sim {

PtyFront::PtyFront(UnitCore& core, FaultPlan plan, QObject* parent)
    : QObject(parent), core_(core), plan_(std::move(plan)) {}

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
    auto close = [this] {
        QMetaObject::invokeMethod(this, &PtyFront::shutDown, Qt::QueuedConnection);
    };
    session_ = std::make_unique<SimSession>(core_, plan_, write, close);
    notifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyFront::onReadable);
    return true;
}

void PtyFront::onReadable() {
    char buffer[512];
    for (;;) {
        const long n = pty_.readSome(buffer, sizeof buffer);
        if (n == 0) return;
        if (n < 0) {
            std::fprintf(stderr, "unit-sim: the pseudo-terminal failed\n");
            shutDown();
            return;
        }
        session_->receive(buffer, qsizetype(n));
    }
}

void PtyFront::shutDown() {
    notifier_.reset();
    session_.reset();
    pty_.close();
}

}  // namespace orv::sim
