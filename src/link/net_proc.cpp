#include "link/net_proc.h"

#include <algorithm>

#include <QMetaObject>
#include <QTcpSocket>

#include "link/link_worker.h"
#include "link/traffic_log.h"

namespace orv {

namespace {
class NetTransport : public LinkTransport {
public:
    explicit NetTransport(std::function<void(const Bytes&)> writer) : writer_(std::move(writer)) {}
    bool start(LinkWorker&) override { return true; }
    void write(const Bytes& packet, bool) override { writer_(packet); }

private:
    std::function<void(const Bytes&)> writer_;
};
}  // namespace

LNetProc::LNetProc(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings)
    : LinkCore(owner, unitId, timings, LinkKind{true, 0}) {}

LNetProc::~LNetProc() { Close(); }

bool LNetProc::Open(const QHostAddress& address, quint16 port) {
    if (isOpen()) return false;
    socket_ = std::make_unique<QTcpSocket>();
    if (!openWorker([this] {
            return std::make_unique<NetTransport>([this](const Bytes& p) { writePacket(p); });
        })) {
        socket_.reset();
        return false;
    }
    QTcpSocket* s = socket_.get();
    QObject::connect(s, &QTcpSocket::readyRead, s, [this] { readBlocks(); });
    QObject::connect(s, &QTcpSocket::connected, s, [this, s] {
        // Packets are small and each waits for its reply: never hold one back to merge it.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        owner().onNetConnected(s->peerAddress().toString());
    });
    owner().onNetConnecting();
    s->connectToHost(address, port);
    return true;
}

void LNetProc::Close() {
    LinkCore::Close();
    if (socket_) {
        socket_->abort();
        socket_.reset();  // drops writes still queued for it
    }
}

// Worker thread, link lock held: keep the packet for repeats and write it on the owner's thread.
void LNetProc::writePacket(const Bytes& packet) {
    lastWritten_ = packet;
    logLine("NET W ", packet.data(), packet.size(), true);
    QMetaObject::invokeMethod(
        socket_.get(),
        [s = socket_.get(), packet] {
            s->write(reinterpret_cast<const char*>(packet.data()), qint64(packet.size()));
        },
        Qt::QueuedConnection);
}

void LNetProc::readBlocks() {
    std::uint8_t buf[linkset::kNetReadBlock];
    while (socket_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(reinterpret_cast<char*>(buf), sizeof buf);
        if (n <= 0) return;
        const std::size_t count = std::size_t(n);
        const std::size_t shown =
            count > 4 ? std::min(count, std::size_t(buf[4]) + kFrameOverhead) : count;
        logLine("NET R ", buf, shown, false);
        if (count > linkset::kNetShortRead) {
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
        if (!again.empty())
            socket_->write(reinterpret_cast<const char*>(again.data()), qint64(again.size()));
    }
}

void LNetProc::logLine(const char* prefix, const std::uint8_t* data, std::size_t count,
                       bool mask) {
    if (TrafficLog* log = activeLog()) log->post(TrafficLog::format(prefix, data, count, mask));
}

}  // namespace orv
