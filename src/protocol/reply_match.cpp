#include "protocol/reply_match.h"

#include <algorithm>

#include "protocol/commands.h"

namespace orv {

namespace {

// How the unit answers a request: with a given code, or with anything at all.
struct Answer {
    bool any = true;
    std::uint8_t code = 0;
    bool sameIndex = false;  // the reply's first payload byte repeats the request's
};

Answer answerTo(std::uint8_t requestCode) {
    switch (requestCode) {
        case code::kIdentify:
        case code::kVersion:
        case code::kCurrentPreset:
        case code::kReadEeprom:
        case code::kSlotTable:
        case code::kWorkModeQuery:
        case code::kLevel:
            return {false, requestCode, false};
        case code::kReadLiveChunk:
            return {false, code::kLiveChunkReply, true};
        case code::kReadSlotChunk:
        case code::kReadName:
        case code::kDownload:
        case code::kPassSubmit:  // the verdict names the password kind
            return {false, requestCode, true};
        // Steps of the multi-step procedures go on with the plain acknowledge.
        case code::kPoll:
        case code::kRecall:
        case code::kStore:
        case code::kFactoryReset:
        case code::kSelectSlot:
        case code::kCopyChannel:
        case code::kWriteEeprom:
        case code::kPresetName:
            return {false, code::kAck, false};
        default:
            return {};
    }
}

}  // namespace

bool checksumOk(const BSTM& packet) {
    return checksumFits(packet, ChecksumRule::Xor);
}

bool checksumFits(const BSTM& packet, ChecksumRule rule) {
    if (packet.empty()) return false;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < packet.size(); ++i) sum ^= packet[i];
    // The two frame pairs add 0x10 ^ 0x02 ^ 0x10 ^ 0x03 = 0x01 to the full XOR.
    if (rule == ChecksumRule::XorWithoutFramePairs) sum ^= 0x01;
    return sum == packet.back();
}

bool replyAnswers(const BSTM& request, const BSTM& reply) {
    const LCmd req(request, true);
    if (!req.valid()) return true;
    const Answer a = answerTo(req.code);
    if (a.any) return true;
    const LCmd rep(reply, true);
    if (!rep.valid() || rep.code != a.code) return false;
    if (!a.sameIndex || req.payload.empty()) return true;
    return !rep.payload.empty() && rep.payload[0] == req.payload[0];
}

namespace {

constexpr std::size_t kChunkBytes = 50;      // chunks 0..9 of an image
constexpr std::size_t kLastChunkBytes = 30;  // chunk 10: image bytes 500..529
constexpr int kLastChunk = 10;
constexpr int kLastPreset = 30;
constexpr std::size_t kEepromSize = 256;
constexpr std::size_t kWorkModeBytes = 6;
constexpr std::size_t kLevelBytes = 25;

bool isVersionText(const Bytes& p) {
    // Printable characters, possibly padded with zero bytes; at least one character.
    if (p.empty() || p[0] < 0x20 || p[0] > 0x7E) return false;
    bool padding = false;
    for (std::uint8_t b : p) {
        if (b == 0) {
            padding = true;
        } else if (padding || b < 0x20 || b > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool replyShapeOk(const BSTM& request, const BSTM& reply) {
    const LCmd req(request, true);
    const LCmd rep(reply, true);
    if (!req.valid() || !rep.valid()) return true;
    const Bytes& p = rep.payload;
    const auto arg = [&](std::size_t i) -> int {
        return i < req.payload.size() ? req.payload[i] : -1;
    };
    switch (req.code) {
        case code::kVersion: {
            if (!isVersionText(p)) return false;
            const std::string_view text(reinterpret_cast<const char*>(p.data()),
                                        std::size_t(std::find(p.begin(), p.end(), 0) - p.begin()));
            // The right type, cut inside the version: that part cannot be judged. A shorter text
            // already shows the wrong type.
            return text.size() < kUnitTypeText.size() || text.size() >= kUnitVersionText.size() ||
                   !kUnitVersionText.starts_with(text);
        }
        case code::kCurrentPreset:
            return !p.empty() && p[0] <= kLastPreset;
        case code::kReadEeprom: {
            // All the bytes asked for; a read that runs past the end is cut there.
            const int address = arg(0) < 0 || arg(1) < 0 ? 0 : arg(0) | (arg(1) << 8);
            const std::size_t asked = std::size_t(std::max(arg(2), 0));
            const std::size_t left =
                std::size_t(address) < kEepromSize ? kEepromSize - std::size_t(address) : 0;
            return p.size() == std::min(asked, left);
        }
        case code::kReadLiveChunk:
        case code::kReadSlotChunk: {
            const int chunk = arg(0);
            if (chunk < 0 || chunk > kLastChunk) return true;  // never asked by the editor
            if (chunk < kLastChunk) return p.size() == 1 + kChunkBytes;
            return p.size() >= 1 + kLastChunkBytes && p.size() <= 1 + kChunkBytes;
        }
        case code::kReadName:
        case code::kDownload:
            return !p.empty();
        case code::kWorkModeQuery:
            return p.size() >= kWorkModeBytes;
        case code::kPassSubmit:
            return p.size() >= 2;
        case code::kLevel:
            return p.size() >= kLevelBytes;
        default:
            return true;
    }
}

bool replyCarriesData(const BSTM& request) {
    const LCmd req(request, true);
    if (!req.valid() || req.code == code::kLevel) return false;
    const Answer a = answerTo(req.code);
    return !a.any && a.code != code::kAck;
}

}  // namespace orv
