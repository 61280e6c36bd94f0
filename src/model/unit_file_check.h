#pragma once
// Whether a file is a unit file in full, before any of it reaches a unit: a restore erases the
// unit's stored presets first, so a file taken for a unit file by its signature and size alone
// (a preset file followed by anything, a cut or damaged copy) would cost the unit its presets.

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_codec.h"
#include "model/param_ranges.h"

namespace orv {

// `start` holds the file's first bytes (all of them up to a unit file's size), `fileSize` the
// size of the whole file. Empty when the file is a unit file exactly as the editor writes it;
// otherwise the reason in plain words, the first one found:
//  - its size (a unit file has exactly 15994 bytes: a shorter one was cut, a longer one has
//    something else after it);
//  - its signature;
//  - a record whose mark (its second byte) is neither a stored preset's (0xFF) nor an empty
//    slot's (0x64), or an empty slot that is not all filler: a damaged mark would otherwise
//    drop the preset without a word;
//  - a stored record whose number is not its own place (record 1 holds U01, record 2 U02, ...):
//    a download writes each record to the slot its number names, so a wrong number moves a
//    preset, and a repeated one overwrites another;
//  - a record whose line end is not CR LF.
// The information block is the unit's own, unknown to the editor: it is taken as it stands
// once the records around it have their places.
std::string unitFileFault(const Bytes& start, std::uintmax_t fileSize);

// The one way a unit file is taken in: the whole-file check above, then the records parsed into
// `out`. Empty when `out` holds the file; otherwise the reason (and `out` is unchanged).
std::string loadUnitFile(const Bytes& start, std::uintmax_t fileSize, UnitFileContent& out);
// The same from a path: the file is read, checked and parsed. The reason names what failed
// ("no such file", "not a unit file (...)"), without the path.
std::string readUnitFile(const std::string& path, UnitFileContent& out);

struct UnitRangeFault {
    int record = 0;  // 0..29
    int slot = 0;    // the slot the record is written to, 1..30
    RangeFault fault;
    // "record 3 (U03): out3.eq2.gain = 16248 (range 0..240)"
    std::string text() const;
};
// The values out of range in the stored records of a parsed unit file; with `clamp`, each is
// brought into range in `content` as well.
std::vector<UnitRangeFault> unitFileRangeFaults(UnitFileContent& content, bool clamp);

}  // namespace orv
