#pragma once
// The network link: a QTcpSocket on the owner's thread, on the shared link core. The worker's
// writes are marshalled to the owner's thread; reads are handled there and handed to the worker.

#include <QHostAddress>
#include <QString>
#include <memory>

#include "link/link_core.h"
#include "link/link_settings.h"

class QTcpSocket;

namespace orv {

// The timings of this link kind (linkkind::kNet) over the defaults.
inline LinkTimings netLinkTimings() {
    return linkkind::kNet.timings();
}

class LNetProc : public LinkCore {
  public:
    explicit LNetProc(LinkOwner& owner, std::uint8_t unitId = 1,
                      const LinkTimings& timings = netLinkTimings());
    ~LNetProc() override;

    // Starts the worker and begins connecting to address:port. True when the link is open; the
    // connection itself is not awaited: a packet written before it is up waits here and goes out
    // once it is. A connection that cannot be made ends in link event kConnectionFailed, one that
    // the unit closes or resets in kConnectionLost, at once (the link is then no longer open); a
    // connection that never comes ends in a reply timeout. The owner hears onNetConnecting and
    // onNetConnected for its status texts.
    bool Open(const QHostAddress& address, quint16 port = linkset::kNetPort);
    void Close() override;

  private:
    // How long Close waits for the unit to close its side of the connection.
    static constexpr int kPeerCloseWaitMs = 500;

    void writePacket(const Bytes& packet);  // worker thread
    // Owner's thread. Bytes reach the socket only while it is connected: Qt warns about (and
    // loses) writes to a socket that is connecting, closing or closed.
    void writeNow(const Bytes& packet);
    void onConnected();
    void onSocketGone(int socketError);
    void readBlocks();  // owner's thread
    void logLine(const char* prefix, const std::uint8_t* data, std::size_t count, bool mask);

    std::unique_ptr<QTcpSocket> socket_;
    Bytes lastWritten_;  // guarded by the link lock: re-sent when the unit asks with a short read
    Bytes heldForConnect_;  // owner's thread: the packet written while the socket was connecting
    bool wasConnected_ = false;
    // Owner's thread: follows the frames in what is passed to the worker, so that a short read
    // that continues a frame (the unit's reply cut into TCP pieces) is told from a request to
    // repeat.
    FrameAssembler pieces_{true};
};

}  // namespace orv
