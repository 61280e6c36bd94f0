#pragma once
// Test doubles for the link tests: an owner that records what reaches it, a link kind over an
// in-memory transport, and a wait that keeps the event loop running.

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "../support/event_wait.h"
#include "link/link_core.h"
#include "link/link_transport.h"
#include "link/link_worker.h"
#include "link/thread_handover.h"
#include "protocol/commands.h"

namespace orv::test {

// Runs the event loop until `done` holds; false if it never does (a generous bound, not a timing
// assertion). The worker writes and clears its busy mark on its own thread, unseen by this
// one's event loop, so `done` is also looked at every few milliseconds.
inline bool waitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    return waitFor(done, limitMs, 5);
}

struct Event {
    int code, value;
};

class RecordingOwner : public QObject, public LinkOwner {
  public:
    void onReply(const BSTM& packet, std::uint32_t elapsedMs) override {
        replies.push_back(packet);
        elapsed.push_back(elapsedMs);
        if (onReplyHook) onReplyHook(packet);
    }
    void onLinkEvent(int code, int value) override {
        events.push_back({code, value});
        if (onEvent) onEvent();
    }
    void onReplyIgnored(IgnoredReply why, const BSTM&) override { ignored.push_back(why); }
    void onPacketWritten(const BSTM& packet, bool resend) override {
        written.push_back({packet, resend});
    }

    std::vector<BSTM> replies;
    std::vector<std::uint32_t> elapsed;
    std::vector<Event> events;
    std::vector<IgnoredReply> ignored;
    std::vector<std::pair<BSTM, bool>> written;  // packet, re-send
    std::function<void(const BSTM&)> onReplyHook;
    std::function<void()> onEvent;  // after an event is recorded
};

// Records every write with its re-send flag; thread-safe.
struct WriteLog {
    struct Write {
        BSTM packet;
        bool resend;
    };
    void add(const BSTM& p, bool resend) {
        std::lock_guard l(m);
        writes.push_back({p, resend});
        cv.notify_all();
    }
    // Blocks until `n` writes were made (the worker writes on its own thread) or `ms` passed.
    bool waitForCount(std::size_t n, int ms) const {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return writes.size() >= n; });
    }
    std::vector<Write> all() const {
        std::lock_guard l(m);
        return writes;
    }
    std::size_t count() const {
        std::lock_guard l(m);
        return writes.size();
    }
    mutable std::mutex m;
    mutable std::condition_variable cv;
    std::vector<Write> writes;
};

class MemoryTransport : public LinkTransport {
  public:
    MemoryTransport(WriteLog& log, WriteLog& delivered, LinkWorker** worker)
        : log_(log), delivered_(delivered), worker_(worker) {}
    bool start(LinkWorker& w) override {
        *worker_ = &w;
        return true;
    }
    void write(const Bytes& packet, bool resend) override { log_.add(packet, resend); }
    void delivered(const Bytes& packet) override { delivered_.add(packet, false); }

  private:
    WriteLog& log_;
    WriteLog& delivered_;
    LinkWorker** worker_;
};

// A link kind whose transport is memory: what the core does, seen from outside.
class MemoryLink : public LinkCore {
  public:
    MemoryLink(LinkOwner& owner, const LinkTimings& t, LinkKind kind = {})
        : LinkCore(owner, 1, t, kind) {}
    ~MemoryLink() override { Close(); }

    bool Open() {
        return openWorker(
            [this] { return std::make_unique<MemoryTransport>(writes, delivered, &worker); });
    }
    // The unit answers: bytes arrive on the worker.
    void inject(const Bytes& bytes) { postReceived(bytes); }
    // The port fails under the worker.
    void failPort() {
        postQueued(worker, [w = worker] { w->fail(linkevent::kPortFailed); });
    }

    WriteLog writes;
    WriteLog delivered;            // replies the worker took as answers, before it hands them over
    LinkWorker* worker = nullptr;  // set on the worker thread before Open returns
};

inline BSTM gainPacket(std::uint16_t step, std::uint8_t ch = 2) {
    return CM_MCS_GAIN(1, ch, step).ToBytes(1);
}
inline BSTM mutePacket(unsigned muted, std::uint8_t ch = 2) {
    return CM_MCS_MUTE(1, ch, muted).ToBytes(1);
}
inline BSTM namePacket(const char* name, std::uint8_t ch = 2) {
    return CM_MCS_CHANNEL_NAME(1, ch, name).ToBytes(1);
}
inline BSTM identifyPacket(std::uint8_t unit = 1) {
    return LCmd(unit, code::kIdentify).ToBytes(1);
}
// A reply as the unit frames it: sender = unit id.
inline BSTM replyPacket(std::uint8_t code, Bytes payload = {}, std::uint8_t unit = 1) {
    LCmd c(unit, code);
    c.payload = std::move(payload);
    return c.ToBytes(1);
}

// Short timings that keep the poll out of the way unless a test wants it.
inline LinkTimings quietTimings(std::uint32_t replyMs = 60000, int retries = 2) {
    LinkTimings t;
    t.replyTimeoutMs = replyMs;
    t.retryLimit = retries;
    t.idlePollMs = 600000;
    t.closeWaitMs = 60000;
    return t;
}

}  // namespace orv::test
