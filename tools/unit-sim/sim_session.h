#pragma once
// One editor's conversation with the unit over any byte transport: received bytes are cut into
// packets, each packet is answered by the unit core, and the reply goes out through the fault
// plan (silence, drops, garbling, latency, split writes, closing after N replies). The transport
// supplies a writer and a closer and feeds received bytes in. The closer is called from inside
// the session, so it must not destroy the session there and then (queue that instead).

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <random>

#include "fault_injector.h"
#include "protocol/frame.h"
#include "unit_core.h"

namespace orv::sim {

class SimSession {
  public:
    using Writer = std::function<void(const QByteArray&)>;
    using Closer = std::function<void()>;
    // Bytes written and not yet taken by the transport (0 when it cannot tell).
    using Backlog = std::function<qint64()>;

    // Pause between the two writes of a split reply.
    static constexpr int kSplitPauseMs = 20;
    // Pause between the bytes of a reply sent one byte per write.
    static constexpr int kBytePauseMs = 2;
    // Smallest piece of a split reply; shorter replies go out whole.
    static constexpr qsizetype kSplitMinPiece = 6;
    // Pause between the pieces of a reply sent with --pieces.
    static constexpr int kPiecePauseMs = 2;
    // A flood writes while the transport holds less than this, so the simulator's own memory
    // stays bounded whatever the editor does.
    static constexpr qint64 kFloodBacklog = 256 * 1024;

    SimSession(UnitCore& core, const FaultPlan& plan, Writer write, Closer close,
               Backlog backlog = {});
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    void receive(const char* data, qsizetype size);

  private:
    struct Pending {
        qint64 dueMs;
        QByteArray bytes;
        bool closeAfter;
    };
    void answer(const BSTM& packet);
    void schedule(qint64 dueMs, QByteArray bytes, bool closeAfter);
    void sendDue();
    void floodOnce();

    UnitCore& core_;
    FaultInjector faults_;
    Writer write_;
    Closer close_;
    Backlog backlog_;
    FrameAssembler assembler_;
    std::deque<Pending> pending_;
    QTimer timer_;
    QTimer floodTimer_;
    QByteArray floodBatch_;
    std::minstd_rand pieceLengths_{6};  // the same pieces on every run
    QElapsedTimer clock_;
    bool closing_ = false;
};

}  // namespace orv::sim
