#pragma once
// A unit's protection profile: what the drivers behind each output can stand. One output a line,
// '#' starts a comment:
//   out5 hf min-hpf=1200Hz min-slope=24 max-gain=+0dB max-limit=-3dB
//   out1 sub max-lpf=150Hz
//   out3 full
// Roles: full, sub, low, mid, hf. Rules: min-hpf (the high-pass at or above it), min-slope (the
// high-pass at least this steep, dB per octave), max-lpf (the low-pass at or below it), max-gain
// (the output's gain), max-limit (the compressor's threshold), hpf-required (never bypassed).
// The rules are pure functions of a parameter record, so that every edit and every load can be
// judged before anything of it reaches the unit.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/preset_record.h"

namespace orv {

enum class OutputRole { Full, Sub, Low, Mid, Hf };

struct OutputProtection {
    bool listed = false;
    OutputRole role = OutputRole::Full;
    std::optional<double> minHighPassHz;
    std::optional<int> minSlopeDb;
    std::optional<double> maxLowPassHz;
    std::optional<double> maxGainDb;
    std::optional<double> maxLimitDb;
    bool highPassRequired = false;
};

struct ProtectionProfile {
    std::array<OutputProtection, kOutputCount> outputs{};
    // True when no output has a rule.
    bool empty() const;
};

// The profile in `text`; false with `error` naming the line ("line 3: ...").
bool parseProtectionProfile(std::string_view text, ProtectionProfile& out, std::string& error);

// One rule an output's settings break, and by how much (a bypassed filter breaks its rules
// without measure: an infinite amount).
struct ProtectionBreach {
    int output = 0;    // 0..5
    std::string rule;  // "min-hpf"
    double amount = 0;
    // "Out5: the high-pass is at 800.0Hz, below min-hpf=1200Hz"
    std::string text;
};

// Every rule `rec` breaks, by output and in the rules' order.
std::vector<ProtectionBreach> protectionBreaches(const ProtectionProfile& profile,
                                                 const PresetRecord& rec);
// The breaches that `after` has and `before` has not, or has by less, and those of an output
// `after` unmutes: what an edit or a load may not bring about. A change that leaves a breach as
// it was, or lessens it, passes.
std::vector<ProtectionBreach> protectionWorsened(const ProtectionProfile& profile,
                                                 const PresetRecord& before,
                                                 const PresetRecord& after);

}  // namespace orv
