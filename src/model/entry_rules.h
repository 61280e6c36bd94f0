#pragma once
// What a typed value in a gate or compressor text box (or on the command line) asks for. Each rule
// takes the field's text and the range of the control behind it, and gives the control position the
// text stands for, clamped to that range, or nothing when the text is refused. A refused text, like
// a text that names the current position, leaves the control as it is and the field shows the
// current value again; nothing is sent for it.

#include <optional>
#include <string_view>

namespace orv::entry {

// The positions a slider or up-down control can take.
struct Range {
    int min = 0;
    int max = 0;
    int clamp(int p) const { return p < min ? min : (p > max ? max : p); }
};

// The positions of the gate's and the compressor's controls. A threshold position is the stored
// step less scales::kThresholdZero; a time position is the stored step (ms - 1).
constexpr Range kGateThresholdRange{-140, 0};
constexpr Range kGateAttackRange{0, 998};
constexpr Range kGateReleaseRange{9, 2999};
constexpr Range kGateHoldRange{9, 998};
constexpr Range kCompThresholdRange{-180, 40};
constexpr Range kCompAttackRange{0, 998};
constexpr Range kCompReleaseRange{9, 2999};

// Decibel fields: the text is cut to half a decibel (a first decimal digit of 0..4 gives .0, one of
// 5..9 gives .5), clamped to the field's limits and turned into a position.
enum class DecibelField {
    GateThreshold,  // position = dB x 2; limits -90..+20 dB
    CompThreshold,  // position = dB x 2; limits -90..+20 dB
    Knee,           // position = dB; limits 0..12 dB
};
std::optional<int> decibelEntry(std::string_view text, DecibelField field, Range range);

// Millisecond fields: position = ms - 1. The gate's times may carry a decimal fraction (it is cut
// toward zero); the compressor's take whole numbers only.
enum class TimeField { Gate, Comp };
std::optional<int> millisecondEntry(std::string_view text, TimeField field, Range range);

// Compressor ratio, "1:3", "3" or "1:3.5": the first ratio table position whose value is the typed
// ratio or more; past the table's last ratio, the limiter (position 15).
std::optional<int> ratioEntry(std::string_view text);

}  // namespace orv::entry
