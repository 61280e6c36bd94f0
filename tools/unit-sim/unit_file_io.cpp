#include "unit_file_io.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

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

// Written beside the target and renamed over it, so a reader never sees half a file. The
// simulator keeps to the model and the protocol: the editor's own saving is what the tests check
// against it, so it does not borrow it.
bool dumpUnitFile(const std::string& path, const UnitMemory& memory) {
    const Bytes data = unitFileOf(memory);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::remove(temporary.c_str());
    return !ec;
}

}  // namespace orv::sim
