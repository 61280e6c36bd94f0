#include "sim_session.h"

#include <algorithm>

#include "protocol/commands.h"
#include "reply_frame.h"

namespace orv::sim {

SimSession::SimSession(UnitCore& core, const FaultPlan& plan, Writer write, Closer close,
                       Backlog backlog)
    : core_(core),
      faults_(plan),
      write_(std::move(write)),
      close_(std::move(close)),
      backlog_(std::move(backlog)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { sendDue(); });
    floodTimer_.setInterval(1);
    QObject::connect(&floodTimer_, &QTimer::timeout, [this] { floodOnce(); });
    clock_.start();
}

void SimSession::floodOnce() {
    // Only a transport that tells what it still holds is flooded: the simulator never blocks on
    // an editor that reads slowly, nor holds more than a bounded backlog for it.
    if (!faults_.armed() || !backlog_) {
        floodTimer_.stop();
        return;
    }
    if (closing_ || backlog_() >= kFloodBacklog) return;
    if (floodBatch_.isEmpty()) {
        // Level readings, well framed and from this unit: only nobody asked for them.
        LCmd levels(0, code::kLevel);
        levels.payload.assign(25, 0x20);
        const BSTM frame = frameReply(levels, core_.replySender());
        for (int i = 0; i < 2048; ++i)
            floodBatch_.append(reinterpret_cast<const char*>(frame.data()),
                               qsizetype(frame.size()));
    }
    write_(floodBatch_);
}

void SimSession::receive(const char* data, qsizetype size) {
    BSTM packet;
    for (qsizetype i = 0; i < size && !closing_; ++i)
        if (assembler_.push(std::uint8_t(data[i]), packet)) answer(packet);
}

void SimSession::answer(const BSTM& packet) {
    std::optional<BSTM> reply = core_.respond(packet);
    if (!reply) return;
    const std::uint8_t requestCode = packet[5];
    faults_.request(requestCode);
    if (faults_.armed() && faults_.plan().flood && !floodTimer_.isActive()) floodTimer_.start();
    if (faults_.acknowledgeOnly(requestCode)) {
        LCmd ack(0, code::kAck);
        ack.payload = {requestCode};
        reply = frameReply(ack, core_.replySender());
    }
    const ReplyFate fate = faults_.decide(requestCode, *reply);
    if (!fate.send) return;
    QByteArray bytes(reinterpret_cast<const char*>(reply->data()), qsizetype(reply->size()));
    if (faults_.armed() && faults_.plan().junkBefore > 0) {
        // Line noise ahead of the reply: no 0x10 in it, so no packet can seem to start there.
        static constexpr char kNoise[] = {'\x55', '\xAA', '\x00', '\xFF', '\x13', '\x02'};
        QByteArray junk;
        for (int i = 0; i < faults_.plan().junkBefore; ++i)
            junk.append(kNoise[std::size_t(i) % sizeof kNoise]);
        bytes.prepend(junk);
    }
    const qint64 due = clock_.elapsed() + (faults_.armed() ? faults_.plan().latencyMs : 0);
    if (fate.closeAfter) closing_ = true;  // nothing received after this reply is answered
    for (int copy = 1; copy <= fate.copies; ++copy) {
        const bool last = copy == fate.copies;
        // Over the network the editor takes a read of five bytes or fewer for the unit asking
        // for a repeat, never for reply data; a split that made such a piece would only test
        // that rule.
        if (faults_.armed() && faults_.plan().splitBytes) {
            // Over the network the editor cannot take these (see above); over a serial line
            // the unit may well pause between bytes.
            for (qsizetype i = 0; i < bytes.size(); ++i)
                schedule(due + i * kBytePauseMs, bytes.mid(i, 1),
                         last && fate.closeAfter && i + 1 == bytes.size());
        } else if (faults_.armed() && faults_.plan().piecesMin > 0) {
            const int lo = faults_.plan().piecesMin, hi = faults_.plan().piecesMax;
            qsizetype at = 0;
            for (int piece = 0; at < bytes.size(); ++piece) {
                const qsizetype n = lo + qsizetype(pieceLengths_() % unsigned(hi - lo + 1));
                const bool end = at + n >= bytes.size();
                schedule(due + piece * kPiecePauseMs, bytes.mid(at, n),
                         last && fate.closeAfter && end);
                at += n;
            }
        } else if (faults_.armed() && faults_.plan().split && bytes.size() >= 2 * kSplitMinPiece) {
            const qsizetype half = bytes.size() / 2;
            schedule(due, bytes.left(half), false);
            schedule(due + kSplitPauseMs, bytes.mid(half), last && fate.closeAfter);
        } else {
            schedule(due, bytes, last && fate.closeAfter);
        }
    }
}

void SimSession::schedule(qint64 dueMs, QByteArray bytes, bool closeAfter) {
    pending_.push_back({dueMs, std::move(bytes), closeAfter});
    if (!timer_.isActive()) sendDue();
}

void SimSession::sendDue() {
    // Replies leave strictly in the order they were made.
    while (!pending_.empty() && pending_.front().dueMs <= clock_.elapsed()) {
        const Pending p = std::move(pending_.front());
        pending_.pop_front();
        write_(p.bytes);
        if (p.closeAfter) {
            pending_.clear();
            close_();
            return;
        }
    }
    if (!pending_.empty())
        timer_.start(int(std::max<qint64>(0, pending_.front().dueMs - clock_.elapsed())));
}

}  // namespace orv::sim
