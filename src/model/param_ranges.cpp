/*
 * Keeps one table of the numeric fields of a preset record, with name, byte offset, width and
 * limits, and uses it to find, read, write, check and clamp values in raw record bytes. The table
 * is built on first use from the record layout constants and the entry and scale limits.
 * rangeFaults walks it over a stretch of a record, and clampRanges repairs what that walk reports.
 */
#include "model/param_ranges.h"

#include <algorithm>

#include "model/entry_rules.h"
#include "model/scales.h"

namespace orv {

namespace {

using Kind = ParamRange::Kind;

void addInput(std::vector<ParamRange>& t, int k) {
    using In = ConstInputRecord;
    const std::string ch = k == 0 ? "ina." : "inb.";
    const std::size_t base = PresetRecord::kInputs + In::kSize * std::size_t(k);
    const std::size_t gate = base + In::kGate;
    // Thresholds are stored shifted up by this zero point, so both entry limits are shifted the
    // same way.
    const int th = scales::kThresholdZero;
    t.push_back(
        {ch + "gate.attack", gate, 2, entry::kGateAttackRange.min, entry::kGateAttackRange.max});
    t.push_back({ch + "gate.release", gate + 2, 2, entry::kGateReleaseRange.min,
                 entry::kGateReleaseRange.max});
    t.push_back(
        {ch + "gate.hold", gate + 4, 2, entry::kGateHoldRange.min, entry::kGateHoldRange.max});
    t.push_back({ch + "gate.threshold", gate + 6, 2, entry::kGateThresholdRange.min + th,
                 entry::kGateThresholdRange.max + th});
    t.push_back({ch + "gain", base + In::kGain, 2, 0, scales::kChannelGainStepMax});
    // With two inputs the mask limit is (1 << 2) - 1 = 3, so bits 0 and 1 may be set.
    t.push_back({ch + "link", base + In::kLinkMask, 2, 0, (1 << kInputCount) - 1, Kind::Mask});
}

void addOutput(std::vector<ParamRange>& t, int k) {
    using Out = ConstOutputRecord;
    const std::string ch = "out" + std::to_string(k + 1) + ".";
    const std::size_t base = PresetRecord::kOutputs + Out::kSize * std::size_t(k);
    const std::size_t x = base + Out::kCrossover;
    t.push_back({ch + "hpf.freq", x, 2, 0, scales::kFreqStepMax});
    t.push_back({ch + "lpf.freq", x + 2, 2, 0, scales::kFreqStepMax});
    // Slopes run up to kSlopeCount itself, one value more than the count, while the band type
    // below stops at its count less one.
    t.push_back({ch + "hpf.slope", x + 4, 1, 0, scales::kSlopeCount});
    t.push_back({ch + "lpf.slope", x + 5, 1, 0, scales::kSlopeCount});
    for (int b = 0; b < kBandCount; ++b) {
        const std::string band = ch + "eq" + std::to_string(b + 1) + ".";
        // A band holds a gain word, a frequency word, then one byte each for Q and type, at
        // offsets 0, 2, 4 and 5.
        const std::size_t at = base + Out::kBands + Out::kBandSize * std::size_t(b);
        t.push_back({band + "gain", at, 2, 0, scales::kBandGainStepMax});
        t.push_back({band + "freq", at + 2, 2, 0, scales::kFreqStepMax});
        t.push_back({band + "q", at + 4, 1, 0, scales::kQStepMax});
        t.push_back({band + "type", at + 5, 1, 0, scales::kPeqTypeCount - 1});
    }
    const std::size_t comp = base + Out::kComp;
    const int th = scales::kThresholdZero;
    t.push_back({ch + "comp.ratio", comp, 1, 0, scales::kRatioStepMax});
    t.push_back({ch + "comp.knee", comp + 1, 1, 0, scales::kKneeStepMax});
    t.push_back({ch + "comp.attack", comp + 2, 2, entry::kCompAttackRange.min,
                 entry::kCompAttackRange.max});
    t.push_back({ch + "comp.release", comp + 4, 2, entry::kCompReleaseRange.min,
                 entry::kCompReleaseRange.max});
    t.push_back({ch + "comp.threshold", comp + 6, 2, entry::kCompThresholdRange.min + th,
                 entry::kCompThresholdRange.max + th});
    t.push_back({ch + "gain", base + Out::kGain, 2, 0, scales::kChannelGainStepMax});
    t.push_back({ch + "delay", base + Out::kDelay, 2, 0, scales::kDelayMaxSamples});
    t.push_back({ch + "link", base + Out::kLinkMask, 2, 0, (1 << kOutputCount) - 1, Kind::Mask});
}

// The order here is also the order in which faults are reported.
std::vector<ParamRange> buildTable() {
    std::vector<ParamRange> t;
    for (int k = 0; k < kInputCount; ++k) addInput(t, k);
    for (int k = 0; k < kOutputCount; ++k) addOutput(t, k);
    // Held by stored presets only: a preset file ends before them.
    t.push_back({"testtone.source", PresetRecord::kTestToneMode, 2, 0, 3});
    t.push_back({"testtone.freq", PresetRecord::kTestToneFreq, 2, 0, scales::kToneFreqCount - 1});
    t.push_back({"delay.unit", PresetRecord::kDelayUnit, 2, 0, 2});
    t.push_back(
        {"eq.bypass", PresetRecord::kEqBypassMask, 2, 0, (1 << kOutputCount) - 1, Kind::Mask});
    return t;
}

}  // namespace

// A mask is valid when it has no bit outside `max`: with max 3, the value 5 leaves bit 2 over and
// is refused.
bool ParamRange::contains(int value) const {
    if (kind == Kind::Mask) return (value & ~max) == 0;
    return value >= min && value <= max;
}

// For a mask the extra bits are dropped, not capped: 5 with max 3 becomes 1, where a plain number
// would become 3.
int ParamRange::clamp(int value) const {
    if (kind == Kind::Mask) return value & max;
    return std::clamp(value, min, max);
}

std::string ParamRange::rangeText() const {
    if (kind == Kind::Mask) return scales::format("bits 0x%X", unsigned(max));
    return std::to_string(min) + ".." + std::to_string(max);
}

// The table is not changed once built, so pointers to its entries, as handed out by the lookups
// and kept in RangeFault, stay valid.
const std::vector<ParamRange>& paramRanges() {
    static const std::vector<ParamRange> table = buildTable();
    return table;
}

// Matches a field's first byte only; the offset of a word's second byte finds nothing.
const ParamRange* paramRangeAt(std::size_t offset) {
    for (const ParamRange& f : paramRanges())
        if (f.offset == offset) return &f;
    return nullptr;
}

const ParamRange* paramRangeNamed(std::string_view name) {
    for (const ParamRange& f : paramRanges())
        if (f.name == name) return &f;
    return nullptr;
}

// Any width other than 1 is read as a two-byte word. The record must reach past the field, as no
// length is checked here.
int fieldValue(const Byte* record, const ParamRange& field) {
    const Byte* p = record + field.offset;
    return field.width == 1 ? int(p[0]) : int(readWord(p));
}

// The value is narrowed to the field's width, so it has to be in range already.
void setFieldValue(Byte* record, const ParamRange& field, int value) {
    Byte* p = record + field.offset;
    if (field.width == 1)
        p[0] = Byte(value);
    else
        writeWord(p, std::uint16_t(value));
}

// A link mask of 5 on the first input reads "ina.link = 5 (range bits 0x3)".
std::string RangeFault::text() const {
    return field->name + " = " + std::to_string(value) + " (range " + field->rangeText() + ")";
}

// `record` points at the start of the record whatever `from` is, since the table's offsets count
// from there.
std::vector<RangeFault> rangeFaults(const Byte* record, std::size_t from, std::size_t to) {
    std::vector<RangeFault> out;
    for (const ParamRange& f : paramRanges()) {
        // `to` is exclusive, and a field that lies only partly inside the stretch is skipped, so
        // no byte outside it is read.
        if (f.offset < from || f.offset + std::size_t(f.width) > to) continue;
        const int v = fieldValue(record, f);
        if (!f.contains(v)) out.push_back({&f, v});
    }
    return out;
}

// The faults are collected before anything is written, so the returned list still holds the old
// values for a report.
std::vector<RangeFault> clampRanges(Byte* record, std::size_t from, std::size_t to) {
    std::vector<RangeFault> changed = rangeFaults(record, from, to);
    for (const RangeFault& r : changed) setFieldValue(record, *r.field, r.field->clamp(r.value));
    return changed;
}

}  // namespace orv
