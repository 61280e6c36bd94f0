/*
 * Runs a link's I/O on a thread of its own, where run() builds the worker with its transport,
 * assembler and reply timer. Sends and received blocks from other threads arrive as queued calls;
 * the core decides what each of them, or a timeout, leads to.
 */
#include "link/link_worker.h"

#include <QMetaObject>

#include "link/thread_handover.h"

namespace orv {

LinkWorker::LinkWorker(LinkCore& core, std::unique_ptr<LinkTransport> transport, bool minimumNine)
    : core_(core), transport_(std::move(transport)), assembler_(minimumNine) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire early
    connect(&timer_, &QTimer::timeout, this, [this] {
        core_.workerTimeout(*this);
        restartWait();
    });
}

LinkWorker::~LinkWorker() = default;

bool LinkWorker::start() {
    if (!transport_ || !transport_->start(*this)) return false;
    restartWait();
    return true;
}

void LinkWorker::restartWait() {
    // QTimer takes an int, so a larger timeout is capped instead of turning negative.
    timer_.start(int(std::min<std::uint32_t>(core_.ReplyTimeout(), INT32_MAX)));
}

void LinkWorker::received(const Bytes& bytes) {
    core_.workerReceived(*this, bytes);
}

void LinkWorker::fail(int code) {
    core_.workerFailed(code);
    timer_.stop();
    QThread::currentThread()->exit(0);
}

void LinkWorker::signalSend() {
    // Like an auto-reset event: several signals before the worker wakes give one write.
    if (core_.sendSignalled_.exchange(true)) return;
    postQueued(this, [this] {
        // Cleared before the send: a signal raised while workerSend runs then posts another call
        // instead of being lost.
        core_.sendSignalled_.store(false);
        core_.workerSend(*this);
        restartWait();
    });
}

void LinkWorker::post(Bytes bytes) {
    postQueued(this, [this, b = std::move(bytes)] {
        core_.receivedBytes_.fetch_sub(b.size());
        received(b);
        // Lowered only after the block is handled, so a block still in progress counts as pending.
        core_.receivedPending_.fetch_sub(1);
    });
}

LinkThread::LinkThread(LinkCore& core, LinkCore::TransportFactory factory, bool minimumNine)
    : core_(core), factory_(std::move(factory)), minimumNine_(minimumNine) {}

void LinkThread::run() {
    LinkWorker worker(core_, factory_(), minimumNine_);
    const bool ok = worker.start();
    if (ok) core_.setWorker(&worker);
    // Set after setWorker, so whoever waits on started() finds the worker registered.
    started_.set_value(ok);
    if (ok) {
        exec();
        core_.setWorker(nullptr);
        core_.open_.store(false);
    }
    handoverGiven(this);  // to the thread whose wait() sees this one end
}

}  // namespace orv
