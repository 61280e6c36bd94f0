#pragma once
// Preset files (.prs, 536 bytes) and unit files (.unt, 15994 bytes): building and reading them
// byte for byte, forming the file name from what the user chose, and reading files so that a
// failure never leaves a partial model behind. Writing them is device/file_save.h's job.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/preset_record.h"
#include "model/unit_control.h"

namespace orv {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kFileSignature = "****2*6V010*****";
constexpr std::size_t kSignatureSize = 16;
constexpr std::size_t kPresetFileSize = 536;
constexpr std::size_t kPresetBodySize = 520;  // record bytes 2..519 after the signature
constexpr std::size_t kUnitFileSize = 15994;
constexpr std::size_t kUnitRecordSize = 530;    // number byte + 529 image bytes
constexpr std::size_t kUnitRecordStride = 532;  // record + CR LF
constexpr std::uint8_t kUnitFiller = 0x64;

enum class FileResult { Ok, WrongSize, WrongSignature, CannotRead, CannotWrite };

// Preset file: signature, record bytes 2..519, CR LF.
Bytes buildPresetFile(const PresetRecord& rec);
// Checks size and signature; on Ok, `body` holds the 520 bytes that follow the signature.
FileResult checkPresetFile(const Bytes& file, const Byte** body);
// Stores a preset file body into record bytes 2..519; the other bytes keep their values.
void applyPresetBody(const Byte* body, PresetRecord& rec);

// Unit file: signature, unit information block, thirty records each followed by CR LF.
Bytes buildUnitFile(const LUnitControl& unit);

struct UnitFileContent {
    std::array<Byte, kUnitInfoSize> header{};
    // Record i: number byte, 529 image bytes, the two line-end bytes.
    std::array<std::array<Byte, kUnitRecordStride>, kSlotCount> records{};
    bool stored(int i) const { return records[std::size_t(i)][1] == 0xFF; }
    int storedCount() const;
    // The user slot (1..30) a stored record is written to: its number byte. 0 when the record is
    // empty or its number names no slot, so that a download skips it.
    int slotOf(int i) const;
};
// Size and signature only; model/unit_file_check.h's loadUnitFile checks every record too.
FileResult parseUnitFile(const Bytes& file, UnitFileContent& out);

// The name a chosen file is saved under: the chosen name up to the first "." followed by the
// extension in all lower or all upper case, then "." + extension. Only the last path component
// is looked at, so dots in folder names stay.
std::string formFileName(std::string_view chosen, std::string_view extLower);

// Whole-file reading. Only regular files are read: a directory, device, FIFO or socket is refused
// without being opened, so a read never blocks.
bool readWholeFile(const std::string& path, Bytes& out, std::size_t maxSize = 1 << 20);
// Reads the first `maxBytes` bytes (fewer when the file is shorter) of a regular file and gives
// the file's whole size. On failure `reason` says why in plain words ("no such file", "is a
// directory", "not a regular file (a device, FIFO or socket)", "cannot be opened: Permission
// denied", ...).
bool readFileStart(const std::string& path, std::size_t maxBytes, Bytes& out,
                   std::uintmax_t& fileSize, std::string& reason);

}  // namespace orv
