/*
 * Flattens a preset record into a list of labelled fields for the callers to print. presetFields
 * walks the preset's name, the mute masks when wanted, then each channel, and a FieldList appends
 * one row per value. The list's channel member is shared state: it sets both the label of a row
 * and the prefix of the catalogue key, so it has to be set before a channel's rows are added.
 */
#include "preset_fields.h"

#include "device/file_fault.h"
#include "device/unit_text.h"
#include "model/file_codec.h"
#include "model/param_catalogue.h"

namespace orv::cli {

std::string channelLabel(int ch) {
    return paramChannelLabel(ch);
}

namespace {

constexpr const char* kMuteMasks[] = {"mute.inputs", "mute.outputs"};

// Keeps references to the output vector and the record, so both must outlive it.
class FieldList {
  public:
    FieldList(std::vector<PresetField>& out, const PresetRecord& rec) : out_(out), rec_(rec) {}
    // -1 stands for the preset as a whole: the label is "Preset" and catalogue keys get no prefix.
    int channel = -1;

    // Names: code-page bytes in the file, UTF-8 in every output.
    void text(const std::string& name, const std::string& t) {
        // A text has no stored step, so -1 fills that place.
        out_.push_back({label(), name, -1, 0, "", unitTextToUtf8(t), false, ""});
    }
    void step(const std::string& name, long s, const std::string& t) {
        out_.push_back({label(), name, s, 0, "", t, false, ""});
    }
    void onOff(const std::string& name, bool on, const char* yes, const char* no) {
        step(name, on ? 1 : 0, on ? yes : no);
    }
    // A catalogue field of this channel ("gate.hold"): its stored step, value and text, marked
    // when the unit does not take the step.
    void field(const std::string& tail) {
        const std::string key = channel < 0 ? "" : paramChannelKey(channel) + ".";
        const ParamSpec* f = paramNamed(key + tail);
        // A name the catalogue does not know adds no row and gives no error, so a misspelt tail
        // shows up only as a missing field.
        if (!f) return;
        const int step = fieldValue(rec_.bytes.data(), *f);
        // A step may have no numeric value. The row then carries 0 with a false flag, which tells
        // it from a real 0.
        const auto v = f->value(step);
        out_.push_back({label(), f->label, step, v.value_or(0), f->unit(), f->format(step),
                        v.has_value(), f->contains(step) ? "" : f->rangeText()});
    }

  private:
    std::string label() const { return channel < 0 ? "Preset" : paramChannelLabel(channel); }
    std::vector<PresetField>& out_;
    const PresetRecord& rec_;
};

// Only the two low bits are named: a matrix of 5 gives 5 & 3 = 1, so "InA". addOutput stores the
// whole matrix as the step, so higher bits still show there.
std::string routingText(std::uint16_t matrix) {
    switch (matrix & 3) {
        case 1:
            return "InA";
        case 2:
            return "InB";
        case 3:
            return "InA+InB";
        default:
            return "none";
    }
}

void addCommon(FieldList& f, bool muted) {
    f.field("gain");
    f.field("polarity");
    f.onOff("mute", muted, "on", "off");
}

void addInput(FieldList& f, const PresetRecord& rec, int k) {
    const ConstInputRecord in = rec.input(k);
    f.text("name", in.name());
    addCommon(f, (rec.inputMuteMask() >> k) & 1);
    for (const char* tail : {"gate.attack", "gate.release", "gate.hold", "gate.threshold", "link"})
        f.field(tail);
}

void addOutput(FieldList& f, const PresetRecord& rec, int k) {
    const ConstOutputRecord out = rec.output(k);
    f.text("name", out.name());
    // Outputs have a mask of their own and count from bit 0, so k is the output index and not the
    // channel number.
    addCommon(f, (rec.outputMuteMask() >> k) & 1);
    f.step("routing", out.matrix(), routingText(out.matrix()));
    for (const char* tail : {"hpf.freq", "hpf.slope", "lpf.freq", "lpf.slope"}) f.field(tail);
    for (int b = 0; b < kBandCount; ++b) {
        const std::string band = "eq" + std::to_string(b + 1) + ".";
        for (const char* tail : {"type", "freq", "gain", "q"}) f.field(band + tail);
        f.onOff("band " + std::to_string(b + 1) + " bypass", rec.bandBypassed(k, b), "on", "off");
    }
    for (const char* tail : {"comp.ratio", "comp.knee", "comp.attack", "comp.release",
                             "comp.threshold", "delay", "link"})
        f.field(tail);
}

}  // namespace

// Both names in kMuteMasks must be in the catalogue, because the result of paramNamed is used
// directly.
bool strayMuteBits(const PresetRecord& rec) {
    for (const char* mask : kMuteMasks)
        if (const ParamSpec* m = paramNamed(mask); !m->contains(fieldValue(rec.bytes.data(), *m)))
            return true;
    return false;
}

std::vector<PresetField> presetFields(const PresetRecord& rec, bool muteMasks) {
    std::vector<PresetField> out;
    FieldList f(out, rec);
    f.text("name", rec.presetName());
    // Each channel shows its own mute bit; the masks are shown whole, and marked, when they have
    // bits beyond the channels.
    if (muteMasks || strayMuteBits(rec))
        for (const char* mask : kMuteMasks) f.field(mask);
    // From here the rows belong to channels. The masks had to be added while channel was still -1,
    // or their keys would have taken a channel prefix. Inputs come first, so an output's index is
    // ch - kInputCount.
    for (int ch = 0; ch < kChannelCount; ++ch) {
        f.channel = ch;
        if (ch < kInputCount)
            addInput(f, rec, ch);
        else
            addOutput(f, rec, ch - kInputCount);
    }
    return out;
}

}  // namespace orv::cli
