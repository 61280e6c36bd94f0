/*
 * Builds the table of record fields once and answers every look-up, range check and field access
 * from it. buildTable lets addInput and addOutput lay out each channel's fields, then adds the
 * unit-wide ones; paramCatalogue keeps the result for the life of the program. The look-ups and
 * the RangeFault entries hand out pointers into that table, so it must not change after it is
 * built. fieldValue and setFieldValue do the byte access for all the others, and neither checks a
 * range.
 */
#include "model/param_catalogue.h"

#include <algorithm>

#include "model/entry_rules.h"
#include "model/scales.h"
#include "model/unit_control.h"

namespace orv {

namespace {

using Kind = ParamSpec::Kind;
using T = ParamText;

// One field of a channel: its name's tail ("gate.hold") and the export's label ("gate hold").
// One field of a channel: its name's tail ("gate.hold") and the export's label ("gate hold"),
// and the edit that carries it.
struct Adder {
    // Refers to the table being built, so an Adder must not outlive it.
    std::vector<ParamSpec>& t;
    int channel;
    std::string key;

    void operator()(const std::string& tail, const std::string& label, std::size_t at, int width,
                    int min, int max, T text, std::optional<ParamKind> edits, int band = 0,
                    Kind kind = Kind::Steps) const {
        // ParamSpec is filled by position, so this order must follow its member order. Swapped
        // neighbours of the same type, such as min and max, would still compile.
        t.push_back({key + tail, label, channel, at, width, min, max, kind, text, edits, band});
    }
};
using PK = ParamKind;

void addInput(std::vector<ParamSpec>& t, int k) {
    using In = ConstInputRecord;
    const Adder add{t, k, paramChannelKey(k) + "."};
    // Offsets count from the start of the whole record, not of the channel, because fieldValue
    // adds them to the record's first byte.
    const std::size_t base = PresetRecord::kInputs + In::kSize * std::size_t(k);
    const std::size_t gate = base + In::kGate;
    // The record holds thresholds shifted by this zero, so both ends of the entry range are
    // shifted before they are compared with stored values.
    const int th = scales::kThresholdZero;
    add("gate.attack", "gate attack", gate, 2, entry::kGateAttackRange.min,
        entry::kGateAttackRange.max, T::GateTime, PK::Gate);
    add("gate.release", "gate release", gate + 2, 2, entry::kGateReleaseRange.min,
        entry::kGateReleaseRange.max, T::GateTime, PK::Gate);
    add("gate.hold", "gate hold", gate + 4, 2, entry::kGateHoldRange.min, entry::kGateHoldRange.max,
        T::GateTime, PK::Gate);
    add("gate.threshold", "gate threshold", gate + 6, 2, entry::kGateThresholdRange.min + th,
        entry::kGateThresholdRange.max + th, T::GateThreshold, PK::Gate);
    add("gain", "gain", base + In::kGain, 2, 0, scales::kChannelGainStepMax, T::ChannelGain,
        PK::Gain);
    add("polarity", "polarity", base + In::kPhase, 2, 0, 1, T::Polarity, PK::Polarity);
    // One bit for each input: two inputs give 0x3. Kind::Mask makes contains and clamp work on
    // bits instead of comparing sizes.
    add("link", "link", base + In::kLinkMask, 2, 0, (1 << kInputCount) - 1, T::InputLink,
        PK::LinkMask, 0, Kind::Mask);
}

void addOutput(std::vector<ParamSpec>& t, int k) {
    using Out = ConstOutputRecord;
    // Outputs follow the inputs in channel numbering, so k = 0 is channel 2, whose key is "out1".
    const int ch = kInputCount + k;
    const Adder add{t, ch, paramChannelKey(ch) + "."};
    const std::size_t base = PresetRecord::kOutputs + Out::kSize * std::size_t(k);
    const std::size_t x = base + Out::kCrossover;
    // The two frequencies come first as words, then the two slopes as single bytes. A filter's
    // frequency and slope name the same edit kind, as one edit carries both.
    add("hpf.freq", "high-pass freq", x, 2, 0, scales::kFreqStepMax, T::Freq, PK::HighPass);
    add("lpf.freq", "low-pass freq", x + 2, 2, 0, scales::kFreqStepMax, T::Freq, PK::LowPass);
    // The count itself is allowed here, so a slope takes one value more than kSlopeCount; the band
    // type below stops one short of its count.
    add("hpf.slope", "high-pass slope", x + 4, 1, 0, scales::kSlopeCount, T::Slope, PK::HighPass);
    add("lpf.slope", "low-pass slope", x + 5, 1, 0, scales::kSlopeCount, T::Slope, PK::LowPass);
    for (int b = 0; b < kBandCount; ++b) {
        // Names count bands from 1, while the band passed on counts from 0: "eq2.gain" has band 1.
        const std::string band = "eq" + std::to_string(b + 1) + ".";
        const std::string label = "band " + std::to_string(b + 1) + " ";
        const std::size_t at = base + Out::kBands + Out::kBandSize * std::size_t(b);
        add(band + "gain", label + "gain", at, 2, 0, scales::kBandGainStepMax, T::BandGain,
            PK::Band, b);
        add(band + "freq", label + "freq", at + 2, 2, 0, scales::kFreqStepMax, T::Freq, PK::Band,
            b);
        add(band + "q", label + "Q", at + 4, 1, 0, scales::kQStepMax, T::Q, PK::Band, b);
        add(band + "type", label + "type", at + 5, 1, 0, scales::kPeqTypeCount - 1, T::BandType,
            PK::Band, b);
    }
    const std::size_t comp = base + Out::kComp;
    const int th = scales::kThresholdZero;
    // Ratio and knee are single bytes, so the three words after them start at comp + 2.
    add("comp.ratio", "comp ratio", comp, 1, 0, scales::kRatioStepMax, T::Ratio, PK::Comp);
    add("comp.knee", "comp knee", comp + 1, 1, 0, scales::kKneeStepMax, T::Knee, PK::Comp);
    add("comp.attack", "comp attack", comp + 2, 2, entry::kCompAttackRange.min,
        entry::kCompAttackRange.max, T::CompTime, PK::Comp);
    add("comp.release", "comp release", comp + 4, 2, entry::kCompReleaseRange.min,
        entry::kCompReleaseRange.max, T::CompTime, PK::Comp);
    add("comp.threshold", "comp threshold", comp + 6, 2, entry::kCompThresholdRange.min + th,
        entry::kCompThresholdRange.max + th, T::CompThreshold, PK::Comp);
    add("gain", "gain", base + Out::kGain, 2, 0, scales::kChannelGainStepMax, T::ChannelGain,
        PK::Gain);
    add("polarity", "polarity", base + Out::kPhase, 2, 0, 1, T::Polarity, PK::Polarity);
    add("delay", "delay", base + Out::kDelay, 2, 0, scales::kDelayMaxSamples, T::Delay, PK::Delay);
    add("link", "link", base + Out::kLinkMask, 2, 0, (1 << kOutputCount) - 1, T::OutputLink,
        PK::LinkMask, 0, Kind::Mask);
}

// The order of adding is the order in which the range checks report their faults.
std::vector<ParamSpec> buildTable() {
    std::vector<ParamSpec> t;
    for (int k = 0; k < kInputCount; ++k) addInput(t, k);
    for (int k = 0; k < kOutputCount; ++k) addOutput(t, k);
    // One bit a channel; a bit beyond the channels is none the unit has.
    const Adder add{t, -1, ""};
    add("mute.inputs", "input mute mask", PresetRecord::kInputMuteMask, 2, 0,
        (1 << kInputCount) - 1, T::Number, std::nullopt, 0, Kind::Mask);
    add("mute.outputs", "output mute mask", PresetRecord::kOutputMuteMask, 2, 0,
        (1 << kOutputCount) - 1, T::Number, std::nullopt, 0, Kind::Mask);
    // Held by stored presets only: a preset file ends before them.
    add("testtone.source", "test tone source", PresetRecord::kTestToneMode, 2, 0, 3, T::Number,
        PK::TestTone);
    add("testtone.freq", "test tone freq", PresetRecord::kTestToneFreq, 2, 0,
        scales::kToneFreqCount - 1, T::ToneFreq, PK::TestTone);
    add("delay.unit", "delay unit", PresetRecord::kDelayUnit, 2, 0, 2, T::DelayUnit, PK::DelayUnit);
    // Like the mute masks it names no edit, so ParamSpec::edit returns nothing for it.
    add("eq.bypass", "eq bypass", PresetRecord::kEqBypassMask, 2, 0, (1 << kOutputCount) - 1,
        T::Number, std::nullopt, 0, Kind::Mask);
    return t;
}

}  // namespace

// Output numbers start at 1 and channel 2 is the first output, hence ch - 1. A channel outside the
// range gives an empty string.
std::string paramChannelKey(int ch) {
    if (ch < 0 || ch >= kChannelCount) return {};
    return ch < kInputCount ? (ch == 0 ? "ina" : "inb") : "out" + std::to_string(ch - 1);
}

std::string paramChannelLabel(int ch) {
    if (ch < 0 || ch >= kChannelCount) return {};
    return ch < kInputCount ? (ch == 0 ? "InA" : "InB") : "Out" + std::to_string(ch - 1);
}

bool ParamSpec::contains(int value) const {
    switch (kind) {
        case Kind::Mask:
            // With max 0x3F, 0x21 passes and 0x40 does not. A negative value has its high bits set
            // and fails as well.
            return (value & ~max) == 0;
        case Kind::Steps:
            break;
    }
    return value >= min && value <= max;
}

int ParamSpec::clamp(int value) const {
    switch (kind) {
        case Kind::Mask:
            // Drops the foreign bits and keeps the rest: 0x47 with max 0x3F becomes 0x07. Clamping
            // it as a number would give 0x3F and set every channel's bit.
            return value & max;
        case Kind::Steps:
            break;
    }
    return std::clamp(value, min, max);
}

std::string ParamSpec::rangeText() const {
    if (kind == Kind::Mask) return scales::format("bits 0x%X", unsigned(max));
    return std::to_string(min) + ".." + std::to_string(max);
}

const std::vector<ParamSpec>& paramCatalogue() {
    static const std::vector<ParamSpec> table = buildTable();
    return table;
}

// Matches a field's first byte only; the offset of a word's second byte finds nothing.
const ParamSpec* paramAt(std::size_t offset) {
    for (const ParamSpec& f : paramCatalogue())
        if (f.offset == offset) return &f;
    return nullptr;
}

const ParamSpec* paramNamed(std::string_view name) {
    for (const ParamSpec& f : paramCatalogue())
        if (f.name == name) return &f;
    return nullptr;
}

int fieldValue(const Byte* record, const ParamSpec& field) {
    const Byte* p = record + field.offset;
    return field.width == 1 ? int(p[0]) : int(readWord(p));
}

// Only the bits that fit the width are stored: 300 in a one-byte field would become 44. Callers
// bring the value into range beforehand or check the record afterwards.
void setFieldValue(Byte* record, const ParamSpec& field, int value) {
    Byte* p = record + field.offset;
    if (field.width == 1)
        p[0] = Byte(value);
    else
        writeWord(p, std::uint16_t(value));
}

int ParamSpec::read(const PresetRecord& rec) const {
    return fieldValue(rec.bytes.data(), *this);
}

std::optional<ParamEdit> ParamSpec::edit(const LUnitControl& unit, int step) const {
    if (!edits) return std::nullopt;
    // The field is set in a copy of the record, and the edit reads all it carries from there.
    LUnitControl after;
    // Only the live record is copied, and unit itself stays as it was. The step goes in unclamped,
    // so an out-of-range one is not caught here.
    after.live = unit.live;
    setFieldValue(after.live.bytes.data(), *this, step);
    ParamEdit e;
    e.kind = *edits;
    e.channel = channel;
    e.band = band;
    return after.current(e);
}

std::vector<RangeFault> changedRangeFaults(const PresetRecord& before, const PresetRecord& after) {
    // Only what the change makes is its own: a value the unit or a file left out of range
    // elsewhere is not this change's fault.
    std::vector<RangeFault> out;
    for (const ParamSpec& f : paramCatalogue()) {
        const int v = f.read(after);
        // For a range of 0..240, a field left at 16248 is passed over, but one moved from 16248 to
        // 300 is reported with 300.
        if (v != f.read(before) && !f.contains(v)) out.push_back({&f, v});
    }
    return out;
}

std::string RangeFault::text() const {
    return field->name + " = " + std::to_string(value) + " (range " + field->rangeText() + ")";
}

std::vector<RangeFault> rangeFaults(const Byte* record, std::size_t from, std::size_t to) {
    std::vector<RangeFault> out;
    for (const ParamSpec& f : paramCatalogue()) {
        // The end is exclusive and the whole field must fit: with to = 520 a word at 518 is
        // checked, while one that starts at 519 is not.
        if (f.offset < from || f.offset + std::size_t(f.width) > to) continue;
        const int v = fieldValue(record, f);
        if (!f.contains(v)) out.push_back({&f, v});
    }
    return out;
}

std::vector<RangeFault> clampRanges(Byte* record, std::size_t from, std::size_t to) {
    // The faults are gathered before anything is written, since writing loses the old values the
    // caller gets back. A gain of 16248 in 0..240 is stored as 240 and returned as 16248.
    std::vector<RangeFault> changed = rangeFaults(record, from, to);
    for (const RangeFault& r : changed) setFieldValue(record, *r.field, r.field->clamp(r.value));
    return changed;
}

}  // namespace orv
