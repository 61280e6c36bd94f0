#pragma once
// Every field a preset file carries, by channel, as its stored step and the value that step
// stands for. Shown by "preset show" and compared by "preset diff".

#include <string>
#include <vector>

#include "model/preset_record.h"

namespace orv::cli {

struct PresetField {
    std::string channel;     // "Preset", "InA", "InB", "Out1".."Out6"
    std::string name;        // "gain", "band 3 freq", "gate threshold", ...
    long step = -1;          // the stored number; -1 for texts (names)
    double value = 0;        // the physical value, when `unit` is not empty
    std::string unit;        // "dB", "Hz", "ms", ""
    std::string text;        // the value as the editor shows it ("+6.0dB", "1.00KHz", "Peak")
    bool hasValue = false;   // `value` holds a physical value (Q has one without a unit)
    std::string outOfRange;  // the unit's range ("0..240") when the step lies outside it
};

// The two mute masks are listed whole when `muteMasks` is set or either has a bit beyond the
// channels (the channels' own bits are listed with each channel).
std::vector<PresetField> presetFields(const PresetRecord& rec, bool muteMasks = false);
bool strayMuteBits(const PresetRecord& rec);

// "InA", "InB", "Out1".."Out6" for channels 0..7.
std::string channelLabel(int ch);

}  // namespace orv::cli
