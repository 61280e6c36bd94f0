#pragma once
// Writes a parameter command into the live parameter record, the way the unit applies an edit:
// only the channel named in the command changes (the unit does not follow link groups; the editor
// sends one command per channel it wants changed).

#include <cstdint>

#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv::sim {

// True for the codes that carry one parameter edit (48..62 and the delay unit, 21).
bool isParameterCode(std::uint8_t code);

// Applies `cmd` to `rec`. Returns false, leaving `rec` untouched, when the payload is too short
// or names a channel or band the command does not accept.
bool applyParameter(PresetRecord& rec, const LCmd& cmd);

}  // namespace orv::sim
