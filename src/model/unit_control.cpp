#include "model/unit_control.h"

#include <algorithm>

namespace orv {

namespace {
std::uint16_t withBit(std::uint16_t word, int bit, bool on) {
    return on ? std::uint16_t(word | (1u << bit)) : std::uint16_t(word & ~(1u << bit));
}
bool validBand(int b) { return b >= 0 && b < kBandCount; }
}  // namespace

LUnitControl::LUnitControl() : live(FactoryDefaults()) {}

std::string LUnitControl::channelName(int ch) const {
    if (isInput(ch)) return live.input(ch).name();
    if (isOutput(ch)) return live.output(ch - 2).name();
    return {};
}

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

PeqBand LUnitControl::band(int ch, int b) const {
    return (isOutput(ch) && validBand(b)) ? live.output(ch - 2).band(b) : PeqBand{};
}

bool LUnitControl::bandBypassed(int ch, int b) const {
    return isOutput(ch) && validBand(b) && live.bandBypassed(ch - 2, b);
}

bool LUnitControl::eqBypassed(int ch) const {
    return isOutput(ch) && ((live.eqBypassMask() >> (ch - 2)) & 1);
}

PeqBand LUnitControl::defaultBand(int ch, int b) {
    return (isOutput(ch) && validBand(b)) ? FactoryDefaults().output(ch - 2).band(b) : PeqBand{};
}

std::vector<int> LUnitControl::group(int ch) const {
    if (!isInput(ch) && !isOutput(ch)) return {};
    const int first = isInput(ch) ? 0 : kInputCount;
    const int count = isInput(ch) ? kInputCount : kOutputCount;
    const int own = ch - first;
    auto membersOf = [&](std::uint16_t mask) {
        std::vector<int> out;
        for (int k = 0; k < count; ++k)
            if ((mask >> k) & 1) out.push_back(first + k);
        return out;
    };
    const std::uint16_t mine = linkMask(ch);
    if ((mine >> own) & 1) return membersOf(mine);
    for (int k = 0; k < count; ++k) {
        const std::uint16_t m = linkMask(first + k);
        if ((m >> own) & 1) return membersOf(m);
    }
    return {ch};
}

void LUnitControl::setGain(int ch, std::uint16_t v) {
    forGroup(ch, [&](int c) {
        if (isInput(c)) live.input(c).setGain(v);
        else live.output(c - 2).setGain(v);
    });
}

void LUnitControl::setPolarity(int ch, bool inverted) {
    forGroup(ch, [&](int c) {
        if (isInput(c)) live.input(c).setPhase(inverted ? 1 : 0);
        else live.output(c - 2).setPhase(inverted ? 1 : 0);
    });
}

void LUnitControl::setMute(int ch, bool on) {
    forGroup(ch, [&](int c) {
        if (isInput(c)) live.setInputMuteMask(withBit(live.inputMuteMask(), c, on));
        else live.setOutputMuteMask(withBit(live.outputMuteMask(), c - 2, on));
    });
}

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

void LUnitControl::setHighPass(int ch, std::uint16_t freq, std::uint8_t slope) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) {
        CrossoverSettings x = live.output(c - 2).crossover();
        x.lowCutFreq = freq;
        x.lowCutSlope = slope;
        live.output(c - 2).setCrossover(x);
    });
}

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

void LUnitControl::setBandBypass(int ch, int b, bool bypassed) {
    if (!isOutput(ch) || !validBand(b)) return;
    forGroup(ch, [&](int c) {
        live.setBandBypassMask(c - 2, withBit(live.bandBypassMask(c - 2), b, bypassed));
    });
}

void LUnitControl::setEqBypass(int ch, bool bypassed) {
    if (!isOutput(ch)) return;
    forGroup(ch, [&](int c) { live.setEqBypassMask(withBit(live.eqBypassMask(), c - 2, bypassed)); });
}

void LUnitControl::setMatrix(int ch, std::uint16_t v) {
    if (isOutput(ch)) live.output(ch - 2).setMatrix(v);
}

void LUnitControl::setChannelName(int ch, std::string_view name) {
    if (isInput(ch)) live.input(ch).setName(name);
    else if (isOutput(ch)) live.output(ch - 2).setName(name);
}

void LUnitControl::setLinkMask(int ch, std::uint16_t mask) {
    if (isInput(ch)) live.input(ch).setLinkMask(mask);
    else if (isOutput(ch)) live.output(ch - 2).setLinkMask(mask);
}

void LUnitControl::setDelayUnit(std::uint16_t unit) { live.setDelayUnit(unit); }

bool LUnitControl::copyChannel(int src, int dst) {
    if (src == dst) return false;
    if (isOutput(src) && isOutput(dst)) {
        const int s = src - 2;
        const Byte* from = live.output(s).data();
        const bool mute = (live.outputMuteMask() >> s) & 1;
        const bool eq = (live.eqBypassMask() >> s) & 1;
        const std::uint16_t bypass = live.bandBypassMask(s);
        for (int c : group(dst)) {
            if (c == src) continue;
            const int d = c - 2;
            // Record bytes 10..71: crossover, bands, compressor, gain, phase, delay.
            std::copy(from + 10, from + 72, live.output(d).data() + 10);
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

void LUnitControl::parseImage(const Byte* image) {
    std::copy(image + 2, image + PresetRecord::kSize, live.bytes.begin() + 2);
}

}  // namespace orv
