#include "fault_injector.h"

namespace orv::sim {

namespace {
bool everyNth(int every, int count) {
    return every > 0 && count % every == 0;
}

constexpr std::size_t kSenderAt = 2, kLengthAt = 4, kCodeAt = 5, kPayloadAt = 6;
}  // namespace

ReplyFate FaultInjector::decide(std::uint8_t requestCode, BSTM& packet) {
    if (!armed_) return {};
    if (plan_.silentCodes.count(requestCode)) return {false, false};
    if (plan_.sender && packet.size() > kSenderAt) {
        // The checksum is an XOR over the packet: it is kept fitting the new sender.
        packet.back() ^= std::uint8_t(packet[kSenderAt] ^ *plan_.sender);
        packet[kSenderAt] = *plan_.sender;
    }
    ++produced_;
    if (everyNth(plan_.dropEvery, produced_)) return {false, false};
    if (everyNth(plan_.shortEvery, produced_) && packet.size() > kMinPacketSize) {
        // The last payload byte goes; the length byte and the checksum are made to fit.
        const std::size_t last = packet.size() - 4;
        const std::uint8_t oldLength = packet[kLengthAt];
        packet.back() ^= std::uint8_t(packet[last] ^ oldLength ^ std::uint8_t(oldLength - 1));
        packet[kLengthAt] = std::uint8_t(oldLength - 1);
        packet.erase(packet.begin() + std::ptrdiff_t(last));
    }
    if (plan_.oddChecksum && !packet.empty()) packet.back() ^= 0x01;
    if (plan_.ownChecksum && !packet.empty()) {
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < packet.size(); ++i) sum = std::uint8_t(sum + packet[i]);
        packet.back() = sum;
    }
    if (everyNth(plan_.randomCodeEvery, produced_) && packet.size() > kCodeAt) {
        const std::uint8_t old = packet[kCodeAt];
        const auto wrong = std::uint8_t(old + 1 + random_() % 255);  // never the right one
        packet[kCodeAt] = wrong;
        packet.back() ^= std::uint8_t(old ^ wrong);
    }
    if (everyNth(plan_.flipBitEvery, produced_) && packet.size() >= kPayloadAt + 3) {
        // A bit of the middle payload byte; a reply without payload loses a bit of its code.
        const std::size_t payload = packet.size() - kPayloadAt - 3;
        packet[payload > 0 ? kPayloadAt + payload / 2 : kCodeAt] ^= 0x04;
    }
    if (everyNth(plan_.garbleEvery, produced_) && packet.size() >= 2)
        packet[packet.size() - 2] ^= 0xFF;
    ++sent_;
    return {true, plan_.closeAfter > 0 && sent_ == plan_.closeAfter, plan_.duplicate ? 2 : 1};
}

}  // namespace orv::sim
