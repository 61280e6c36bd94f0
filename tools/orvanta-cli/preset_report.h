#pragma once
// The printed forms of a preset file: every field (as text or JSON) and the fields in which two
// files differ.

#include <QJsonObject>
#include <ostream>
#include <string>

#include "model/preset_record.h"

namespace orv::cli {

void printPresetText(std::ostream& out, const PresetRecord& rec);
// Every field as one JSON object: {"preset": NAME, "fields": [{"channel", "field", "step",
// "value", "unit", "text", "outOfRange", "range"}, ...]}.
QJsonObject presetJson(const PresetRecord& rec);
void printPresetJson(std::ostream& out, const PresetRecord& rec);
// Returns the number of fields that differ.
int printPresetDiff(std::ostream& out, const PresetRecord& a, const PresetRecord& b);
// The commands that take a unit holding `a` to `b` (the editor's own diff, as undo and A/B send
// it), one line each: what it sets, then the packet for unit ID 1. Returns their number.
int printPresetDiffCommands(std::ostream& out, const PresetRecord& a, const PresetRecord& b);

}  // namespace orv::cli
