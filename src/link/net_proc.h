#pragma once
// The network link: a QTcpSocket on the owner's thread, on the shared link core. The worker's
// writes are marshalled to the owner's thread; reads are handled there and handed to the worker.

#include <memory>

#include <QHostAddress>
#include <QString>

#include "link/link_core.h"
#include "link/link_settings.h"

class QTcpSocket;

namespace orv {

// The network link differs from the serial link in its timings: the idle poll sets a 5000 ms
// reply timeout.
inline LinkTimings netLinkTimings() {
    LinkTimings t;
    t.pollReplyTimeoutMs = 5000;
    return t;
}

class LNetProc : public LinkCore {
public:
    explicit LNetProc(LinkOwner& owner, std::uint8_t unitId = 1,
                      const LinkTimings& timings = netLinkTimings());
    ~LNetProc() override;

    // Starts the worker and begins connecting to address:port. True when the link is open; the
    // connection itself is not awaited: packets written before it is up wait in the socket, and a
    // connection that never comes ends in a reply timeout. The owner hears onNetConnecting and
    // onNetConnected for its status texts.
    bool Open(const QHostAddress& address, quint16 port = linkset::kNetPort);
    void Close() override;

private:
    void writePacket(const Bytes& packet);  // worker thread
    void readBlocks();                      // owner's thread
    void logLine(const char* prefix, const std::uint8_t* data, std::size_t count, bool mask);

    std::unique_ptr<QTcpSocket> socket_;
    Bytes lastWritten_;  // guarded by the link lock: re-sent when the unit asks with a short read
};

}  // namespace orv
