#pragma once
// The queue / merge / retry / delivery core shared by the three link kinds. A kind derives from
// LinkCore, supplies its transport (created on the worker thread) and the few ways it differs
// (LinkKind); the core never asks which kind it runs.
//
// Threads: the owner's thread calls Enqueue, Close and the setters and runs the idle poll; the
// worker thread does the I/O, frame assembly, re-sends and delivery. The queue, Busy, LastCode,
// the merge mark and the send buffer are guarded by the link lock, which the worker releases
// while the owner handles a delivered reply.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "link/link.h"
#include "link/link_owner.h"
#include "protocol/reply_match.h"

class QObject;
class QTimer;

namespace orv {

class LinkTransport;
class LinkThread;
class LinkWorker;
struct Handover;

// How a link kind differs from the serial link.
struct LinkKind {
    bool minimumNine = false;  // a packet is complete only from 9 bytes on (USB, network)
    int extraWaits = 0;        // timeouts after the last re-send before the report (USB: 5)
};

// Everything in which one link kind differs from the others, stated in one place: the core's rules
// and the reply timeouts used on it, by the idle poll and by the session while it connects.
struct LinkKindProfile {
    LinkKind core;
    std::uint32_t pollReplyTimeoutMs = 0;      // set by the idle poll; 0 keeps the timings' own
    std::uint32_t identifyReplyTimeoutMs = 0;  // the identify request that opens a connection
    int identifyRetries = 0;
    std::uint32_t onlineReplyTimeoutMs = 0;  // once the unit's version has been accepted
    int scanWatchdogMs = 0;  // how long a scanned candidate may take to answer with its version

    // `base` with this kind's idle-poll reply timeout.
    LinkTimings timings(LinkTimings base = {}) const {
        if (pollReplyTimeoutMs != 0) base.pollReplyTimeoutMs = pollReplyTimeoutMs;
        return base;
    }
};

namespace linkkind {
inline constexpr LinkKindProfile kSerial{.core = {.minimumNine = false, .extraWaits = 0},
                                         .identifyReplyTimeoutMs = 2000,
                                         .identifyRetries = 0,
                                         .onlineReplyTimeoutMs = 1000,
                                         .scanWatchdogMs = 10000};
inline constexpr LinkKindProfile kUsb{.core = {.minimumNine = true, .extraWaits = 5},
                                      .pollReplyTimeoutMs = 5000,
                                      .identifyReplyTimeoutMs = 100,
                                      .identifyRetries = 3,
                                      .onlineReplyTimeoutMs = 5000,
                                      .scanWatchdogMs = 6000};
inline constexpr LinkKindProfile kNet{.core = {.minimumNine = true, .extraWaits = 0},
                                      .pollReplyTimeoutMs = 5000,
                                      .identifyReplyTimeoutMs = 4000,
                                      .identifyRetries = 0,
                                      .onlineReplyTimeoutMs = 1000,
                                      .scanWatchdogMs = 2000};
}  // namespace linkkind

class LinkCore : public LLink {
  public:
    LinkCore(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings,
             const LinkKind& kind);
    ~LinkCore() override;

    void Enqueue(const BSTM& packet, bool forceAppend) override;
    void Close() override;
    void SetReplyTimeout(std::uint32_t ms) override;
    void SetUnitId(std::uint8_t id) override;
    void SetTrafficLog(TrafficLog* log) override;
    bool isOpen() const override;
    bool IsBusy() const override;
    std::vector<BSTM> QueuedPackets() const override;
    std::size_t RepliesDue() const override;

    std::uint32_t ReplyTimeout() const;
    std::uint8_t LastCode() const;
    // Received bytes waiting for the worker (never above linkset::kReceiveBacklogBytes), and the
    // bytes dropped since the link opened because the backlog was full.
    std::size_t ReceiveBacklog() const { return receivedBytes_.load(); }
    std::uint64_t ReceiveDropped() const { return receivedDropped_.load(); }

  protected:
    using TransportFactory = std::function<std::unique_ptr<LinkTransport>()>;

    // Starts the poll timer and the worker thread, which builds its transport with `factory`.
    // False (and nothing left running) when the link is open already or the transport fails.
    bool openWorker(TransportFactory factory);
    // Any thread: hands a block of received bytes to the worker; dropped (and counted) while the
    // worker has a full backlog or the link has ended.
    void postReceived(Bytes bytes);
    // Any thread: posts a link event to the owner.
    void notify(int code, int value);
    // Any thread: the transport is gone (a closed connection). Once the worker has handed over
    // every reply received before, the link is no longer open, nothing more is re-sent, and the
    // owner hears `code` with `value`.
    void transportLost(int code, int value);
    // The log when a sink is attached, else nullptr: lines are built only then.
    TrafficLog* activeLog() const;
    LinkOwner& owner() const { return owner_; }
    // The link lock, for state a kind shares between its threads.
    std::mutex& linkLock() const { return mutex_; }

  private:
    friend class LinkWorker;
    friend class LinkThread;

    void idlePoll();
    void sendFrameLocked(const BSTM& packet);  // into the send buffer, then the send event
    void sendNextLocked();
    void stopWorker();

    // Worker-thread steps.
    void workerSend(LinkWorker& worker);
    void workerTimeout(LinkWorker& worker);
    void workerReceived(LinkWorker& worker, const Bytes& bytes);
    bool handOver(const BSTM& packet, std::uint32_t elapsedMs);
    // What a complete packet is to the request in flight (link lock held).
    // Confirm: a data reply of a unit whose checksums cannot be checked, held until a second
    // copy agrees with it. Malformed: the right reply, but not the shape its request expects.
    // Between: the answer to the request asked in between two copies of a held one.
    enum class Verdict { Reply, Damaged, Stale, Confirm, Malformed, Between };
    Verdict judgeLocked(const BSTM& packet, bool& freeResend);
    // Whether the request pending may go out again: a free re-send, or one within the retry
    // limit (then counted).
    bool takeResendLocked(bool freeResend);
    void resendDamagedLocked(LinkWorker& worker, bool freeResend);
    // Before a held request is asked again, another request goes out and must be answered: the
    // unit answers in order, so every repeat of the first copy (a duplicate, a late answer to a
    // re-send) arrives before that answer and is dropped as stale, and the copy that follows it
    // can only answer the request asked again.
    void askBetweenLocked(LinkWorker& worker, bool freeResend);
    void askAgainLocked(LinkWorker& worker);
    // A complete packet passed over: its line in the log, and the owner told why (the first few
    // since the last answer; the rest are counted). False when so many have come that the peer
    // floods the link: it has ended then.
    bool ignored(IgnoredReply why, const char* text, const BSTM& packet);
    // The send buffer to the transport (link lock held); the owner hears of it.
    void writeLocked(LinkWorker& worker, bool resend);
    void workerFailed(int code);
    void setWorker(LinkWorker* worker);

    LinkOwner& owner_;
    const LinkTimings timings_;
    const LinkKind kind_;
    std::unique_ptr<QObject> relay_;  // owner-thread context for deliveries and events
    std::unique_ptr<QTimer> pollTimer_;
    std::unique_ptr<LinkThread> thread_;
    std::shared_ptr<Handover> handover_;

    mutable std::mutex mutex_;  // the link lock
    std::deque<BSTM> queue_;
    std::optional<std::size_t> mergeMark_;  // index into queue_; none = no mark
    bool busy_ = false;
    std::uint8_t lastCode_ = 0;
    Bytes sendBuf_;
    // The request in sendBuf_ has reached the transport. Until it has, nothing received can be its
    // answer: a late copy of the previous reply would otherwise pass for it.
    bool written_ = false;
    // The reply to the request in sendBuf_ is in (handed to the owner, or about to be).
    bool answered_ = false;
    // A request already answered was sent again (the wait after a reply ran out): the unit
    // answers in order, so the next reply is the answer to that copy, not to a request released
    // since. Worker thread, under the link lock.
    bool echoDue_ = false;
    Bytes echoOf_;
    // The copies of a data reply that wait for one to be confirmed (see unverified_).
    static constexpr std::size_t kMaxCopies = 8;
    std::vector<BSTM> copies_;
    // The held request while the request in between is out (it is in sendBuf_ meanwhile); empty
    // otherwise.
    Bytes heldRequest_;
    std::chrono::steady_clock::time_point sendTime_{};

    std::atomic<bool> open_{false};
    std::atomic<std::uint32_t> replyTimeoutMs_;
    std::atomic<std::uint8_t> unitId_;
    std::atomic<TrafficLog*> log_{nullptr};
    std::atomic<bool> sendSignalled_{false};
    std::atomic<int> receivedPending_{0};        // blocks posted to the worker and not yet taken
    std::atomic<std::size_t> receivedBytes_{0};  // the bytes in those blocks
    std::atomic<std::uint64_t> receivedDropped_{0};

    std::mutex workerMutex_;  // guards worker_ against the worker's end
    LinkWorker* worker_ = nullptr;

    // Worker thread only.
    int passedOver_ = 0;  // packets passed over since the last answer
    int retryCount_ = 0;
    int waitCount_ = 0;
    // Checksums on receipt, learnt per connection. Our rule is taken once two replies fit it.
    // A unit that computes its checksums another known way is recognised only when several
    // replies in a row fit that rule (a reply damaged in transit may fit it by chance), and its
    // replies are checked by that rule from then on. Where replies in a row fit no rule, the
    // unit has one of its own: every reply that carries data is then asked for twice, with the
    // poll answered in between, and taken only when both copies agree. Until a rule is settled, a
    // reply that does not fit ours is asked for again without counting against the retry limit, a
    // few times per connection.
    void resetChecksumRule();
    bool checksumAcceptedLocked(const BSTM& packet, bool& freeResend);
    std::optional<ChecksumRule> checksumRule_;
    int rulePasses_[std::size(kChecksumRules)] = {};  // replies in a row that fit each rule
    int unfitStreak_ = 0;                             // replies in a row that fit no rule
    int checksumFreeResends_ = 0;
    bool unverified_ = false;  // no rule fits: data replies are confirmed by a second copy
};

}  // namespace orv
