/*
 * Keeps the preset record `live` and translates between it and parameter edits. Channel numbers
 * run through inputs and then outputs, an output's index in the record being its channel number
 * less 2. Getters answer a neutral value for a channel that lacks the parameter, and setters
 * ignore it. apply() sends an edit to its setter, current() reads the same parameter back as an
 * edit, and touched() names the channels an edit concerns, so a new ParamKind needs a place in all
 * three. linkGroup works out which channels are linked, from the masks in the record.
 */
#include "model/unit_control.h"

#include <algorithm>

#include "model/scales.h"

namespace orv {

namespace {
// The operands are promoted to int, hence the casts back. With word 0b0101, setting bit 1 gives
// 0b0111 and clearing bit 2 gives 0b0001; the other bits stay.
std::uint16_t withBit(std::uint16_t word, int bit, bool on) {
    return on ? std::uint16_t(word | (1u << bit)) : std::uint16_t(word & ~(1u << bit));
}
bool validBand(int b) {
    return b >= 0 && b < kBandCount;
}
}  // namespace

// Starting from the factory record means the getters have a complete record to read before an
// image is loaded.
LUnitControl::LUnitControl() : live(FactoryDefaults()) {}

// Runs the edit on a scratch object, so the caller's record is untouched and the result follows
// the same rules as apply(), links included.
PresetRecord recordAfter(const PresetRecord& live, const ParamEdit& e) {
    LUnitControl after;
    after.live = live;
    after.apply(e);
    return after.live;
}

// As parseImage leaves the first two bytes alone, those of the result come from `live` and the
// rest from `image`.
PresetRecord recordOfImage(const PresetRecord& live, const Byte* image) {
    LUnitControl after;
    after.live = live;
    after.parseImage(image);
    return after.live;
}

// Preset 0 has its own label; the others are numbered with two digits, so 7 gives "U07".
std::string presetLabel(int preset) {
    return preset == 0 ? std::string("F00") : scales::format("U%02d", preset);
}

std::string LUnitControl::channelName(int ch) const {
    if (isInput(ch)) return live.input(ch).name();
    if (isOutput(ch)) return live.output(ch - 2).name();
    return {};
}

// An input's channel number is also its index in the record. Zero for an unknown channel cannot be
// told from a stored step 0, so callers that care check the channel first.
std::uint16_t LUnitControl::gain(int ch) const {
    if (isInput(ch)) return live.input(ch).gain();
    if (isOutput(ch)) return live.output(ch - 2).gain();
    return 0;
}

bool LUnitControl::polarity(int ch) const {
    if (isInput(ch)) return live.input(ch).phase() != 0;
    if (isOutput(ch)) return live.output(ch - 2).phase() != 0;
    return false;
}

// Mutes are not in the channel records but in two masks for the whole preset, one bit a channel:
// bit ch for inputs, bit ch - 2 for outputs.
bool LUnitControl::muted(int ch) const {
    if (isInput(ch)) return (live.inputMuteMask() >> ch) & 1;
    if (isOutput(ch)) return (live.outputMuteMask() >> (ch - 2)) & 1;
    return false;
}

std::uint16_t LUnitControl::linkMask(int ch) const {
    if (isInput(ch)) return live.input(ch).linkMask();
    if (isOutput(ch)) return live.output(ch - 2).linkMask();
    return 0;
}

std::uint16_t LUnitControl::delay(int ch) const {
    return isOutput(ch) ? live.output(ch - 2).delay() : 0;
}

std::uint16_t LUnitControl::matrix(int ch) const {
    return isOutput(ch) ? live.output(ch - 2).matrix() : 0;
}

GateSettings LUnitControl::gate(int ch) const {
    return isInput(ch) ? live.input(ch).gate() : GateSettings{};
}

CompSettings LUnitControl::comp(int ch) const {
    return isOutput(ch) ? live.output(ch - 2).comp() : CompSettings{};
}

CrossoverSettings LUnitControl::crossover(int ch) const {
    return isOutput(ch) ? live.output(ch - 2).crossover() : CrossoverSettings{};
}

// Both numbers are checked before the record is indexed; a wrong one gives a value-initialised
// band.
PeqBand LUnitControl::band(int ch, int b) const {
    return (isOutput(ch) && validBand(b)) ? live.output(ch - 2).band(b) : PeqBand{};
}

// The && chain stops before the record is read when the channel or the band is out of range.
bool LUnitControl::bandBypassed(int ch, int b) const {
    return isOutput(ch) && validBand(b) && live.bandBypassed(ch - 2, b);
}

bool LUnitControl::eqBypassed(int ch) const {
    return isOutput(ch) && ((live.eqBypassMask() >> (ch - 2)) & 1);
}

// Reads the factory record, not `live`, so the answer does not depend on edits made so far.
PeqBand LUnitControl::defaultBand(int ch, int b) {
    return (isOutput(ch) && validBand(b)) ? FactoryDefaults().output(ch - 2).band(b) : PeqBand{};
}

std::vector<int> LUnitControl::group(int ch) const {
    return linkGroup(live, ch);
}

// The channels linked with `ch`, itself included, in ascending order; empty for an unknown
// channel. Inputs and outputs never share a group, as bit k of a mask means the k-th channel of
// the same kind.
std::vector<int> linkGroup(const PresetRecord& rec, int ch) {
    if (!isInput(ch) && !isOutput(ch)) return {};
    auto linkMask = [&rec](int c) {
        return isInput(c) ? rec.input(c).linkMask() : rec.output(c - 2).linkMask();
    };
    const int first = isInput(ch) ? 0 : kInputCount;
    const int count = isInput(ch) ? kInputCount : kOutputCount;
    const int own = ch - first;
    // Bits at or above `count` are ignored, so a mask with stray bits cannot produce a channel
    // that does not exist.
    auto membersOf = [&](std::uint16_t mask) {
        std::vector<int> out;
        for (int k = 0; k < count; ++k)
            if ((mask >> k) & 1) out.push_back(first + k);
        return out;
    };
    const std::uint16_t mine = linkMask(ch);
    // A channel's own mask counts only if it includes the channel itself, which also makes sure
    // that `ch` is in the result.
    if ((mine >> own) & 1) return membersOf(mine);
    // Otherwise the lowest channel whose mask names this one decides. If channel 3 has mask 0 and
    // channel 2 has 0b11, own is 1, bit 1 is found in channel 2's mask, and the group is 2 and 3.
    // One complete mask is therefore enough to link.
    for (int k = 0; k < count; ++k) {
        const std::uint16_t m = linkMask(first + k);
        if ((m >> own) & 1) return membersOf(m);
    }
    // Named by no mask: the channel is a group of its own, so callers can loop without a special
    // case.
    return {ch};
}

// The write is a lambda for one channel that forGroup is given. It has to use its argument `c`,
// not `ch`, or linked channels would be missed.
void LUnitControl::setGain(int ch, std::uint16_t v) {
    forGroup(ch, [&](int c) {
        if (isInput(c))
            live.input(c).setGain(v);
        else
            live.output(c - 2).setGain(v);
    });
}

void LUnitControl::setPolarity(int ch, bool inverted) {
    forGroup(ch, [&](int c) {
        if (isInput(c))
            live.input(c).setPhase(inverted ? 1 : 0);
        else
            live.output(c - 2).setPhase(inverted ? 1 : 0);
    });
}

// The mask is read afresh inside the lambda, so that each call keeps the bits set by the one
// before. A copy taken outside would lose all but the last.
void LUnitControl::setMute(int ch, bool on) {
    forGroup(ch, [&](int c) {
        if (isInput(c))
            live.setInputMuteMask(withBit(live.inputMuteMask(), c, on));
        else
            live.setOutputMuteMask(withBit(live.outputMuteMask(), c - 2, on));
    });
}

// The lambda indexes the inputs without asking, so outputs must be turned away before it runs. The
// setters for outputs alone do the same the other way round.
void LUnitControl::setGate(int ch, const GateSettings& g) {
    if (!isInput(ch)) return;
    forGroup(ch, [&](int c) { live.input(c).setGate(g); });
}

void LUnitControl::setComp(int ch, const CompSettings& cs) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) { live.output(c - 2).setComp(cs); });
}

void LUnitControl::setDelay(int ch, std::uint16_t samples) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) { live.output(c - 2).setDelay(samples); });
}

// The high-pass is stored as the low cut. Both filters share one CrossoverSettings, so it is read,
// changed in part and written back; writing a fresh one would reset the low-pass. This happens per
// channel, since linked channels may differ in the other half.
void LUnitControl::setHighPass(int ch, std::uint16_t freq, std::uint8_t slope) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) {
        CrossoverSettings x = live.output(c - 2).crossover();
        x.lowCutFreq = freq;
        x.lowCutSlope = slope;
        live.output(c - 2).setCrossover(x);
    });
}

// The counterpart of setHighPass: it changes the high cut and keeps the channel's low cut.
void LUnitControl::setLowPass(int ch, std::uint16_t freq, std::uint8_t slope) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) {
        CrossoverSettings x = live.output(c - 2).crossover();
        x.highCutFreq = freq;
        x.highCutSlope = slope;
        live.output(c - 2).setCrossover(x);
    });
}

void LUnitControl::setBand(int ch, int b, const PeqBand& band) {
    if (!isOutput(ch) || !validBand(b)) return;
    forGroup(ch, [&](int c) { live.output(c - 2).setBand(b, band); });
}

// Here the mask belongs to one output and its bits are bands, while the EQ bypass below is one
// mask whose bits are outputs.
void LUnitControl::setBandBypass(int ch, int b, bool bypassed) {
    if (!isOutput(ch) || !validBand(b)) return;
    forGroup(ch, [&](int c) {
        live.setBandBypassMask(c - 2, withBit(live.bandBypassMask(c - 2), b, bypassed));
    });
}

void LUnitControl::setEqBypass(int ch, bool bypassed) {
    if (!isOutput(ch)) return;
    forGroup(ch,
             [&](int c) { live.setEqBypassMask(withBit(live.eqBypassMask(), c - 2, bypassed)); });
}

// Matrix, name and link mask are written to the one channel only, without forGroup, so linked
// channels keep their own.
void LUnitControl::setMatrix(int ch, std::uint16_t v) {
    if (isOutput(ch)) live.output(ch - 2).setMatrix(v);
}

void LUnitControl::setChannelName(int ch, std::string_view name) {
    if (isInput(ch))
        live.input(ch).setName(name);
    else if (isOutput(ch))
        live.output(ch - 2).setName(name);
}

// Other channels' masks are not adjusted. A channel taken out of its own mask still belongs to the
// group as long as another mask names it, as linkGroup looks there too.
void LUnitControl::setLinkMask(int ch, std::uint16_t mask) {
    if (isInput(ch))
        live.input(ch).setLinkMask(mask);
    else if (isOutput(ch))
        live.output(ch - 2).setLinkMask(mask);
}

void LUnitControl::setDelayUnit(std::uint16_t unit) {
    live.setDelayUnit(unit);
}

// Copies onto the whole link group of `dst`. Returns false, with nothing changed, for a channel
// onto itself, for a mix of input and output, and for unknown channels.
bool LUnitControl::copyChannel(int src, int dst) {
    if (src == dst) return false;
    if (isOutput(src) && isOutput(dst)) {
        const int s = src - 2;
        const Byte* from = live.output(s).data();
        // Mute and bypass states lie outside the bytes copied below, so they are picked up here
        // and written to the targets one by one.
        const bool mute = (live.outputMuteMask() >> s) & 1;
        const bool eq = (live.eqBypassMask() >> s) & 1;
        const std::uint16_t bypass = live.bandBypassMask(s);
        for (int c : group(dst)) {
            // The source may be linked with the target. It already holds the settings, and
            // std::copy must not be given a destination that starts inside its source range.
            if (c == src) continue;
            const int d = c - 2;
            // Record bytes 10..71: crossover, bands, compressor, gain, phase, delay.
            std::copy(from + 10, from + 72, live.output(d).data() + 10);
            // Bytes 0..9 of the target, where its name starts, are left as they were.
            live.setBandBypassMask(d, bypass);
            live.setOutputMuteMask(withBit(live.outputMuteMask(), d, mute));
            live.setEqBypassMask(withBit(live.eqBypassMask(), d, eq));
        }
        return true;
    }
    if (isInput(src) && isInput(dst)) {
        const Byte* from = live.input(src).data();
        const bool mute = (live.inputMuteMask() >> src) & 1;
        for (int c : group(dst)) {
            if (c == src) continue;
            // Record bytes 8..19: gate, gain, phase.
            std::copy(from + 8, from + 20, live.input(c).data() + 8);
            live.setInputMuteMask(withBit(live.inputMuteMask(), c, mute));
        }
        return true;
    }
    return false;
}

// `image` must hold at least PresetRecord::kSize bytes, as nothing here can check it. The first
// two bytes of `live` are kept; all later ones are overwritten.
void LUnitControl::parseImage(const Byte* image) {
    std::copy(image + 2, image + PresetRecord::kSize, live.bytes.begin() + 2);
}

// Channel and band need no check here, as the setters ignore those that do not fit. `extra`
// depends on the kind: the slope for the two filters, the bypass flag for a band.
void LUnitControl::apply(const ParamEdit& e) {
    const int ch = e.channel;
    switch (e.kind) {
        case ParamKind::Gain:
            setGain(ch, e.value);
            break;
        case ParamKind::Mute:
            setMute(ch, e.value != 0);
            break;
        case ParamKind::Polarity:
            setPolarity(ch, e.value != 0);
            break;
        case ParamKind::Gate:
            setGate(ch, e.gate);
            break;
        case ParamKind::Comp:
            setComp(ch, e.comp);
            break;
        case ParamKind::Delay:
            setDelay(ch, e.value);
            break;
        case ParamKind::DelayUnit:
            setDelayUnit(e.value);
            break;
        case ParamKind::Matrix:
            setMatrix(ch, e.value);
            break;
        case ParamKind::HighPass:
            setHighPass(ch, e.value, e.extra);
            break;
        case ParamKind::LowPass:
            setLowPass(ch, e.value, e.extra);
            break;
        case ParamKind::Band:
            // A band edit carries settings and bypass together, but they are stored in different
            // places and take two setters.
            setBand(ch, e.band, e.peq);
            setBandBypass(ch, e.band, e.extra != 0);
            break;
        case ParamKind::EqBypass:
            setEqBypass(ch, e.value != 0);
            break;
        case ParamKind::ChannelName:
            setChannelName(ch, e.text);
            break;
        case ParamKind::LinkMask:
            setLinkMask(ch, e.value);
            break;
        case ParamKind::PresetName:
            live.setPresetName(e.text);
            break;
        // The record is left alone: a test tone edit changes nothing in `live`.
        case ParamKind::TestTone:
            break;
    }
}

// Only kind, channel and band of `e` are used; the values come from `live`. Taken before an edit
// is applied, the answer holds what the named channel had. It speaks for that channel alone, even
// if others are linked and differ.
ParamEdit LUnitControl::current(const ParamEdit& e) const {
    const int ch = e.channel;
    switch (e.kind) {
        case ParamKind::Gain:
            return ParamEdit::gain(ch, gain(ch));
        case ParamKind::Mute:
            return ParamEdit::mute(ch, muted(ch));
        case ParamKind::Polarity:
            return ParamEdit::polarity(ch, polarity(ch));
        case ParamKind::Gate:
            return ParamEdit::gateOf(ch, gate(ch));
        case ParamKind::Comp:
            return ParamEdit::compOf(ch, comp(ch));
        case ParamKind::Delay:
            return ParamEdit::delay(ch, delay(ch));
        case ParamKind::DelayUnit:
            return ParamEdit::delayUnit(live.delayUnit());
        case ParamKind::Matrix:
            return ParamEdit::matrix(ch, matrix(ch));
        case ParamKind::HighPass: {
            const CrossoverSettings x = crossover(ch);
            return ParamEdit::highPass(ch, x.lowCutFreq, x.lowCutSlope);
        }
        case ParamKind::LowPass: {
            const CrossoverSettings x = crossover(ch);
            return ParamEdit::lowPass(ch, x.highCutFreq, x.highCutSlope);
        }
        case ParamKind::Band:
            return ParamEdit::bandOf(ch, e.band, band(ch, e.band), bandBypassed(ch, e.band));
        case ParamKind::EqBypass:
            return ParamEdit::eqBypass(ch, eqBypassed(ch));
        case ParamKind::ChannelName: {
            // The name is handed over as its full stored bytes instead of through name(), so
            // nothing in the field is lost on the way. An unknown channel gives NUL bytes of the
            // same length.
            std::string raw(kChannelNameSize, '\0');
            const Byte* p = isInput(ch)    ? live.input(ch).data()
                            : isOutput(ch) ? live.output(ch - 2).data()
                                           : nullptr;
            if (p) raw.assign(reinterpret_cast<const char*>(p), kChannelNameSize);
            return ParamEdit::channelName(ch, raw);
        }
        case ParamKind::LinkMask:
            return ParamEdit::linkMask(ch, linkMask(ch));
        case ParamKind::PresetName:
            // Raw bytes of full length again, as for the channel name.
            return ParamEdit::presetName(std::string(
                reinterpret_cast<const char*>(live.bytes.data() + PresetRecord::kPresetName),
                kPresetNameSize));
        case ParamKind::TestTone:
            return ParamEdit::testTone(live.testToneMode(), live.testToneFreq());
    }
    // Reached only by a kind outside the listed ones, which comes back unchanged.
    return e;
}

// Mirrors the guards and the reach of the setters: the link group, the one channel, or nothing
// where the setter would ignore the edit. If a setter gains or loses forGroup, its case here has
// to follow.
std::vector<int> LUnitControl::touched(const ParamEdit& e) const {
    const int ch = e.channel;
    const bool known = isInput(ch) || isOutput(ch);
    switch (e.kind) {
        case ParamKind::DelayUnit:
        case ParamKind::PresetName:
        case ParamKind::TestTone:
            // These belong to the whole preset or to no channel, so the channel in the edit has no
            // meaning.
            return {};
        case ParamKind::Gate:
            return isInput(ch) ? group(ch) : std::vector<int>{};
        case ParamKind::Comp:
        case ParamKind::Delay:
        case ParamKind::HighPass:
        case ParamKind::LowPass:
        case ParamKind::EqBypass:
            return isOutput(ch) ? group(ch) : std::vector<int>{};
        case ParamKind::Band:
            return isOutput(ch) && e.band >= 0 && e.band < kBandCount ? group(ch)
                                                                      : std::vector<int>{};
        case ParamKind::Matrix:
            return isOutput(ch) ? std::vector<int>{ch} : std::vector<int>{};
        case ParamKind::ChannelName:
        case ParamKind::LinkMask:
            return known ? std::vector<int>{ch} : std::vector<int>{};
        // Gain, mute and polarity, which inputs and outputs both have and which follow the links.
        default:
            return known ? group(ch) : std::vector<int>{};
    }
}

}  // namespace orv
