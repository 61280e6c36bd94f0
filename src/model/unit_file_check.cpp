/*
 * Judges the bytes of a unit file and, only when no fault is found, parses them into a
 * UnitFileContent. The checks run from cheap to detailed: size, completeness, signature, then
 * record by record, and the first fault ends the run with its reason as text; an empty string
 * means success. Reading from a path feeds the same check as loading from memory. The range check
 * is a separate, later pass over content that is already parsed, and it can correct that content
 * in place.
 */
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

// What is wrong with record i; empty when nothing.
std::string recordFault(const Byte* rec, int i) {
    const Byte mark = rec[1];
    if (mark == kStoredMark) {
        // The index counts from 0 and the stored number from 1, so the record at i = 2 must hold
        // 3.
        if (rec[0] != i + 1)
            return recordName(i) + " is a stored preset numbered " + std::to_string(rec[0]) +
                   " in the place of U" + scales::format("%02d", i + 1);
    } else if (mark == kUnitFiller) {
        // The test includes the number byte, so an empty slot carries no number, only filler.
        if (!std::all_of(rec, rec + kUnitRecordSize, [](Byte b) { return b == kUnitFiller; }))
            return recordName(i) + " is marked as an empty slot but holds other bytes";
    } else {
        return recordName(i) + scales::format(
                                   " has the mark 0x%02X, neither a stored preset's (0xFF) nor an "
                                   "empty slot's (0x64)",
                                   unsigned(mark));
    }
    if (rec[kUnitRecordSize] != 0x0D || rec[kUnitRecordSize + 1] != 0x0A)
        return recordName(i) + " does not end with CR LF";
    return {};
}

}  // namespace

std::string unitFileFault(const Bytes& start, std::uintmax_t fileSize) {
    if (fileSize < kUnitFileSize)
        return "not a unit file (" + std::to_string(fileSize) + " bytes, a unit file has " +
               std::to_string(kUnitFileSize) + ")";
    if (fileSize > kUnitFileSize)
        return "not a unit file (" + std::to_string(fileSize) +
               " bytes, longer than a unit file's " + std::to_string(kUnitFileSize) + ")";
    // From here fileSize equals kUnitFileSize, so this guarantees that every record offset below
    // lies inside start. The size checks must come first: an overlong file is read only in part
    // and would otherwise be reported as unreadable.
    if (start.size() < fileSize) return "cannot be read in full";
    if (!std::equal(kFileSignature.begin(), kFileSignature.end(), start.begin()))
        return "not a unit file of this unit (wrong signature)";
    for (int i = 0; i < kSlotCount; ++i) {
        const std::size_t pos = kSignatureSize + kUnitInfoSize + kUnitRecordStride * std::size_t(i);
        std::string fault = recordFault(start.data() + pos, i);
        if (fault.empty()) continue;
        // This only adds an explanation to a fault already found; a preset-like start alone
        // rejects nothing.
        if (startsLikePresetFile(start))
            fault += ": the file is a preset file (.prs) followed by " +
                     std::to_string(fileSize - kPresetFileSize) + " more bytes";
        return "not a unit file: " + fault;
    }
    return {};
}

std::string loadUnitFile(const Bytes& start, std::uintmax_t fileSize, UnitFileContent& out) {
    std::string fault = unitFileFault(start, fileSize);
    // The parser runs only after an empty fault, and its own refusal still yields a reason.
    if (fault.empty() && parseUnitFile(start, out) != FileResult::Ok) fault = "not a unit file";
    return fault;
}

std::string readUnitFile(const std::string& path, UnitFileContent& out) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    // One byte past a unit file's size tells a longer file, which is none.
    if (!readFileStart(path, kUnitFileSize + 1, file, size, reason)) return reason;
    return loadUnitFile(file, size, out);
}

std::string UnitRangeFault::text() const {
    return scales::format("record %d (U%02d): ", record + 1, slot) + fault.text();
}

std::vector<UnitRangeFault> unitFileRangeFaults(UnitFileContent& content, bool clamp) {
    std::vector<UnitRangeFault> out;
    for (int i = 0; i < kSlotCount; ++i) {
        const int slot = content.slotOf(i);
        // Slot 0 stands for a record with no stored preset, which has no parameters to judge.
        if (slot == 0) continue;
        // The stored image follows the number byte and has the parameter record's layout.
        Byte* image = content.records[std::size_t(i)].data() + 1;
        // The pointer leads into content itself, so clamping changes the caller's records.
        const auto faults = clamp ? clampRanges(image) : rangeFaults(image);
        for (const RangeFault& f : faults) out.push_back({i, slot, f});
    }
    return out;
}

}  // namespace orv
