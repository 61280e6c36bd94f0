/*
 * Turns packets into lines of hex text and queues them to the log object's thread, which emits
 * them. A line carries the generation current when it was posted, and both that number and the
 * attached flag are checked again on arrival. Formatting finds the password bytes from the
 * packet's command code.
 */
#include "link/traffic_log.h"

#include <QMetaObject>

#include "link/thread_handover.h"
#include "protocol/commands.h"

namespace orv {

namespace {

// Packet offsets of the secret bytes of a packet, [first, last) ; empty when the packet has none.
struct SecretRange {
    std::size_t first = 0, last = 0;
    // Looked at only when the range above is not empty, so the default 0 does not hide byte 0.
    std::size_t checksumAt = 0;
};

SecretRange secretBytes(const std::uint8_t* data, std::size_t count) {
    constexpr std::size_t kCodeAt = 5, kPayloadAt = 6, kPasswordSize = 4;
    if (count <= kCodeAt || data[0] != kDLE || data[1] != kSTX) return {};
    // A whole packet is data[4] + kFrameOverhead bytes, so this is its last one. In a packet cut
    // short the index lies past `count` and matches nothing.
    const std::size_t checksumAt = std::size_t(data[4]) + kFrameOverhead - 1;
    if (data[kCodeAt] == code::kSetLock)
        return {kPayloadAt, kPayloadAt + kPasswordSize, checksumAt};
    if (data[kCodeAt] == code::kPassSubmit)  // kind byte first, then the password
        return {kPayloadAt + 1, kPayloadAt + 1 + kPasswordSize, checksumAt};
    return {};
}

}  // namespace

TrafficLog::TrafficLog(QObject* parent) : HandoverTarget(parent) {}

void TrafficLog::attach() {
    // The flag alone cannot tell a quick detach and attach: a line posted in generation 1 arrives
    // in generation 3 and is dropped.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    attached_.store(true, std::memory_order_release);
}

void TrafficLog::detach() {
    attached_.store(false, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

void TrafficLog::post(const QString& text) {
    if (!attached()) return;
    const std::uint64_t gen = generation_.load(std::memory_order_acquire);
    // Always queued, also from the UI thread itself, so that lines keep the order of production.
    postQueued(this, [this, text, gen] {
        if (attached() && generation_.load(std::memory_order_acquire) == gen) Q_EMIT line(text);
    });
}

QString TrafficLog::format(const char* prefix, const std::uint8_t* data, std::size_t count,
                           bool maskSecrets) {
    const SecretRange secret = maskSecrets ? secretBytes(data, count) : SecretRange{};
    const bool masked = secret.last > secret.first;
    QString text = QString::fromLatin1(prefix);
    text.reserve(text.size() + int(count) * 3);
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        const bool hide =
            masked && ((i >= secret.first && i < secret.last) || i == secret.checksumAt);
        if (hide) {
            text += QLatin1String("** ");
        } else {
            text += QLatin1Char(kHex[data[i] >> 4]);
            text += QLatin1Char(kHex[data[i] & 0x0F]);
            text += QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace orv
