#include "unit_file_io.h"

#include <algorithm>

#include "device/file_save.h"

namespace orv::sim {

FileResult loadUnitFile(const std::string& path, UnitMemory& memory) {
    Bytes file;
    if (!readWholeFile(path, file)) return FileResult::CannotRead;
    UnitFileContent content;
    const FileResult r = parseUnitFile(file, content);
    if (r != FileResult::Ok) return r;
    std::copy(content.header.begin(), content.header.end(), memory.eeprom.begin());
    memory.slots.fill(UnitMemory::emptySlot());
    for (int i = 0; i < kSlotCount; ++i) {
        if (!content.stored(i)) continue;
        const auto& rec = content.records[std::size_t(i)];
        const int number = rec[0];
        if (number < 1 || number > kSlotCount) continue;
        Image& slot = memory.slots[std::size_t(number - 1)];
        slot.fill(0);
        std::copy_n(rec.begin() + 1, kUnitRecordSize - 1, slot.begin());
    }
    return FileResult::Ok;
}

Bytes unitFileOf(const UnitMemory& memory) {
    LUnitControl unit;
    std::copy_n(memory.eeprom.begin(), kUnitInfoSize, unit.unitInfo.begin());
    for (int i = 0; i < kSlotCount; ++i) {
        if (!memory.stored(i)) continue;
        unit.slotUsed[std::size_t(i)] = 1;
        unit.slots[std::size_t(i)].number = Byte(i + 1);
        unit.slots[std::size_t(i)].image = memory.slots[std::size_t(i)];
    }
    return buildUnitFile(unit);
}

bool dumpUnitFile(const std::string& path, const UnitMemory& memory) {
    return saveFile(path, unitFileOf(memory));
}

}  // namespace orv::sim
