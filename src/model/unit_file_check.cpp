#include "model/unit_file_check.h"

#include <algorithm>
#include <array>

#include "model/scales.h"

namespace orv {

namespace {

constexpr Byte kStoredMark = 0xFF;

// A preset file at the start: its line end lies inside the first unit record.
bool startsLikePresetFile(const Bytes& start) {
    return start.size() >= kPresetFileSize && start[kPresetFileSize - 2] == 0x0D &&
           start[kPresetFileSize - 1] == 0x0A;
}

std::string recordName(int i) {
    return scales::format("record %d (U%02d)", i + 1, i + 1);
}

// What is wrong with record i (its bytes cut at the end of the file); empty when nothing.
std::string recordFault(const Byte* rec, std::size_t present, int i) {
    const std::size_t body = std::min(present, kUnitRecordSize);
    const bool filler = std::all_of(rec, rec + body, [](Byte b) { return b == kUnitFiller; });
    const int number = rec[0];
    if (!filler) {
        if (rec[1] == kStoredMark && (number < 1 || number > kSlotCount))
            return recordName(i) + " is a stored preset for slot " + std::to_string(number) +
                   ", not one of 1..30";
        if (rec[1] != kStoredMark && number != i + 1)
            return recordName(i) + " is neither a stored preset nor an empty slot";
    }
    for (std::size_t k = kUnitRecordSize; k < present && k < kUnitRecordStride; ++k)
        if (rec[k] != (k == kUnitRecordSize ? 0x0D : 0x0A))
            return recordName(i) + " does not end with CR LF";
    return {};
}

}  // namespace

std::string unitFileFault(const Bytes& start, std::uintmax_t fileSize) {
    if (fileSize < kUnitFileMinSize)
        return "not a unit file (" + std::to_string(fileSize) + " bytes, a unit file has " +
               std::to_string(kUnitFileSize) + ")";
    if (fileSize > kUnitFileSize)
        return "not a unit file (" + std::to_string(fileSize) +
               " bytes, longer than a unit file's " + std::to_string(kUnitFileSize) + ")";
    if (start.size() < fileSize) return "cannot be read in full";
    if (!std::equal(kFileSignature.begin(), kFileSignature.end(), start.begin()))
        return "not a unit file of this unit (wrong signature)";
    std::array<int, kSlotCount + 1> recordOfSlot{};
    for (int i = 0; i < kSlotCount; ++i) {
        const std::size_t pos = kSignatureSize + kUnitInfoSize + kUnitRecordStride * std::size_t(i);
        const Byte* rec = start.data() + pos;
        std::string fault = recordFault(rec, start.size() - pos, i);
        if (!fault.empty()) {
            if (startsLikePresetFile(start))
                fault += ": the file is a preset file (.prs) followed by " +
                         std::to_string(fileSize - kPresetFileSize) + " more bytes";
            return "not a unit file: " + fault;
        }
        if (rec[1] != kStoredMark) continue;
        int& first = recordOfSlot[std::size_t(rec[0])];
        if (first)
            return scales::format("not a unit file: records %d and %d both hold U%02d", first,
                                  i + 1, rec[0]);
        first = i + 1;
    }
    return {};
}

std::string UnitRangeFault::text() const {
    return scales::format("record %d (U%02d): ", record + 1, slot) + fault.text();
}

std::vector<UnitRangeFault> unitFileRangeFaults(UnitFileContent& content, bool clamp) {
    std::vector<UnitRangeFault> out;
    for (int i = 0; i < kSlotCount; ++i) {
        const int slot = content.slotOf(i);
        if (slot == 0) continue;
        // The stored image follows the number byte and has the parameter record's layout.
        Byte* image = content.records[std::size_t(i)].data() + 1;
        const auto faults = clamp ? clampRanges(image) : rangeFaults(image);
        for (const RangeFault& f : faults) out.push_back({i, slot, f});
    }
    return out;
}

}  // namespace orv
