#pragma once
// Every parameter of the 528-byte record in one table: its name as the command line and the text
// export write it ("out3.eq2.gain"), its channel, where it lies in the record, the values the unit
// takes, and its text as the screen shows it together with the rule that reads such a text back.
// Files and units are outside input: the file checks, the command line, the report and the editor
// all read this table, so one field is never judged or written two ways.
//
// Fields left out on purpose: names (any byte is a character), routing (its upper bits are
// carried unchanged) and the band-bypass masks (each command carries one band's bit; the others
// are never read). The mute masks are checked as a whole: a bit beyond the channels means the
// file is not what it claims to be. A polarity is 0 or 1 like any other two-valued field: the
// unit is sent 1 for anything nonzero, so a stored 223 would pass unnoticed as "inverted".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

class LUnitControl;

// How a field's step is shown and typed.
enum class ParamText {
    Number,         // the step itself: "3"
    ChannelGain,    // "+0.0dB", "-45.5dB"
    GateThreshold,  // "-40.0dB"
    CompThreshold,  // "+20.0dB"
    GateTime,       // "100ms"; a typed fraction is cut
    CompTime,       // "100ms"; whole milliseconds only
    Knee,           // "7dB"
    Ratio,          // "1:2.0", "Limit"
    Delay,          // "1.500 ms"
    Freq,           // "19.7Hz", "1.00KHz"
    BandGain,       // "+3.0dB", "-12.0dB"
    Q,              // "1.41"
    BandType,       // "Peak", "Low Shelf"
    Slope,          // "LINK/R-24dB", "bypassed"
    Polarity,       // "normal", "inverted"
    InputLink,      // "InA+InB", "none"
    OutputLink,     // "Out1+Out2", "none"
    ToneFreq,       // "1KHz"
    DelayUnit,      // "ms", "m", "ft"
};

// What a typed text asks for: `step` is what the field's typed-entry rule gives (always in
// range), `asked` the step the text names before it is brought into range (it may lie far
// outside, so it is kept as a double).
struct ParsedStep {
    int step = 0;
    double asked = 0;
};

struct ParamSpec {
    enum class Kind {
        Steps,  // min..max
        Mask,   // a bit mask: only the bits of `max` may be set
    };
    std::string name;        // "ina.gate.hold", "out3.eq2.gain", "out1.hpf.slope"
    std::string label;       // the text export's name within its channel: "band 2 gain"
    int channel = -1;        // 0 InA, 1 InB, 2..7 Out1..Out6; -1 for the whole unit
    std::size_t offset = 0;  // in the 528-byte record
    int width = 2;           // 1 or 2 bytes, little-endian
    int min = 0;
    int max = 0;
    Kind kind = Kind::Steps;
    ParamText text = ParamText::Number;
    // The edit that carries the field to the unit, with the band for a band's fields; nothing
    // for the unit-wide masks, whose bits each channel's own edit carries.
    std::optional<ParamKind> edits;
    int band = 0;

    bool contains(int value) const;
    // The nearest value the unit takes (a mask loses its other bits).
    int clamp(int value) const;
    // "0..240", or "bits 0x3F" for a mask.
    std::string rangeText() const;

    // The step as the screen shows it. Steps from outside are shown as they stand where the
    // text is a formula, and clamped where it comes from a table.
    std::string format(int step) const;
    // A typed text: the screen's own text, or what its typed-entry rule takes (a unit suffix may
    // be left out). Nothing when the text is refused.
    std::optional<ParsedStep> parse(std::string_view text) const;
    // The physical value a step stands for and its unit ("dB", "ms", "Hz", "" for Q); nothing
    // for fields without one (types, slopes, links).
    std::optional<double> value(int step) const;
    const char* unit() const;

    // The step the record holds, as it stands (the unit's or a file's: it may lie outside).
    int read(const PresetRecord& rec) const;
    // The edit that sets this field to `step` and carries the rest of its edit as `unit` holds
    // it: a gate threshold keeps the gate's times, a band's gain its type, frequency and Q.
    // Nothing for the unit-wide masks.
    std::optional<ParamEdit> edit(const LUnitControl& unit, int step) const;
};

// The name the range checks were first written with.
using ParamRange = ParamSpec;

// Every field, in record order.
const std::vector<ParamSpec>& paramCatalogue();
// The field at `offset` of the record, or of that name (lower case), if the catalogue has it.
const ParamSpec* paramAt(std::size_t offset);
const ParamSpec* paramNamed(std::string_view name);

// "ina", "inb", "out1".."out6": the first part of a channel's parameter names.
std::string paramChannelKey(int ch);
// "InA", "InB", "Out1".."Out6": how the screen and the text export name a channel.
std::string paramChannelLabel(int ch);

int fieldValue(const Byte* record, const ParamSpec& field);
void setFieldValue(Byte* record, const ParamSpec& field, int value);

// The old names of the range look-ups.
inline const std::vector<ParamSpec>& paramRanges() {
    return paramCatalogue();
}
inline const ParamSpec* paramRangeAt(std::size_t offset) {
    return paramAt(offset);
}
inline const ParamSpec* paramRangeNamed(std::string_view name) {
    return paramNamed(name);
}

struct RangeFault {
    const ParamSpec* field = nullptr;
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
// The fields that `after` changes from `before` to a value the unit does not take: the edit path
// refuses an edit that would make one, whichever page, file or command made it.
std::vector<RangeFault> changedRangeFaults(const PresetRecord& before, const PresetRecord& after);
// Brings every such field into range; returns what was changed (with the values before).
std::vector<RangeFault> clampRanges(Byte* record, std::size_t from = 2,
                                    std::size_t to = PresetRecord::kSize);

}  // namespace orv
