// Controls by name: what "unit get" prints, "unit set" takes back unchanged, and what a setting
// changes of the value it edits.
#include "model/param_controls.h"

#include <gtest/gtest.h>

#include "model/scales.h"

using namespace orv;

namespace {

// Starts from the defaults and moves values of InA, InB and Out3 away from them, so an edit filled
// in from defaults rather than from the unit's own values shows up as a mismatch. Outputs count
// from 0 here: output(2) is the one named out3, and edits carry it as channel 4.
LUnitControl unitWithEverythingSet() {
    LUnitControl u;
    u.live = FactoryDefaults();
    u.live.input(1).setGain(120);
    u.live.input(0).setGate({10, 500, 30, 100});
    u.live.setInputMuteMask(0x02);
    u.live.input(0).setPhase(1);
    u.live.output(2).setGain(30);  // -45 dB: 0.5 dB steps
    u.live.output(2).setComp({15, 7, 3, 2000, 150});
    u.live.output(2).setDelay(1234);
    u.live.output(2).setCrossover({61, 250, 10, 0});
    u.live.output(2).setBand(0, {90, 170, 22, 0});
    u.live.output(2).setBand(1, {150, 73, 10, 1});
    u.live.output(2).setBand(2, {120, 250, 35, 4});
    u.live.output(2).setBand(3, {120, 150, 60, 6});
    // Bit 1 is the second band, so eq2 is bypassed while its settings stay stored; the case
    // out3.eq2=on relies on this.
    u.live.setBandBypassMask(2, 0x02);
    return u;
}

}  // namespace

TEST(ParamControls, WhatGetPrintsSetTakesBackUnchanged) {
    const LUnitControl u = unitWithEverythingSet();
    for (const ParamControl& p : allControls()) {
        const std::string arg = p.name() + "=" + controlText(p, u);
        ControlSetting s;
        std::string error;
        ASSERT_TRUE(parseControlSetting(arg, s, error)) << arg << ": " << error;
        // The edit built from the printed text is compared with what u already holds in the same
        // place. Equality means that setting the text would change nothing, including the other
        // values carried in the same edit.
        const ParamEdit e = controlEdit(s, u);
        EXPECT_EQ(e, u.current(e)) << arg;
    }
    // Every delay, though the typed value is cut to the sample below it.
    LUnitControl d;
    const ParamControl delay{2, ControlForm::Field, paramNamed("out1.delay"), 0};
    // Sample 4 is 0.0833 ms and prints as 0.083 ms; 0.083 x 48 is 3.984, which a plain cut would
    // turn into 3. Such texts must still come back to their own sample.
    for (int samples = 0; samples <= scales::kDelayMaxSamples; ++samples) {
        d.live.output(0).setDelay(std::uint16_t(samples));
        ControlSetting s;
        std::string error;
        ASSERT_TRUE(parseControlSetting("out1.delay=" + controlText(delay, d), s, error)) << error;
        ASSERT_EQ(s.step, samples) << controlText(delay, d);
    }
}

TEST(ParamControls, ASettingChangesOnlyWhatItNames) {
    const LUnitControl u = unitWithEverythingSet();
    const struct {
        const char* arg;
        // The complete edit, neighbours included: for out3.comp.ratio=1:4 the ratio step goes from
        // 15 to 9 while 7, 3, 2000 and 150 stay as the unit holds them.
        ParamEdit want;
        bool clamp = false;  // --clamp: a value beyond the range is brought into it
    } cases[] = {
        {"OUT3.GAIN=-3.5dB", ParamEdit::gain(4, 245)},
        {"out3.gain=-45.2", ParamEdit::gain(4, 30)},
        {"inb.mute=off", ParamEdit::mute(1, false)},
        {"ina.polarity=normal", ParamEdit::polarity(0, false)},
        {"ina.gate.threshold=-40dB", ParamEdit::gateOf(0, {10, 500, 30, 100})},
        {"ina.gate.threshold=-40.7dB", ParamEdit::gateOf(0, {10, 500, 30, 99})},
        {"ina.gate.hold=5ms", ParamEdit::gateOf(0, {10, 500, 9, 100}), true},  // 10 ms at least
        {"out3.comp.ratio=1:4", ParamEdit::compOf(4, {9, 7, 3, 2000, 150})},
        {"out3.comp.ratio=limit", ParamEdit::compOf(4, {15, 7, 3, 2000, 150})},
        {"out3.delay=1ms", ParamEdit::delay(4, 48)},
        {"out3.delay=1m", ParamEdit::delay(4, 139)},
        {"out3.hpf=off", ParamEdit::highPass(4, 61, 0)},
        {"out3.hpf=100Hz", ParamEdit::highPass(4, 70, 10)},
        {"out3.lpf=butter-12db 10k", ParamEdit::lowPass(4, 270, 3)},
        {"out3.eq1=-6dB", ParamEdit::bandOf(4, 0, {60, 170, 22, 0}, false)},
        {"out3.eq1=bypass", ParamEdit::bandOf(4, 0, {90, 170, 22, 0}, true)},
        {"out3.eq2=on", ParamEdit::bandOf(4, 1, {150, 73, 10, 1}, false)},
        // A new type brings the Q the band table gives it; a shelf or cut stops at Q 3.0.
        {"out3.eq1=HS", ParamEdit::bandOf(4, 0, {90, 170, 10, 2}, false)},
        {"out3.eq1=LowCut Q10", ParamEdit::bandOf(4, 0, {90, 170, 35, 3}, false)},
        {"out3.eq3=PK", ParamEdit::bandOf(4, 2, {120, 250, 25, 0}, false)},
        {"out3.eq4=PK 1.5k +2.5dB Q4", ParamEdit::bandOf(4, 3, {145, 188, 40, 0}, false)},
    };
    for (const auto& c : cases) {
        ControlSetting s;
        std::string error;
        ASSERT_TRUE(parseControlSetting(c.arg, s, error, c.clamp)) << c.arg << ": " << error;
        EXPECT_EQ(controlEdit(s, u), c.want) << c.arg;
        // A hold of 5 ms asks for step 4 and is raised to step 9, which is reported as one clamped
        // value. Moving a value to a nearby step, as -40.7 dB to step 99, must not be reported.
        EXPECT_EQ(s.clamped.size(), c.clamp ? 1u : 0u) << c.arg;
    }
}
