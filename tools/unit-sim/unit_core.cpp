/*
 * Answers one request at a time: respond() tests the packet and its addressee, handle() sorts the
 * code into reads and edits, and the resulting command is framed for sending. Reads are served
 * whether or not the unit is locked, while edits first meet the lock check in handleEdit(). Both
 * work on memory_ directly, so a later read sees what an earlier edit left. Slot chunk reads also
 * depend on the last slot selection, which stays in selectedSlot_ until another selection or a
 * factory reset.
 */
#include "unit_core.h"

#include <algorithm>

#include "parameter_apply.h"
#include "protocol/commands.h"
#include "reply_frame.h"

namespace orv::sim {

namespace {

LCmd reply(std::uint8_t c, Bytes payload = {}) {
    LCmd r(0, c);
    r.payload = std::move(payload);
    return r;
}
// The acknowledge names the request it answers; the editor does not read it, a log reader can.
LCmd ack(const LCmd& req) {
    return reply(code::kAck, {req.code});
}

// Codes listed here are served even under lock. A code missing from the list goes to handleEdit(),
// so a new read has to be added or it gets a bare acknowledge. The password submission belongs
// here although it can clear the lock: as an edit it would be stopped by the very lock it opens.
bool isQuery(std::uint8_t c) {
    switch (c) {
        case code::kIdentify:
        case code::kVersion:
        case code::kWorkModeQuery:
        case code::kSlotTable:
        case code::kCurrentPreset:
        case code::kReadName:
        case code::kReadLiveChunk:
        case code::kReadSlotChunk:
        case code::kReadEeprom:
        case code::kLevel:
        case code::kPoll:
        case code::kSelectSlot:  // only chooses what the next slot chunks read
        case code::kPassSubmit:
            return true;
        default:
            return false;
    }
}

constexpr std::size_t kMaxReplyPayload = 254;

}  // namespace

UnitCore::UnitCore(UnitMemory memory) : memory_(std::move(memory)) {}

std::optional<BSTM> UnitCore::respond(const BSTM& packet) {
    const LCmd req(packet, true);
    // The frame test runs first, so the addressee byte is read only from a packet that passed it.
    if (!req.valid() || packet[kAddresseeOffset] != memory_.unitId) return std::nullopt;
    const std::optional<LCmd> r = handle(req);
    if (!r) return std::nullopt;
    return frameReply(*r, replySender());
}

std::optional<LCmd> UnitCore::handle(const LCmd& req) {
    // The MCU reset restarts the unit, which answers nothing; a release is for every unit.
    if (req.code == code::kMcuReset || req.code == code::kRelease) return std::nullopt;
    return isQuery(req.code) ? handleQuery(req) : handleEdit(req);
}

std::optional<LCmd> UnitCore::handleQuery(const LCmd& req) {
    const Bytes& p = req.payload;
    const UnitMemory& m = memory_;
    switch (req.code) {
        case code::kIdentify:
            return reply(code::kIdentify);
        case code::kVersion:
            return reply(code::kVersion, Bytes(m.version.begin(), m.version.end()));
        case code::kWorkModeQuery:
            return reply(code::kWorkModeQuery,
                         {Byte(m.live.testToneMode()), Byte(m.live.testToneFreq()),
                          Byte(m.live.delayUnit()), m.currentPreset, m.unitId, Byte(m.locked)});
        case code::kSlotTable: {
            Bytes table(kSlotCount, 0x00);
            for (int i = 0; i < kSlotCount; ++i)
                if (m.stored(i)) table[std::size_t(i)] = kStoredMark;
            return reply(code::kSlotTable, table);
        }
        case code::kCurrentPreset:
            return reply(code::kCurrentPreset, {m.currentPreset});
        case code::kReadName:
            // Names are asked for by index from 0, while slot selection and recall count presets
            // from 1: U05 is 4 here and 5 there.
            if (p.empty() || p[0] >= kSlotCount) return ack(req);
            return nameReply(p[0]);
        case code::kReadLiveChunk:
            if (p.empty() || p[0] >= kChunkCount) return ack(req);
            return chunkReply(code::kLiveChunkReply, m.liveImage(), p[0]);
        case code::kReadSlotChunk:
            if (p.empty() || p[0] >= kChunkCount) return ack(req);
            return chunkReply(code::kReadSlotChunk, m.slots[std::size_t(selectedSlot_ - 1)], p[0]);
        case code::kReadEeprom:
            return eepromRead(p);
        case code::kLevel:
            return reply(code::kLevel, levels_.next(m.live));
        case code::kSelectSlot:
            // A number out of range leaves the old selection in place, which keeps selectedSlot_ -
            // 1 a valid index for the slot chunk read.
            if (!p.empty() && p[0] >= 1 && p[0] <= kSlotCount) selectedSlot_ = p[0];
            return ack(req);
        case code::kPassSubmit:
            return passwordVerdict(p);
        default:
            return ack(req);  // the poll
    }
}

std::optional<LCmd> UnitCore::handleEdit(const LCmd& req) {
    const Bytes& p = req.payload;
    // A locked unit keeps answering as usual but changes nothing.
    if (memory_.locked) {
        if (req.code == code::kDownload && !p.empty()) return reply(code::kDownload, {p[0]});
        if (req.code == code::kSetLock) return reply(code::kSetLock);
        return ack(req);
    }
    // Recall, store and EEPROM write report failure by their return value, which is dropped here,
    // so the request gets the same acknowledge either way. A download does show the difference:
    // its chunk number is echoed only when the data was taken.
    switch (req.code) {
        case code::kWriteEeprom:
            eepromWrite(p);
            break;
        case code::kRecall:
            if (!p.empty()) recall(p[0]);
            break;
        case code::kStore:
            if (!p.empty()) store(p[0]);
            break;
        case code::kPresetName:
            // Renames the running parameters only; a slot gets the name when they are stored.
            if (p.size() >= kPresetNameSize)
                std::copy_n(p.begin(), kPresetNameSize,
                            memory_.live.bytes.begin() + PresetRecord::kPresetName);
            break;
        case code::kFactoryReset:
            memory_.factoryReset();
            selectedSlot_ = 1;
            break;
        case code::kDownload:
            if (!download(p)) return ack(req);
            return reply(code::kDownload, {p[0]});
        case code::kCopyChannel:
            if (p.size() >= 2) {
                // copyChannel() works on a whole unit object, so the live record passes through a
                // scratch one and is taken back only on success.
                LUnitControl scratch;
                scratch.live = memory_.live;
                if (scratch.copyChannel(p[0], p[1])) memory_.live = scratch.live;
            }
            break;
        case code::kSetLock:
            if (p.size() < kPasswordSize) return ack(req);
            std::copy_n(p.begin(), kPasswordSize, memory_.password.begin());
            memory_.locked = true;
            return reply(code::kSetLock);
        default:
            if (isParameterCode(req.code)) applyParameter(memory_.live, req);
            break;
    }
    return ack(req);
}

// The reply is the chunk number followed by the chunk's bytes, cut at the end of the image. The
// caller must have checked the chunk number, as a start beyond the image is not caught here.
LCmd UnitCore::chunkReply(std::uint8_t replyCode, const Image& image, int chunk) const {
    const std::size_t from = std::size_t(chunk) * kChunkSize;
    const std::size_t to = std::min(from + kChunkSize, image.size());
    Bytes out{Byte(chunk)};
    out.insert(out.end(), image.begin() + std::ptrdiff_t(from), image.begin() + std::ptrdiff_t(to));
    return reply(replyCode, std::move(out));
}

LCmd UnitCore::nameReply(int index) const {
    const std::string name = memory_.slotName(index);
    Bytes out{Byte(index)};
    out.insert(out.end(), name.begin(), name.end());
    return reply(code::kReadName, std::move(out));
}

LCmd UnitCore::eepromRead(const Bytes& p) const {
    if (p.size() < 3) return reply(code::kAck, {code::kReadEeprom});
    const std::size_t address = readWord(p.data());
    if (address >= kEepromSize) return reply(code::kAck, {code::kReadEeprom});
    // The address test above keeps the subtraction from wrapping. A read of 20 bytes at 250
    // returns the 6 that are left, and one of 255 bytes at 0 returns 254.
    const std::size_t count =
        std::min({std::size_t(p[2]), kEepromSize - address, kMaxReplyPayload});
    const auto first = memory_.eeprom.begin() + std::ptrdiff_t(address);
    return reply(code::kReadEeprom, Bytes(first, first + std::ptrdiff_t(count)));
}

// All or nothing, unlike the read, which shortens: at address 250 a count of 6 is written and a
// count of 7 is refused. Payload bytes beyond the count are ignored.
bool UnitCore::eepromWrite(const Bytes& p) {
    if (p.size() < 3) return false;
    const std::size_t address = readWord(p.data()), count = p[2];
    if (p.size() < 3 + count || address + count > kEepromSize) return false;
    std::copy_n(p.begin() + 3, count, memory_.eeprom.begin() + std::ptrdiff_t(address));
    return true;
}

bool UnitCore::recall(int preset) {
    if (preset > kSlotCount) return false;
    if (preset == 0) {
        memory_.live = FactoryDefaults();
        memory_.liveTail.fill(0);
    } else {
        // An empty slot holds nothing to run: the unit keeps what it runs.
        if (!memory_.stored(preset - 1)) return false;
        memory_.setLiveImage(memory_.slots[std::size_t(preset - 1)]);
    }
    // Reached only once the live parameters have been replaced, so a refused recall keeps the old
    // number.
    memory_.currentPreset = Byte(preset);
    return true;
}

bool UnitCore::store(int preset) {
    if (preset < 1 || preset > kSlotCount) return false;
    Image image = memory_.liveImage();
    // The mark makes the slot count as stored. It goes on the copy, so the live record keeps its
    // own byte 0.
    image[0] = kStoredMark;
    memory_.slots[std::size_t(preset - 1)] = image;
    memory_.currentPreset = Byte(preset);
    return true;
}

// Writes one chunk straight into a slot counted from 0; the live parameters and the current preset
// number stay as they are. A chunk may be short, and the slot bytes after it keep their old
// values.
bool UnitCore::download(const Bytes& p) {
    if (p.size() < 2) return false;
    const std::size_t chunk = p[0], slot = p[1], count = p.size() - 2;
    const std::size_t offset = chunk * kChunkSize;
    if (chunk >= std::size_t(kChunkCount) || slot >= std::size_t(kSlotCount) ||
        count > std::size_t(kChunkSize) || offset + count > std::size_t(kImageSize))
        return false;
    // Chunk 0 carries image byte 0, so the stored mark arrives with the data.
    std::copy(p.begin() + 2, p.end(), memory_.slots[slot].begin() + std::ptrdiff_t(offset));
    return true;
}

LCmd UnitCore::passwordVerdict(const Bytes& p) {
    if (p.size() < 1 + kPasswordSize) return reply(code::kAck, {code::kPassSubmit});
    const Byte kind = p[0];
    if (kind != 0) return reply(code::kPassSubmit, {kind, 0});  // no other lock kind exists
    const bool match =
        std::equal(p.begin() + 1, p.begin() + 1 + kPasswordSize, memory_.password.begin());
    // An unlocked unit accepts any password; a right one unlocks a locked unit for good.
    const bool accepted = !memory_.locked || match;
    if (accepted) memory_.locked = false;
    return reply(code::kPassSubmit, {kind, Byte(accepted ? 1 : 0)});
}

}  // namespace orv::sim
