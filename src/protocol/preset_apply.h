#pragma once
// What applying a preset file sends: every value of the record, in file order, as the commands
// that carry it. All of them are appended to the link queue without merging. And what a change
// from one record to another sends: only the values that differ. With a protection profile, a
// file's values go in the order that keeps the drivers safe on the way.

#include <vector>

#include "model/param_edit.h"
#include "model/preset_record.h"
#include "model/protection_profile.h"
#include "protocol/frame.h"

namespace orv {

std::vector<LCmd> presetApplyCommands(std::uint8_t unitId, const PresetRecord& rec);

// The same values sent to a unit holding `from` whose drivers `profile` guards, in the order
// protectedOrder gives them (mutes it needs included), then whatever the unit's link groups left
// different from `rec`.
std::vector<LCmd> protectedApplyCommands(std::uint8_t unitId, const ProtectionProfile& profile,
                                         const PresetRecord& from, const PresetRecord& rec);

// The commands that carry `edits`, in their order.
std::vector<LCmd> editCommands(std::uint8_t unitId, const std::vector<ParamEdit>& edits);

// What takes a unit holding `from` to `to`: the commands of recordDiff, in its order.
std::vector<LCmd> presetDiffCommands(std::uint8_t unitId, const PresetRecord& from,
                                     const PresetRecord& to);

}  // namespace orv
