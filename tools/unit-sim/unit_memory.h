#pragma once
// Everything the simulated unit remembers: the running parameters, the thirty user presets, the
// EEPROM whose first 18 bytes are the information block, the running preset number, the lock and
// the unit's identity. Plain data plus the few rules that keep it consistent.

#include <array>
#include <cstdint>
#include <string>

#include "model/preset_record.h"
#include "model/unit_control.h"

namespace orv::sim {

constexpr std::size_t kEepromSize = 256;
constexpr std::size_t kPasswordSize = 4;
constexpr Byte kStoredMark = 0xFF;

using Image = std::array<Byte, kImageSize>;

struct UnitMemory {
    UnitMemory();

    // The live 530-byte image: the parameter record followed by two bytes that are carried along.
    PresetRecord live;
    std::array<Byte, kImageSize - PresetRecord::kSize> liveTail{};

    // Slot i holds user preset U(i+1); image byte 0 is 0xFF while the slot is stored.
    std::array<Image, kSlotCount> slots{};

    std::array<Byte, kEepromSize> eeprom{};  // bytes 0..17: the information block
    Byte currentPreset = 0;                  // 0 = F00, 1..30 = U01..U30
    bool locked = false;
    std::array<Byte, kPasswordSize> password{};
    Byte unitId = 1;
    std::string version = "2*6 V010";

    Image liveImage() const;
    void setLiveImage(const Image& image);  // bytes 2..529; reserved0 of the live record stays
    bool stored(int slotIndex) const { return slots[std::size_t(slotIndex)][0] == kStoredMark; }
    std::string slotName(int slotIndex) const;

    // An empty slot: the factory parameters without the stored mark.
    static Image emptySlot();
    static Image factoryImage();
    // Stores recognisable content in user preset n (1..30): its name reads "Sim Preset nn" and a
    // few values (InA gain, Out1 delay, Out1 band 0 gain, Out1 ratio) depend on n.
    void seedSlot(int n);
    // Restores the factory state: factory live parameters, F00 running, every user slot empty.
    // The information block, the lock and the identity are kept.
    void factoryReset();
};

}  // namespace orv::sim
