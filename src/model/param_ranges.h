#pragma once
// The range of every numeric field of a parameter record, in one table: its name as the command
// line writes it ("out3.eq2.gain"), where it lies in the record and which values the unit takes.
// Files are outside input: the file checks, the command line's marks and the editor's messages
// all read this table, so one field is never judged two ways.
//
// Fields left out on purpose: names (any byte is a character), polarity (any nonzero value means
// inverted), routing (its upper bits are carried unchanged) and the mute and bypass masks (each
// command carries one bit; the others are never read).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/preset_record.h"

namespace orv {

struct ParamRange {
    enum class Kind {
        Steps,  // min..max
        Mask,   // a bit mask: only the bits of `max` may be set
    };
    std::string name;        // "ina.gate.hold", "out3.eq2.gain", "out1.hpf.slope"
    std::size_t offset = 0;  // in the 528-byte record
    int width = 2;           // 1 or 2 bytes, little-endian
    int min = 0;
    int max = 0;
    Kind kind = Kind::Steps;

    bool contains(int value) const;
    // The nearest value the unit takes (a mask loses its other bits).
    int clamp(int value) const;
    // "0..240", or "bits 0x3F" for a mask.
    std::string rangeText() const;
};

// Every checked field, in record order.
const std::vector<ParamRange>& paramRanges();
// The field at `offset` of the record, or of that name, if it is checked.
const ParamRange* paramRangeAt(std::size_t offset);
const ParamRange* paramRangeNamed(std::string_view name);

int fieldValue(const Byte* record, const ParamRange& field);
void setFieldValue(Byte* record, const ParamRange& field, int value);

struct RangeFault {
    const ParamRange* field = nullptr;
    int value = 0;
    // "out3.eq2.gain = 16248 (range 0..240)"
    std::string text() const;
};

// The checked fields that lie wholly within record bytes [from, to) and hold values the unit does
// not take, in record order. A preset file carries record bytes 2..519; a stored preset image
// all 528.
constexpr std::size_t kPresetFileRecordEnd = 520;
std::vector<RangeFault> rangeFaults(const Byte* record, std::size_t from = 2,
                                    std::size_t to = PresetRecord::kSize);
// Brings every such field into range; returns what was changed (with the values before).
std::vector<RangeFault> clampRanges(Byte* record, std::size_t from = 2,
                                    std::size_t to = PresetRecord::kSize);

}  // namespace orv
