#pragma once
// The simulated unit's command handling: one request in, at most one reply out. No transport, no
// clock and no Qt, so every answer can be checked directly.
//
// Requests that are too short or name a slot, chunk, channel or address the unit does not have
// are answered with a plain acknowledge and change nothing. While the unit is locked, requests
// that would change its memory get their usual reply but change nothing.

#include <cstdint>
#include <optional>

#include "level_source.h"
#include "protocol/frame.h"
#include "unit_memory.h"

namespace orv::sim {

class UnitCore {
  public:
    explicit UnitCore(UnitMemory memory = UnitMemory());

    // The reply to one request; nullopt when the unit answers nothing (MCU reset, release).
    std::optional<LCmd> handle(const LCmd& request);

    // A received packet in, the framed reply out. Packets that fail the frame test or are
    // addressed to another unit ID get no reply, as on a shared bus.
    std::optional<BSTM> respond(const BSTM& packet);

    // The sender byte written on replies; the unit ID unless set otherwise.
    void setReplySender(std::uint8_t sender) { replySender_ = sender; }
    std::uint8_t replySender() const { return replySender_.value_or(memory_.unitId); }

    UnitMemory& memory() { return memory_; }
    const UnitMemory& memory() const { return memory_; }
    int selectedSlot() const { return selectedSlot_; }

  private:
    std::optional<LCmd> handleQuery(const LCmd& req);
    std::optional<LCmd> handleEdit(const LCmd& req);
    LCmd chunkReply(std::uint8_t replyCode, const Image& image, int chunk) const;
    LCmd nameReply(int index) const;
    LCmd eepromRead(const Bytes& p) const;
    bool eepromWrite(const Bytes& p);
    bool recall(int preset);
    bool store(int preset);
    bool download(const Bytes& p);
    LCmd passwordVerdict(const Bytes& p);

    UnitMemory memory_;
    LevelSource levels_;
    int selectedSlot_ = 1;
    std::optional<std::uint8_t> replySender_;
};

}  // namespace orv::sim
