#pragma once
// What applying a preset file sends: every value of the record, in file order, as the commands
// that carry it. All of them are appended to the link queue without merging.

#include <vector>

#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv {

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec);

}  // namespace orv
