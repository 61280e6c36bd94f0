#include "protocol/reply_match.h"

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
    if (packet.empty()) return false;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < packet.size(); ++i) sum ^= packet[i];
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

}  // namespace orv
