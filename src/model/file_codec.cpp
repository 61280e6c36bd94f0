/*
 * Builds and checks preset and unit files, and reads files from disk. Both formats begin with the
 * same signature and have a fixed size, so a file is tested for exact size first and signature
 * second. A preset body leaves out the record's first two bytes, while a unit file holds an
 * equally long record for each slot, used or not. Disk reading knows nothing of either format and
 * returns raw bytes up to a limit.
 */
#include "model/file_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orv {

namespace {
void appendSignature(Bytes& out) {
    out.insert(out.end(), kFileSignature.begin(), kFileSignature.end());
}
bool hasSignature(const Bytes& file) {
    return file.size() >= kSignatureSize &&
           std::equal(kFileSignature.begin(), kFileSignature.end(), file.begin());
}
}  // namespace

Bytes buildPresetFile(const PresetRecord& rec) {
    Bytes out;
    out.reserve(kPresetFileSize);
    appendSignature(out);
    // Record bytes 2..519 become body bytes 0..517; applyPresetBody undoes the same shift and
    // leaves record bytes 0 and 1 as they were.
    out.insert(out.end(), rec.bytes.begin() + 2, rec.bytes.begin() + 2 + kPresetBodySize - 2);
    out.push_back(0x0D);
    out.push_back(0x0A);
    return out;
}

FileResult checkPresetFile(const Bytes& file, const Byte** body) {
    if (file.size() != kPresetFileSize) return FileResult::WrongSize;
    if (!hasSignature(file)) return FileResult::WrongSignature;
    // The pointer leads into `file` itself, so it holds only while that buffer lives unchanged.
    if (body) *body = file.data() + kSignatureSize;
    return FileResult::Ok;
}

void applyPresetBody(const Byte* body, PresetRecord& rec) {
    // Bytes 518..519 of the body are the line end, not record data.
    std::copy(body, body + kPresetBodySize - 2, rec.bytes.begin() + 2);
}

Bytes buildUnitFile(const LUnitControl& unit) {
    Bytes out;
    out.reserve(kUnitFileSize);
    appendSignature(out);
    out.insert(out.end(), unit.unitInfo.begin(), unit.unitInfo.end());
    for (int i = 0; i < kSlotCount; ++i) {
        if (unit.slotUsed[std::size_t(i)]) {
            const StoredSlot& s = unit.slots[std::size_t(i)];
            out.push_back(s.number);
            out.insert(out.end(), s.image.begin(), s.image.begin() + (kUnitRecordSize - 1));
        } else {
            // Filler takes the same length as number plus image above, so record i starts at i
            // times the stride whichever slots are used.
            out.insert(out.end(), kUnitRecordSize, kUnitFiller);
        }
        out.push_back(0x0D);
        out.push_back(0x0A);
    }
    return out;
}

int UnitFileContent::storedCount() const {
    int n = 0;
    for (int i = 0; i < kSlotCount; ++i) n += stored(i) ? 1 : 0;
    return n;
}

// Gives 0 both for an empty record and for a number byte outside 1..kSlotCount, so 0 never names a
// slot.
int UnitFileContent::slotOf(int i) const {
    if (!stored(i)) return 0;
    const int number = records[std::size_t(i)][0];
    return number >= 1 && number <= kSlotCount ? number : 0;
}

FileResult parseUnitFile(const Bytes& file, UnitFileContent& out) {
    // A cut file would fill its last record with bytes that were never written.
    if (file.size() != kUnitFileSize) return FileResult::WrongSize;
    if (!hasSignature(file)) return FileResult::WrongSignature;
    UnitFileContent c;
    std::copy_n(file.begin() + kSignatureSize, kUnitInfoSize, c.header.begin());
    std::size_t pos = kSignatureSize + kUnitInfoSize;
    for (auto& rec : c.records) {
        std::copy_n(file.begin() + std::ptrdiff_t(pos), kUnitRecordStride, rec.begin());
        pos += kUnitRecordStride;
    }
    out = c;
    return FileResult::Ok;
}

// Cuts the name at the first matching extension, in all lower or all upper case, then adds the
// lower-case one: with "xyz", "a.xyz/My.XYZ.bak" becomes "a.xyz/My.xyz". Dots in directory names
// are skipped.
std::string formFileName(std::string_view chosen, std::string_view extLower) {
    std::string upper(extLower);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch); });
    const std::size_t sep = chosen.find_last_of("/\\");
    const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    std::size_t cut = chosen.size();
    for (std::size_t i = start; i < chosen.size(); ++i) {
        if (chosen[i] != '.') continue;
        const std::string_view rest = chosen.substr(i + 1, extLower.size());
        if (rest == extLower || rest == upper) {
            cut = i;
            break;
        }
    }
    return std::string(chosen.substr(0, cut)) + "." + std::string(extLower);
}

bool readFileStart(const std::string& path, std::size_t maxBytes, Bytes& out,
                   std::uintmax_t& fileSize, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Tested before `ec`, which may be set for a missing file too and would give the vaguer
    // reason.
    if (st.type() == fs::file_type::not_found) {
        reason = "no such file";
        return false;
    }
    if (ec) {
        reason = "cannot be read: " + ec.message();
        return false;
    }
    if (st.type() == fs::file_type::directory) {
        reason = "is a directory";
        return false;
    }
    // Opening a FIFO would wait for a writer, and a device may never end.
    if (st.type() != fs::file_type::regular) {
        reason = "not a regular file (a device, FIFO or socket)";
        return false;
    }
    fileSize = fs::file_size(path, ec);
    if (ec) {
        reason = "cannot be read: " + ec.message();
        return false;
    }
    // Cleared so that an error left by an earlier call is not reported as the cause.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::string("cannot be opened") +
                 (errno ? ": " + std::string(std::strerror(errno)) : "");
        return false;
    }
    Bytes data(std::size_t(std::min<std::uintmax_t>(fileSize, maxBytes)));
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    // The file may have shrunk since its size was taken; only bytes really read are kept, and
    // `fileSize` still tells the earlier size.
    data.resize(std::size_t(in.gcount()));
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    out = std::move(data);
    return true;
}

bool readWholeFile(const std::string& path, Bytes& out, std::size_t maxSize) {
    Bytes data;
    std::uintmax_t size = 0;
    std::string reason;
    // The one extra byte reveals a file that is too long: with a limit of 100, a longer file
    // yields 101 bytes and is refused, while exactly 100 passes.
    if (!readFileStart(path, maxSize + 1, data, size, reason) || data.size() > maxSize)
        return false;
    out = std::move(data);
    return true;
}

}  // namespace orv
