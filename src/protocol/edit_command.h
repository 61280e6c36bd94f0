#pragma once
// The one mapping from an edit to the command the unit takes for it. The edit path of the editor,
// the preset-file send and the command-line tool all go through it, so a value is put on the wire
// the same way wherever it comes from.

#include <cstdint>
#include <optional>

#include "model/param_edit.h"
#include "protocol/frame.h"

namespace orv {

struct EditCommand {
    LCmd record;
    // true: the packet always joins the queue's end; false: it may replace a waiting packet of
    // the same code (a slider burst costs one packet per reply, not one per step).
    bool forceAppend = false;
};

// The command for `e` addressed to `unitId`; nothing for a channel or band the kind has not.
std::optional<EditCommand> commandFor(std::uint8_t unitId, const ParamEdit& e);

}  // namespace orv
