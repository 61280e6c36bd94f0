#pragma once
// Two versions each of a preset file and a unit file, told apart in every part of the file, for
// the killed-save test and its child.

#include "model/file_codec.h"

namespace orv::test {

inline Bytes presetFileVersion(int v) {
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName(v == 0 ? "Old preset" : "New preset");
    rec.output(5).setDelay(v == 0 ? 100 : 32000);
    return buildPresetFile(rec);
}

inline Bytes unitFileVersion(int v) {
    LUnitControl unit;
    for (int i = 0; i < kSlotCount; ++i) {
        if ((i % 2) != v) continue;  // the two versions store alternate slots
        unit.slotUsed[std::size_t(i)] = 1;
        unit.slots[std::size_t(i)].number = Byte(i + 1);
        unit.slots[std::size_t(i)].image.fill(Byte(0x30 + v));
        unit.slots[std::size_t(i)].image[0] = 0xFF;
    }
    return buildUnitFile(unit);
}

}  // namespace orv::test
