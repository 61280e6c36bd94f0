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
// size of the whole file. Empty when the file is a unit file as the editor writes it or in the
// shorter form a reader takes (the last record cut short); otherwise the reason in plain words,
// the first one found:
//  - its size (shorter than the shortest form, or longer than a unit file);
//  - its signature;
//  - a record that is neither a stored preset (a slot number 1..30, then the stored mark 0xFF),
//    nor an empty slot (530 filler bytes), nor the slot written without its mark (its own
//    number), or whose line end is not CR LF;
//  - two stored records for one slot.
// The information block is the unit's own, unknown to the editor: it is taken as it stands
// once the records around it have their places.
std::string unitFileFault(const Bytes& start, std::uintmax_t fileSize);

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
