#pragma once
// What applying a preset file sends: every value of the record, in file order, as the commands
// that carry it. All of them are appended to the link queue without merging. And what a change
// from one record to another sends: only the values that differ.

#include <vector>

#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv {

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec);

// What takes a unit holding `from` to `to`: the commands of recordDiff, in its order.
std::vector<LCmd> presetDiffCommands(std::uint8_t unitId, const PresetRecord& from,
                                     const PresetRecord& to);

}  // namespace orv
