#pragma once
// The parameters as a user names them, one per control, for the command line now and any other
// remote face later:
//   out3.gain=-3.5dB  out3.mute=on  ina.gate.threshold=-40dB  out1.eq2="PK 1000Hz -3dB Q1.41"
//   out2.hpf="LINK/R-24dB 80Hz"
// A control is a catalogue field ("out3.gain"), a channel's switch (its bit of the mute or EQ
// bypass mask), or a whole band or crossover side in one text. Values are written as the editor
// shows them and read with its typed-entry rules, so what is printed is taken back unchanged. A
// setting is checked in full before any unit is reached; its edit is made against the unit's
// values once they are read (a gate threshold keeps the gate's times, a band's frequency its
// type and Q).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/param_catalogue.h"
#include "model/param_edit.h"
#include "model/unit_control.h"

namespace orv {

enum class ControlForm {
    Field,     // one catalogue field
    Mute,      // the channel's bit of the mute mask: on, off
    EqBypass,  // the output's bit of the EQ bypass mask: on, off
    HighPass,  // a crossover side: slope and frequency
    LowPass,
    Band,  // one band: type, frequency, gain, Q, bypass
};

struct ParamControl {
    int channel = 0;  // 0 InA, 1 InB, 2..7 Out1..Out6
    ControlForm form = ControlForm::Field;
    const ParamSpec* field = nullptr;  // the catalogue field of a Field control
    int band = 0;                      // 0..6 for a band

    std::string name() const;  // "out3.gain", "ina.gate.threshold", "out1.eq2", "out2.hpf"
};

// "out3" (every control of the channel, in a fixed order) or "out3.gain" (that one); false with
// `error` naming what is wrong.
bool selectControls(std::string_view text, std::vector<ParamControl>& out, std::string& error);
// Every control of every channel.
std::vector<ParamControl> allControls();

struct ControlSetting {
    ParamControl control;
    int step = 0;  // the value of single-step controls
    // A band's or crossover side's parts; what the text leaves out keeps the unit's value.
    std::optional<int> type, freq, gain, q, slope;
    std::optional<bool> bypass;
    // What was typed beyond the unit's range and brought into it (clamp), e.g. "+20dB".
    std::vector<std::string> clamped;
};

// "NAME=VALUE"; false with `error` naming the argument and what is wrong. A value beyond the
// unit's range is refused, or with `clamp` brought into it (and noted in `clamped`).
bool parseControlSetting(std::string_view arg, ControlSetting& out, std::string& error,
                         bool clamp = false);

// The edit that makes the setting, given the unit's values now.
ParamEdit controlEdit(const ControlSetting& s, const LUnitControl& unit);

// The value as the editor shows it, in the form parseControlSetting reads back.
std::string controlText(const ParamControl& p, const LUnitControl& unit);
// The stored step of single-step controls; nothing for bands and crossover sides.
std::optional<int> controlStep(const ParamControl& p, const LUnitControl& unit);

}  // namespace orv
