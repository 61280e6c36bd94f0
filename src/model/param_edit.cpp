/*
 * Builds ParamEdit values, one factory per kind of parameter, and breaks a whole preset record
 * down into a list of them. The factories go through make, which sets the kind, channel and two
 * small numbers; those with a larger payload then add a settings struct or text. Two predicates
 * sort the kinds by whether they follow channel links and whether they alter the response curve.
 */
#include "model/param_edit.h"

#include <utility>

namespace orv {

namespace {
// Members a kind does not use keep their defaults. That matters because operator== compares them
// all: two edits of the same change must not differ in a leftover.
ParamEdit make(ParamKind kind, int ch, std::uint16_t value = 0, std::uint8_t extra = 0) {
    ParamEdit e;
    e.kind = kind;
    e.channel = ch;
    e.value = value;
    e.extra = extra;
    return e;
}
// Takes the full width as the length, so zero bytes and padding inside a name are kept instead of
// ending the text.
std::string rawText(const Byte* p, std::size_t width) {
    return {reinterpret_cast<const char*>(p), width};
}
}  // namespace

ParamEdit ParamEdit::gain(int ch, std::uint16_t step) {
    return make(ParamKind::Gain, ch, step);
}
ParamEdit ParamEdit::mute(int ch, bool muted) {
    return make(ParamKind::Mute, ch, muted ? 1 : 0);
}
ParamEdit ParamEdit::polarity(int ch, bool inverted) {
    return make(ParamKind::Polarity, ch, inverted ? 1 : 0);
}
// The edit carries the whole gate, so a caller changing one value must fill in the others from the
// present settings.
ParamEdit ParamEdit::gateOf(int ch, const GateSettings& g) {
    ParamEdit e = make(ParamKind::Gate, ch);
    e.gate = g;
    return e;
}
ParamEdit ParamEdit::compOf(int ch, const CompSettings& c) {
    ParamEdit e = make(ParamKind::Comp, ch);
    e.comp = c;
    return e;
}
ParamEdit ParamEdit::delay(int ch, std::uint16_t samples) {
    return make(ParamKind::Delay, ch, samples);
}
// The setting belongs to the whole unit; channel 0 is only a filler.
ParamEdit ParamEdit::delayUnit(std::uint16_t unit) {
    return make(ParamKind::DelayUnit, 0, unit);
}
ParamEdit ParamEdit::matrix(int ch, std::uint16_t bits) {
    return make(ParamKind::Matrix, ch, bits);
}
ParamEdit ParamEdit::highPass(int ch, std::uint16_t freq, std::uint8_t slope) {
    return make(ParamKind::HighPass, ch, freq, slope);
}
ParamEdit ParamEdit::lowPass(int ch, std::uint16_t freq, std::uint8_t slope) {
    return make(ParamKind::LowPass, ch, freq, slope);
}
// The bypass flag travels in `extra` beside the band's settings, so changing either one means
// giving both.
ParamEdit ParamEdit::bandOf(int ch, int b, const PeqBand& band, bool bypassed) {
    ParamEdit e = make(ParamKind::Band, ch, 0, bypassed ? 1 : 0);
    e.band = b;
    e.peq = band;
    return e;
}
ParamEdit ParamEdit::eqBypass(int ch, bool bypassed) {
    return make(ParamKind::EqBypass, ch, bypassed ? 1 : 0);
}
ParamEdit ParamEdit::channelName(int ch, std::string name8) {
    ParamEdit e = make(ParamKind::ChannelName, ch);
    e.text = std::move(name8);
    return e;
}
ParamEdit ParamEdit::linkMask(int ch, std::uint16_t mask) {
    return make(ParamKind::LinkMask, ch, mask);
}
ParamEdit ParamEdit::presetName(std::string name14) {
    ParamEdit e = make(ParamKind::PresetName, 0);
    e.text = std::move(name14);
    return e;
}
ParamEdit ParamEdit::testTone(int source, int sineIndex) {
    return make(ParamKind::TestTone, 0, std::uint16_t(source), std::uint8_t(sineIndex));
}

// Kinds not listed, such as names, routing and the link mask itself, give false; a new kind does
// too until it is added here.
bool followsLinks(ParamKind kind) {
    switch (kind) {
        case ParamKind::Gain:
        case ParamKind::Mute:
        case ParamKind::Polarity:
        case ParamKind::Gate:
        case ParamKind::Comp:
        case ParamKind::Delay:
        case ParamKind::HighPass:
        case ParamKind::LowPass:
        case ParamKind::Band:
        case ParamKind::EqBypass:
            return true;
        default:
            return false;
    }
}

bool changesCurve(ParamKind kind) {
    return kind == ParamKind::HighPass || kind == ParamKind::LowPass || kind == ParamKind::Band ||
           kind == ParamKind::EqBypass;
}

// With 2 inputs, 6 outputs and 7 bands this gives 1 + 2*5 + 6*9 + 8 + 42 = 115 edits. The EQ
// bypass mask, delay unit and test tone get none.
std::vector<ParamEdit> recordEdits(const PresetRecord& rec) {
    std::vector<ParamEdit> out;
    out.push_back(ParamEdit::presetName(
        rawText(rec.bytes.data() + PresetRecord::kPresetName, kPresetNameSize)));
    for (int k = 0; k < kInputCount; ++k) {
        const ConstInputRecord in = rec.input(k);
        out.push_back(ParamEdit::channelName(k, rawText(in.data(), kChannelNameSize)));
        out.push_back(ParamEdit::gateOf(k, in.gate()));
        out.push_back(ParamEdit::gain(k, in.gain()));
        // Any nonzero phase value counts as inverted.
        out.push_back(ParamEdit::polarity(k, in.phase() != 0));
        out.push_back(ParamEdit::linkMask(k, in.linkMask()));
    }
    for (int k = 0; k < kOutputCount; ++k) {
        const ConstOutputRecord o = rec.output(k);
        // Outputs follow the two inputs in channel numbering, so Out1 (k = 0) is channel 2.
        const int ch = k + 2;
        const CrossoverSettings x = o.crossover();
        out.push_back(ParamEdit::channelName(ch, rawText(o.data(), kChannelNameSize)));
        out.push_back(ParamEdit::matrix(ch, o.matrix()));
        out.push_back(ParamEdit::highPass(ch, x.lowCutFreq, x.lowCutSlope));
        out.push_back(ParamEdit::lowPass(ch, x.highCutFreq, x.highCutSlope));
        out.push_back(ParamEdit::compOf(ch, o.comp()));
        out.push_back(ParamEdit::gain(ch, o.gain()));
        out.push_back(ParamEdit::polarity(ch, o.phase() != 0));
        out.push_back(ParamEdit::delay(ch, o.delay()));
        out.push_back(ParamEdit::linkMask(ch, o.linkMask()));
    }
    for (int k = 0; k < kInputCount; ++k)
        out.push_back(ParamEdit::mute(k, (rec.inputMuteMask() >> k) & 1));
    // Bit k belongs to output k: a mask of 0x05 mutes Out1 and Out3, channels 2 and 4.
    for (int k = 0; k < kOutputCount; ++k)
        out.push_back(ParamEdit::mute(k + 2, (rec.outputMuteMask() >> k) & 1));
    for (int k = 0; k < kOutputCount; ++k) {
        // One mask per output with a bit per band: 0x12 has bits 1 and 4 set, so eq2 and eq5 are
        // bypassed.
        const std::uint16_t bypass = rec.bandBypassMask(k);
        for (int b = 0; b < kBandCount; ++b)
            out.push_back(ParamEdit::bandOf(k + 2, b, rec.output(k).band(b), (bypass >> b) & 1));
    }
    return out;
}

}  // namespace orv
