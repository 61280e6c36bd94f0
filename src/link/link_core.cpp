#include "link/link_core.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <limits>

#include "link/link_settings.h"
#include "link/link_worker.h"
#include "link/thread_handover.h"
#include "link/traffic_log.h"
#include "protocol/commands.h"
#include "protocol/reply_match.h"

namespace orv {

// The synchronous hand-over of a reply: the worker waits until the owner has handled it, or
// until the link closes (so that closing from the owner's thread can never deadlock against a
// worker waiting for that same thread). Shared, because the owner may delete the link while it
// handles the reply.
struct Handover {
    std::mutex m;
    std::condition_variable cv;
    std::uint64_t handed = 0, handled = 0;
    bool stopping = false;
};

namespace {
constexpr std::size_t kCodeAt = 5, kSenderAt = 2, kAddresseeAt = 3;

std::uint8_t byteAt(const Bytes& b, std::size_t i) {
    return i < b.size() ? b[i] : 0;
}

std::uint32_t capped(const LinkTimings& t, std::uint32_t ms) {
    return t.replyTimeoutCapMs > 0 && ms > t.replyTimeoutCapMs ? t.replyTimeoutCapMs : ms;
}

}  // namespace

LinkCore::LinkCore(LinkOwner& owner, std::uint8_t unitId, const LinkTimings& timings,
                   const LinkKind& kind)
    : owner_(owner),
      timings_(timings),
      kind_(kind),
      relay_(std::make_unique<HandoverTarget<QObject>>()),
      pollTimer_(std::make_unique<QTimer>()),
      handover_(std::make_shared<Handover>()),
      replyTimeoutMs_(capped(timings, timings.replyTimeoutMs)),
      unitId_(unitId) {
    RetryLimit.store(timings.retryLimit);
    pollTimer_->setInterval(int(timings_.idlePollMs));
    // The poll must come before the worker's re-send, which it precedes by one round trip only.
    pollTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(pollTimer_.get(), &QTimer::timeout, relay_.get(), [this] { idlePoll(); });
}

LinkCore::~LinkCore() {
    if (thread_) {
        stopWorker();
        thread_->wait();  // never leave a running thread behind the object it uses
        handoverTaken(thread_.get());
    }
}

bool LinkCore::openWorker(TransportFactory factory) {
    if (open_.load() || (thread_ && thread_->isRunning())) return false;
    {
        std::lock_guard hl(handover_->m);
        handover_->stopping = false;
    }
    {
        std::lock_guard lk(mutex_);
        echoDue_ = false;
        heldRequest_.clear();
        resetChecksumRule();
    }
    passedOver_ = 0;
    receivedDropped_.store(0);
    thread_ = std::make_unique<LinkThread>(*this, std::move(factory), kind_.minimumNine);
    std::future<bool> started = thread_->started();
    open_.store(true);
    thread_->start();
    if (!started.get()) {
        open_.store(false);
        thread_->wait();
        handoverTaken(thread_.get());
        thread_.reset();
        return false;
    }
    pollTimer_->start();
    return true;
}

void LinkCore::stopWorker() {
    {
        std::lock_guard hl(handover_->m);
        handover_->stopping = true;
    }
    handover_->cv.notify_all();
    if (thread_) thread_->quit();
}

void LinkCore::Close() {
    pollTimer_->stop();
    if (thread_) {
        stopWorker();
        if (thread_->wait(QDeadlineTimer(timings_.closeWaitMs)))
            handoverTaken(thread_.get());
        else
            notify(linkevent::kCloseTimeout, 0);
    }
    open_.store(false);
    std::lock_guard lk(mutex_);
    queue_.clear();
    mergeMark_.reset();
}

void LinkCore::Enqueue(const BSTM& packet, bool forceAppend) {
    if (!open_.load() || packet.size() <= kCodeAt) return;
    pollTimer_->start();
    std::lock_guard lk(mutex_);
    const std::uint8_t packetCode = packet[kCodeAt];
    if (busy_) {
        if (forceAppend) {
            queue_.push_back(packet);
        } else if (mergeMark_ && packetCode == lastCode_ &&
                   sameTarget(queue_[*mergeMark_], packet)) {
            queue_[*mergeMark_] = packet;  // replaced where it stands
        } else {
            queue_.push_back(packet);
            mergeMark_ = queue_.size() - 1;
        }
    } else {
        busy_ = true;
        sendTime_ = timings_.now();
        sendFrameLocked(packet);
    }
    lastCode_ = packetCode;
}

void LinkCore::sendFrameLocked(const BSTM& packet) {
    sendBuf_ = packet;
    written_ = false;
    answered_ = false;
    copies_.clear();
    heldRequest_.clear();
    std::lock_guard wl(workerMutex_);
    if (worker_) worker_->signalSend();
}

void LinkCore::sendNextLocked() {
    if (queue_.empty()) {
        busy_ = false;
        return;
    }
    sendTime_ = timings_.now();
    BSTM next = std::move(queue_.front());
    queue_.pop_front();
    if (mergeMark_) {
        if (*mergeMark_ == 0)
            mergeMark_.reset();
        else
            --*mergeMark_;
    }
    sendFrameLocked(next);
}

void LinkCore::idlePoll() {
    {
        std::lock_guard lk(mutex_);
        if (busy_ || !queue_.empty() || HoldPoll.load()) return;
    }
    SetReplyTimeout(timings_.pollReplyTimeoutMs);
    Enqueue(LCmd(unitId_.load(), code::kPoll).ToBytes(1), false);
}

void LinkCore::SetReplyTimeout(std::uint32_t ms) {
    replyTimeoutMs_.store(capped(timings_, ms));
}
std::uint32_t LinkCore::ReplyTimeout() const {
    return replyTimeoutMs_.load();
}
void LinkCore::SetUnitId(std::uint8_t id) {
    unitId_.store(id);
}
void LinkCore::SetTrafficLog(TrafficLog* log) {
    log_.store(log);
}
bool LinkCore::isOpen() const {
    return open_.load();
}

bool LinkCore::IsBusy() const {
    std::lock_guard lk(mutex_);
    return busy_;
}

std::uint8_t LinkCore::LastCode() const {
    std::lock_guard lk(mutex_);
    return lastCode_;
}

std::vector<BSTM> LinkCore::QueuedPackets() const {
    std::lock_guard lk(mutex_);
    return {queue_.begin(), queue_.end()};
}

std::size_t LinkCore::RepliesDue() const {
    std::lock_guard lk(mutex_);
    return queue_.size() + (busy_ && !answered_ ? 1 : 0);
}

TrafficLog* LinkCore::activeLog() const {
    TrafficLog* log = log_.load();
    return log && log->attached() ? log : nullptr;
}

void LinkCore::notify(int code, int value) {
    postQueued(relay_.get(), [this, code, value] { owner_.onLinkEvent(code, value); });
}

void LinkCore::transportLost(int code, int value) {
    const auto lost = [this, code, value] {
        if (open_.exchange(false)) notify(code, value);
    };
    // Behind the bytes received before the loss: through the worker's queue while some wait
    // there, else at once (a thread about to end is best not sent anything it need not take).
    std::lock_guard wl(workerMutex_);
    if (worker_ && receivedPending_.load() > 0)
        postQueued(worker_, lost);
    else
        lost();
}

void LinkCore::postReceived(Bytes bytes) {
    std::lock_guard wl(workerMutex_);
    if (!worker_ || !open_.load()) return;
    // Only the reading thread adds to the backlog, so the test and the add cannot race past it.
    if (receivedBytes_.load() + bytes.size() > linkset::kReceiveBacklogBytes) {
        receivedDropped_.fetch_add(bytes.size());
        return;
    }
    receivedBytes_.fetch_add(bytes.size());
    receivedPending_.fetch_add(1);
    worker_->post(std::move(bytes));
}

void LinkCore::setWorker(LinkWorker* worker) {
    std::lock_guard wl(workerMutex_);
    worker_ = worker;
}

// ---- worker thread ----

void LinkCore::workerSend(LinkWorker& worker) {
    retryCount_ = 0;
    std::lock_guard lk(mutex_);
    if (sendBuf_.empty()) return;
    writeLocked(worker, false);
    written_ = true;
}

void LinkCore::workerTimeout(LinkWorker& worker) {
    if (!open_.load()) return;  // the transport is gone; its loss has been reported
    std::unique_lock lk(mutex_);
    // A request released but not yet written goes out with its send event, which is on its way
    // and restarts the wait: sending it here would only spend a re-send on it.
    if (!written_) return;
    const auto resend = [&] {
        writeLocked(worker, true);
        if (answered_) {
            echoDue_ = true;
            echoOf_ = sendBuf_;
        }
    };
    if (FreeResends.load() > 0) {
        FreeResends.fetch_sub(1);
        if (!sendBuf_.empty()) resend();
    } else if (retryCount_ < RetryLimit.load()) {
        waitCount_ = 0;
        if (byteAt(sendBuf_, 0) != 0) resend();
        ++retryCount_;
    } else if (waitCount_ + 1 >= kind_.extraWaits) {
        retryCount_ = 0;
        const int addressee = byteAt(sendBuf_, kAddresseeAt);
        if (!sendBuf_.empty()) sendBuf_[0] = 0;  // nothing pending any more
        heldRequest_.clear();
        lk.unlock();
        notify(linkevent::kReplyTimeout, addressee);
    } else {
        ++waitCount_;
    }
}

void LinkCore::workerReceived(LinkWorker& worker, const Bytes& bytes) {
    if (!open_.load()) return;  // ended (flooded): what still comes is nobody's answer
    std::unique_lock lk(mutex_);
    BSTM packet;
    for (std::uint8_t b : bytes) {
        if (!worker.assembler().push(b, packet)) continue;
        bool freeResend = false;
        const Verdict verdict = judgeLocked(packet, freeResend);
        switch (verdict) {
            case Verdict::Damaged:
                // Counts as not received: the request goes out again at once.
                if (!ignored(IgnoredReply::Damaged, "NOTE reply ignored, damaged: ", packet))
                    return;
                resendDamagedLocked(worker, freeResend);
                continue;
            case Verdict::Stale:
                // An earlier request's answer (or none at all): the one asked for may still come,
                // and the reply timeout keeps running.
                if (!ignored(IgnoredReply::Stale,
                             "NOTE reply ignored, not the answer to the request: ", packet))
                    return;
                continue;
            case Verdict::Malformed:
                // Not an answer the editor could read: asked for again within the retry limit.
                if (!ignored(IgnoredReply::Malformed,
                             "NOTE reply ignored, not the shape its request expects: ", packet))
                    return;
                resendDamagedLocked(worker, false);
                continue;
            case Verdict::Confirm:
                ignored(IgnoredReply::Unconfirmed,
                        "NOTE reply held until a second copy confirms it: ", packet);
                askBetweenLocked(worker, freeResend);
                continue;
            case Verdict::Between:
                askAgainLocked(worker);
                continue;
            case Verdict::Reply:
                break;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(timings_.now() - sendTime_)
                .count();
        const std::uint32_t ms = elapsed < 0 ? 0
                                 : elapsed > std::numeric_limits<std::uint32_t>::max()
                                     ? std::numeric_limits<std::uint32_t>::max()
                                     : std::uint32_t(elapsed);
        worker.transport().delivered(packet);
        // A reply with nothing in flight (the answer to a request sent again after its reply)
        // releases nothing: what the owner sends while it handles the reply goes out as it is.
        const bool releases = busy_;
        answered_ = true;
        // The reply ends its request's re-sends: what follows it starts with a full count.
        retryCount_ = 0;
        passedOver_ = 0;
        waitCount_ = 0;
        lk.unlock();
        if (!handOver(packet, ms)) return;  // closing: nothing more is sent
        // Only a reply restarts the wait: bytes that are not the answer never keep a request alive.
        worker.restartWait();
        lk.lock();
        if (releases) sendNextLocked();
    }
}

LinkCore::Verdict LinkCore::judgeLocked(const BSTM& packet, bool& freeResend) {
    // A request released but not yet written (its send event waits behind this block, or behind
    // a read queued before it) has no answer on the way yet.
    if (!written_) return Verdict::Stale;
    if (!LCmd(packet, true).valid()) return Verdict::Damaged;
    if (echoDue_) {
        echoDue_ = false;
        // With nothing new asked, the copy's answer is taken as before (it keeps the link alive).
        // Once a new request is out, a reply that answers the copy is the copy's: the unit
        // answers in order.
        if (!answered_ && replyAnswers(echoOf_, packet)) return Verdict::Stale;
    }
    if (!checksumAcceptedLocked(packet, freeResend)) return Verdict::Damaged;
    if (!heldRequest_.empty())
        return replyAnswers(sendBuf_, packet) ? Verdict::Between : Verdict::Stale;
    if (!replyAnswers(sendBuf_, packet)) return Verdict::Stale;
    if (!replyShapeOk(sendBuf_, packet)) return Verdict::Malformed;
    if (unverified_ && replyCarriesData(sendBuf_)) {
        // Taken once it agrees with an earlier copy that answered an earlier request (see
        // askBetweenLocked). The first copy asks for the second at no cost; each further
        // disagreement counts as a damaged reply.
        if (std::find(copies_.begin(), copies_.end(), packet) == copies_.end()) {
            freeResend = copies_.empty();
            if (copies_.size() < kMaxCopies) copies_.push_back(packet);
            return Verdict::Confirm;
        }
        copies_.clear();
    }
    return Verdict::Reply;
}

void LinkCore::resetChecksumRule() {
    checksumRule_.reset();
    for (int& n : rulePasses_) n = 0;
    unfitStreak_ = 0;
    checksumFreeResends_ = 0;
    unverified_ = false;
    copies_.clear();
}

bool LinkCore::checksumAcceptedLocked(const BSTM& packet, bool& freeResend) {
    if (checksumRule_) return checksumFits(packet, *checksumRule_);
    constexpr int kEvidence = 3;  // replies in a row that settle a rule other than ours
    constexpr int kOursEvidence = 2;
    constexpr int kFreeResends = 6;
    std::optional<std::size_t> fit;
    for (std::size_t r = 0; r < std::size(kChecksumRules); ++r) {
        if (!fit && checksumFits(packet, kChecksumRules[r])) {
            fit = r;
            ++rulePasses_[r];
        } else {
            rulePasses_[r] = 0;
        }
    }
    unfitStreak_ = fit ? 0 : unfitStreak_ + 1;
    if (fit) {
        const ChecksumRule rule = kChecksumRules[*fit];
        const bool ours = rule == ChecksumRule::Xor;
        if (rulePasses_[*fit] >= (ours ? kOursEvidence : kEvidence)) {
            checksumRule_ = rule;
            if (unverified_ || !ours)
                if (TrafficLog* log = activeLog())
                    log->post(ours ? QStringLiteral("NOTE the unit's checksums fit ours again: its "
                                                    "replies are checked")
                                   : QStringLiteral("NOTE the unit leaves the frame pairs out of "
                                                    "its checksums: its replies are checked that "
                                                    "way"));
            unverified_ = false;
            return true;
        }
        // Ours is taken while it settles; another rule only once it has held several times.
        if (ours || unverified_) return true;
    } else if (unverified_) {
        return true;  // the two copies are compared instead
    } else if (unfitStreak_ >= kEvidence) {
        unverified_ = true;
        if (TrafficLog* log = activeLog())
            log->post(
                QStringLiteral("NOTE the unit's checksums fit no known rule: each reply that "
                               "carries data is read twice and taken when both agree"));
        return true;
    }
    freeResend = checksumFreeResends_++ < kFreeResends;
    return false;
}

bool LinkCore::takeResendLocked(bool freeResend) {
    if (byteAt(sendBuf_, 0) == 0) return false;  // nothing is pending
    if (!freeResend) {
        if (retryCount_ >= RetryLimit.load()) return false;  // the reply timeout will report it
        ++retryCount_;
    }
    return true;
}

void LinkCore::resendDamagedLocked(LinkWorker& worker, bool freeResend) {
    if (!takeResendLocked(freeResend)) return;
    writeLocked(worker, true);
    worker.restartWait();
}

void LinkCore::askBetweenLocked(LinkWorker& worker, bool freeResend) {
    if (!takeResendLocked(freeResend)) return;
    // The idle poll: the unit answers it with a plain acknowledge, and it changes nothing.
    heldRequest_ = sendBuf_;
    sendBuf_ = LCmd(byteAt(heldRequest_, kAddresseeAt), code::kPoll).ToBytes(1);
    writeLocked(worker, true);
    worker.restartWait();
}

void LinkCore::askAgainLocked(LinkWorker& worker) {
    if (TrafficLog* log = activeLog())
        log->post(
            QStringLiteral("NOTE the request in between is answered: the held request is "
                           "asked again"));
    sendBuf_ = std::move(heldRequest_);
    heldRequest_.clear();
    writeLocked(worker, true);
    worker.restartWait();
}

bool LinkCore::ignored(IgnoredReply why, const char* text, const BSTM& packet) {
    // Each report is queued to the owner: a peer sending without pause would otherwise grow that
    // queue faster than the owner empties it.
    const int n = ++passedOver_;
    if (n <= linkset::kReportedPassedOver) {
        if (TrafficLog* log = activeLog())
            log->post(TrafficLog::format(text, packet.data(), packet.size(), false));
        // Through the same queue as the replies, so the owner hears it before the reply that
        // follows.
        postQueued(relay_.get(), [this, why, packet] { owner_.onReplyIgnored(why, packet); });
    }
    if (n < linkset::kFloodPackets) return true;
    // A unit answers what it is asked; this many packets and not the answer is a peer flooding
    // the link, and nothing it sends now can be trusted to be the answer.
    if (TrafficLog* log = activeLog())
        log->post(QStringLiteral("NOTE %1 packets nobody asked for since the last answer: the "
                                 "link is closed")
                      .arg(n));
    if (!sendBuf_.empty()) sendBuf_[0] = 0;  // nothing pending any more
    heldRequest_.clear();
    if (open_.exchange(false)) notify(linkevent::kFlooded, n);
    return false;
}

void LinkCore::writeLocked(LinkWorker& worker, bool resend) {
    worker.transport().write(sendBuf_, resend);
    postQueued(relay_.get(),
               [this, resend, packet = sendBuf_] { owner_.onPacketWritten(packet, resend); });
}

bool LinkCore::handOver(const BSTM& packet, std::uint32_t elapsedMs) {
    std::shared_ptr<Handover> h = handover_;
    std::unique_lock hl(h->m);
    if (h->stopping) return false;
    const std::uint64_t ticket = ++h->handed;
    LinkOwner* owner = &owner_;
    postQueued(relay_.get(), [h, owner, packet, elapsedMs, ticket] {
        {
            std::lock_guard l(h->m);
            if (h->stopping) return;
        }
        owner->onReply(packet, elapsedMs);
        std::lock_guard l(h->m);
        h->handled = ticket;
        h->cv.notify_all();
    });
    h->cv.wait(hl, [&] { return h->handled >= ticket || h->stopping; });
    return !h->stopping;
}

void LinkCore::workerFailed(int code) {
    int value = 0;
    {
        std::lock_guard lk(mutex_);
        value = byteAt(sendBuf_, code == linkevent::kPortFailed ? kSenderAt : kAddresseeAt);
    }
    open_.store(false);
    notify(code, value);
}

}  // namespace orv
