#pragma once
// The smallest set of edits that takes the unit from one parameter record to another. Undo of a
// whole-record change, the A/B comparison and the command-line diff all use it, so that what is
// sent is always exactly what differs.

#include <vector>

#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

class LUnitControl;

// Whether applying `e` to `model` would change any value (on any channel of its link group).
bool editChanges(const LUnitControl& model, const ParamEdit& e);

// The edits that, applied in order to a unit holding `from` (each following the link groups the
// unit holds at that moment, as the unit does), leave it holding `to`. They come in the order the
// unit takes a whole record, followed by the delay unit and the EQ bypass switches, which a
// record send leaves out. An edit that would change nothing on the way is left out, so a record
// compared with itself gives nothing and a linked group costs one edit, not one per channel.
std::vector<ParamEdit> recordDiff(const PresetRecord& from, const PresetRecord& to);

}  // namespace orv
