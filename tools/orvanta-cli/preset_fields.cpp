#include "preset_fields.h"

#include "device/unit_text.h"
#include "dsp/band_section.h"
#include "file_fault.h"
#include "model/file_codec.h"
#include "model/param_ranges.h"
#include "model/scales.h"

namespace orv::cli {

std::string channelLabel(int ch) {
    return ch < kInputCount ? std::string(ch == 0 ? "InA" : "InB") : "Out" + std::to_string(ch - 1);
}

namespace {

using namespace orv::scales;

class FieldList {
  public:
    FieldList(std::vector<PresetField>& out, const PresetRecord& rec) : out_(out), rec_(rec) {}
    std::string channel;

    // The field just added is the one at `at` in the record: marked when the unit does not take
    // its value.
    void checkAt(const Byte* at) {
        const ParamRange* r = paramRangeAt(std::size_t(at - rec_.bytes.data()));
        if (r && !r->contains(fieldValue(rec_.bytes.data(), *r)))
            out_.back().outOfRange = r->rangeText();
    }

    // Names: code-page bytes in the file, UTF-8 in every output.
    void text(const std::string& name, const std::string& t) {
        out_.push_back({channel, name, -1, 0, "", unitTextToUtf8(t), false, ""});
    }
    void step(const std::string& name, long s, const std::string& t) {
        out_.push_back({channel, name, s, 0, "", t, false, ""});
    }
    void value(const std::string& name, long s, double v, const std::string& unit,
               const std::string& t) {
        out_.push_back({channel, name, s, v, unit, t, true, ""});
    }
    void onOff(const std::string& name, bool on, const char* yes, const char* no) {
        step(name, on ? 1 : 0, on ? yes : no);
    }

  private:
    std::vector<PresetField>& out_;
    const PresetRecord& rec_;
};

// The channels a link mask joins, by name.
std::string linkText(std::uint16_t mask) {
    std::string t;
    for (int ch = 0; ch < kChannelCount; ++ch)
        if ((mask >> ch) & 1) t += (t.empty() ? "" : "+") + channelLabel(ch);
    return t.empty() ? "none" : t;
}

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

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

void addCommon(FieldList& f, const Byte* gainAt, std::uint16_t gain, std::uint16_t phase,
               bool muted) {
    f.value("gain", gain, channelGainDb(gain), "dB", channelGainText(gain));
    f.checkAt(gainAt);
    f.onOff("polarity", phase != 0, "inverted", "normal");
    f.onOff("mute", muted, "on", "off");
}

void addInput(FieldList& f, const PresetRecord& rec, int k) {
    const ConstInputRecord in = rec.input(k);
    f.text("name", in.name());
    const Byte* at = in.data();
    addCommon(f, at + in.kGain, in.gain(), in.phase(), (rec.inputMuteMask() >> k) & 1);
    const GateSettings g = in.gate();
    f.value("gate attack", g.attack, timeMs(g.attack), "ms", gateTimeText(g.attack));
    f.checkAt(at + in.kGate);
    f.value("gate release", g.release, timeMs(g.release), "ms", gateTimeText(g.release));
    f.checkAt(at + in.kGate + 2);
    f.value("gate hold", g.hold, timeMs(g.hold), "ms", gateTimeText(g.hold));
    f.checkAt(at + in.kGate + 4);
    f.value("gate threshold", g.threshold, thresholdDb(g.threshold), "dB",
            thresholdText(g.threshold));
    f.checkAt(at + in.kGate + 6);
    f.step("link", in.linkMask(), linkText(in.linkMask()));
    f.checkAt(at + in.kLinkMask);
}

void addCrossover(FieldList& f, const char* side, const Byte* freqAt, const Byte* slopeAt) {
    const int freq = readWord(freqAt), slope = *slopeAt;
    const double hz = FreqStepHz(freq);
    f.value(std::string(side) + " freq", freq, hz, "Hz", freqText(hz));
    f.checkAt(freqAt);
    const std::string name = slopeName(slope);
    f.step(std::string(side) + " slope", slope,
           slope == 0     ? "bypassed"
           : name.empty() ? "unknown"
                          : name);
    f.checkAt(slopeAt);
}

void addBand(FieldList& f, const PresetRecord& rec, int k, int b) {
    const ConstOutputRecord out = rec.output(k);
    const PeqBand band = out.band(b);
    const Byte* at = out.data() + out.kBands + out.kBandSize * std::size_t(b);
    const std::string n = "band " + std::to_string(b + 1) + " ";
    const std::string type = trimmed(peqTypeText(band.type, false));
    f.step(n + "type", band.type, type.empty() ? "unknown" : type);
    f.checkAt(at + 5);
    const double hz = FreqStepHz(band.freq);
    f.value(n + "freq", band.freq, hz, "Hz", freqText(hz));
    f.checkAt(at + 2);
    const double db = bandGainDb(band.gain);
    f.value(n + "gain", band.gain, db, "dB", eqPageGainText(db));
    f.checkAt(at);
    const double q = qFromStep(band.q);
    f.value(n + "Q", band.q, q, "", format("%3.2f", q));
    f.checkAt(at + 4);
    f.onOff(n + "bypass", rec.bandBypassed(k, b), "on", "off");
}

void addOutput(FieldList& f, const PresetRecord& rec, int k) {
    const ConstOutputRecord out = rec.output(k);
    f.text("name", out.name());
    const Byte* at = out.data();
    addCommon(f, at + out.kGain, out.gain(), out.phase(), (rec.outputMuteMask() >> k) & 1);
    f.step("routing", out.matrix(), routingText(out.matrix()));
    const Byte* x = at + out.kCrossover;
    addCrossover(f, "high-pass", x, x + 4);
    addCrossover(f, "low-pass", x + 2, x + 5);
    for (int b = 0; b < kBandCount; ++b) addBand(f, rec, k, b);
    const CompSettings c = out.comp();
    const Byte* comp = at + out.kComp;
    f.step("comp ratio", c.ratio, ratioText(c.ratio));
    f.checkAt(comp);
    f.value("comp knee", c.knee, c.knee, "dB", kneeText(c.knee));
    f.checkAt(comp + 1);
    f.value("comp attack", c.attack, timeMs(c.attack), "ms", trimmed(compTimeText(c.attack)));
    f.checkAt(comp + 2);
    f.value("comp release", c.release, timeMs(c.release), "ms", trimmed(compTimeText(c.release)));
    f.checkAt(comp + 4);
    f.value("comp threshold", c.threshold, thresholdDb(c.threshold), "dB",
            thresholdText(c.threshold));
    f.checkAt(comp + 6);
    f.value("delay", out.delay(), delayMs(out.delay()), "ms", trimmed(delayText(out.delay(), 0)));
    f.checkAt(at + out.kDelay);
    f.step("link", out.linkMask(), linkText(out.linkMask()));
    f.checkAt(at + out.kLinkMask);
}

}  // namespace

std::vector<PresetField> presetFields(const PresetRecord& rec) {
    std::vector<PresetField> out;
    FieldList f(out, rec);
    f.channel = "Preset";
    f.text("name", rec.presetName());
    for (int ch = 0; ch < kChannelCount; ++ch) {
        f.channel = channelLabel(ch);
        if (ch < kInputCount)
            addInput(f, rec, ch);
        else
            addOutput(f, rec, ch - kInputCount);
    }
    return out;
}

bool loadPresetFile(const std::string& path, PresetRecord& rec, std::string& error) {
    // One byte past a preset file's size is enough to tell a longer file.
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path, kPresetFileSize + 1, file, size, reason)) {
        error = path + ": " + reason;
        return false;
    }
    const Byte* body = nullptr;
    const FileResult result =
        size == kPresetFileSize ? checkPresetFile(file, &body) : FileResult::WrongSize;
    if (result != FileResult::Ok) {
        error =
            path + ": " + fileFaultText(result, std::size_t(size), "preset file", kPresetFileSize);
        return false;
    }
    rec = FactoryDefaults();
    applyPresetBody(body, rec);
    return true;
}

}  // namespace orv::cli
