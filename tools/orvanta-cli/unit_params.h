#pragma once
// Single parameters of a live unit by name, for "unit get" and "unit set":
//   out3.gain=-3.5dB  out3.mute=on  ina.gate.threshold=-40dB  out1.eq2="PK 1000Hz -3dB Q1.41"
//   out2.hpf="LINK/R-24dB 80Hz"
// Values are written as the editor shows them and read with its typed-entry rules, so what
// "unit get" prints, "unit set" takes back. A setting is checked in full before the unit is
// reached; its edit is made against the unit's values once they are read (a gate threshold keeps
// the gate's times, a band's frequency its type and Q).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/param_edit.h"
#include "model/unit_control.h"

namespace orv::cli {

enum class Param {
    Gain,
    Mute,
    Polarity,
    GateThreshold,
    GateAttack,
    GateRelease,
    GateHold,
    Delay,
    CompThreshold,
    CompRatio,
    CompKnee,
    CompAttack,
    CompRelease,
    HighPass,
    LowPass,
    EqBypass,
    Band,
};

struct ParamName {
    int channel = 0;  // 0 InA, 1 InB, 2..7 Out1..Out6
    Param param = Param::Gain;
    int band = 0;  // 0..6 for Param::Band

    std::string text() const;  // "out3.gain", "ina.gate.threshold", "out1.eq2"
};

// "out3" (every parameter of the channel, in a fixed order) or "out3.gain" (that one); false
// with `error` naming what is wrong.
bool parseSelector(std::string_view text, std::vector<ParamName>& out, std::string& error);

// Every parameter of every channel.
std::vector<ParamName> allParams();

struct Setting {
    ParamName name;
    int step = 0;  // the value of single-step parameters
    // A band's or crossover side's parts; what the text leaves out keeps the unit's value.
    std::optional<int> type, freq, gain, q, slope;
    std::optional<bool> bypass;
    // What was typed beyond the unit's range and brought into it (--clamp), e.g. "+20dB".
    std::vector<std::string> clamped;
};

// "NAME=VALUE"; false with `error` naming the argument and what is wrong. A value beyond the
// unit's range is refused, or with `clamp` brought into it (and noted in `clamped`).
bool parseSetting(std::string_view arg, Setting& out, std::string& error, bool clamp = false);

// The edit that makes the setting, given the unit's values now.
ParamEdit settingEdit(const Setting& s, const LUnitControl& unit);

// The value as the editor shows it, in the form parseSetting reads back.
std::string paramText(const ParamName& p, const LUnitControl& unit);
// The stored step of single-step parameters; nothing for bands and crossover sides.
std::optional<int> paramStep(const ParamName& p, const LUnitControl& unit);

}  // namespace orv::cli
