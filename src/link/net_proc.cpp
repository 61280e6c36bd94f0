#include "link/net_proc.h"

#include <QMetaObject>
#include <QTcpSocket>
#include <algorithm>

#include "link/link_worker.h"
#include "link/socket_half_close.h"
#include "link/thread_handover.h"
#include "link/traffic_log.h"

namespace orv {

LNetProc::LNetProc(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings)
    : LinkCore(owner, unitId, timings, linkkind::kNet.core) {}

LNetProc::~LNetProc() {
    Close();
}

bool LNetProc::Open(const QHostAddress& address, quint16 port) {
    if (isOpen()) return false;
    // The socket runs the writes posted to it; those still queued when it goes are dropped with it.
    socket_ = std::make_unique<HandoverTarget<QTcpSocket>>();
    heldForConnect_.clear();
    wasConnected_ = false;
    pieces_.clear();
    if (!openWorker([this] {
            return std::make_unique<ForwardingTransport>(
                [this](const Bytes& p) { writePacket(p); });
        })) {
        socket_.reset();
        return false;
    }
    QTcpSocket* s = socket_.get();
    QObject::connect(s, &QTcpSocket::readyRead, s, [this] { readBlocks(); });
    QObject::connect(s, &QTcpSocket::connected, s, [this] { onConnected(); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s,
                     [this](QAbstractSocket::SocketError e) { onSocketGone(int(e)); });
    QObject::connect(s, &QTcpSocket::disconnected, s,
                     [this] { onSocketGone(int(QAbstractSocket::RemoteHostClosedError)); });
    owner().onNetConnecting();
    s->connectToHost(address, port);
    return true;
}

void LNetProc::Close() {
    LinkCore::Close();
    if (socket_) {
        QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);  // no events from the abort
        // A unit serves one editor at a time and turns away a new connection while it still
        // holds the last one. So the connection ends as TCP closes it in order: nothing more is
        // sent, and the unit's own close (it has seen this editor leave) is awaited, briefly,
        // before the socket goes; the next connection to it, at once after, is then served.
        if (socket_->state() == QAbstractSocket::ConnectedState &&
            shutdownSending(socket_->socketDescriptor()))
            socket_->waitForDisconnected(kPeerCloseWaitMs);
        socket_->abort();
        socket_.reset();  // drops writes still queued for it
    }
}

void LNetProc::onConnected() {
    wasConnected_ = true;
    // Packets are small and each waits for its reply: never hold one back to merge it.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    owner().onNetConnected(socket_->peerAddress().toString());
    Bytes held;
    held.swap(heldForConnect_);
    if (!held.empty()) writeNow(held);
}

void LNetProc::onSocketGone(int socketError) {
    heldForConnect_.clear();
    readBlocks();  // what the unit sent before it closed still counts
    transportLost(wasConnected_ ? linkevent::kConnectionLost : linkevent::kConnectionFailed,
                  socketError);
}

// Worker thread, link lock held: keep the packet for repeats and write it on the owner's thread.
void LNetProc::writePacket(const Bytes& packet) {
    lastWritten_ = packet;
    logLine("NET W ", packet.data(), packet.size(), true);
    postQueued(socket_.get(), [this, packet] { writeNow(packet); });
}

void LNetProc::writeNow(const Bytes& packet) {
    if (!socket_) return;
    switch (socket_->state()) {
        case QAbstractSocket::ConnectedState:
            socket_->write(reinterpret_cast<const char*>(packet.data()), qint64(packet.size()));
            break;
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            // One packet is in flight at a time; a re-send replaces the same packet.
            heldForConnect_ = packet;
            break;
        default:
            break;  // the connection is gone, and its loss is reported
    }
}

void LNetProc::readBlocks() {
    std::uint8_t buf[linkset::kNetReadBlock];
    while (socket_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(reinterpret_cast<char*>(buf), sizeof buf);
        if (n <= 0) return;
        const std::size_t count = std::size_t(n);
        // A read that continues a frame has no length byte of its own to cut the line at.
        const bool continues = pieces_.pending() > 0;
        const std::size_t shown =
            count > 4 && !continues ? std::min(count, std::size_t(buf[4]) + kFrameOverhead) : count;
        logLine("NET R ", buf, shown, false);
        // A short read that continues a frame is the end of a reply that TCP delivered in pieces:
        // taking it for a request to repeat would lose it and damage the reply.
        if (count > linkset::kNetShortRead || continues) {
            BSTM whole;
            for (std::size_t i = 0; i < count; ++i) pieces_.push(buf[i], whole);
            postReceived(Bytes(buf, buf + count));
            continue;
        }
        // The unit asks for the last packet again.
        Bytes again;
        {
            std::lock_guard lk(linkLock());
            again = lastWritten_;
            logLine("NET RW ", again.data(), again.size(), true);
        }
        if (!again.empty()) writeNow(again);
    }
}

void LNetProc::logLine(const char* prefix, const std::uint8_t* data, std::size_t count, bool mask) {
    if (TrafficLog* log = activeLog()) log->post(TrafficLog::format(prefix, data, count, mask));
}

}  // namespace orv
