/*
 * Moves settings between the record's raw bytes and small structs, and builds the default record.
 * Each read function lists its fields in the order of the struct's members, and the write function
 * beside it uses the same offsets, so a layout change has to be made in both. The defaults are
 * written through the same record views that other callers use.
 */
#include "model/preset_record.h"

#include <algorithm>

namespace orv {

std::string readFixedText(const Byte* p, std::size_t width) {
    std::string s;
    for (std::size_t i = 0; i < width && p[i] != 0; ++i) s.push_back(char(p[i]));
    return s;
}

// Text that fills or exceeds the width is cut there and gets no terminating zero; readFixedText
// stops at the width instead.
void writeFixedText(Byte* p, std::size_t width, std::string_view text, Byte pad) {
    const std::size_t n = std::min(width, text.size());
    for (std::size_t i = 0; i < n; ++i) p[i] = Byte(text[i]);
    std::fill(p + n, p + width, pad);
}

GateSettings readGate(const Byte* p) {
    return {readWord(p), readWord(p + 2), readWord(p + 4), readWord(p + 6)};
}
void writeGate(Byte* p, const GateSettings& g) {
    writeWord(p, g.attack);
    writeWord(p + 2, g.release);
    writeWord(p + 4, g.hold);
    writeWord(p + 6, g.threshold);
}

CompSettings readComp(const Byte* p) {
    return {p[0], p[1], readWord(p + 2), readWord(p + 4), readWord(p + 6)};
}
void writeComp(Byte* p, const CompSettings& c) {
    p[0] = c.ratio;
    p[1] = c.knee;
    writeWord(p + 2, c.attack);
    writeWord(p + 4, c.release);
    writeWord(p + 6, c.threshold);
}

CrossoverSettings readCrossover(const Byte* p) {
    return {readWord(p), readWord(p + 2), p[4], p[5]};
}
void writeCrossover(Byte* p, const CrossoverSettings& x) {
    writeWord(p, x.lowCutFreq);
    writeWord(p + 2, x.highCutFreq);
    p[4] = x.lowCutSlope;
    p[5] = x.highCutSlope;
}

PeqBand readBand(const Byte* p) {
    return {readWord(p), readWord(p + 2), p[4], p[5]};
}
void writeBand(Byte* p, const PeqBand& b) {
    writeWord(p, b.gain);
    writeWord(p + 2, b.freq);
    p[4] = b.q;
    p[5] = b.type;
}

namespace {

PresetRecord buildFactoryDefaults() {
    PresetRecord r;
    r.setPresetName("Default Preset");
    static const char* const kInputNames[] = {"InA", "InB"};
    for (int k = 0; k < kInputCount; ++k) {
        InputRecord in = r.input(k);
        in.setName(kInputNames[k]);
        // Positional values: attack, release, hold, threshold. They are steps, and a time step is
        // one less than its milliseconds, so 49 is 50 ms.
        in.setGate({49, 499, 99, 40});
        in.setGain(280);
        in.setPhase(0);
        // Each channel starts with only its own bit set.
        in.setLinkMask(std::uint16_t(1u << k));
    }
    static const std::uint16_t kMatrix[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0001, 0x0002};
    static const std::uint16_t kBandFreq[] = {31, 71, 118, 161, 200, 240, 270};
    for (int k = 0; k < kOutputCount; ++k) {
        OutputRecord out = r.output(k);
        out.setName("Out" + std::to_string(k + 1));
        out.setMatrix(kMatrix[k]);
        out.setCrossover({0, 300, 0, 0});
        // Gain, frequency, Q and type, in the order of PeqBand; only the frequency differs between
        // bands.
        for (int b = 0; b < kBandCount; ++b) out.setBand(b, {120, kBandFreq[b], 25, 0});
        out.setComp({0, 0, 49, 499, 220});
        out.setGain(280);
        out.setPhase(0);
        out.setDelay(0);
        out.setLinkMask(std::uint16_t(1u << k));
    }
    return r;
}

}  // namespace

const PresetRecord& FactoryDefaults() {
    // Built on the first call and kept until the program ends; a caller that wants to edit the
    // defaults copies the record.
    static const PresetRecord defaults = buildFactoryDefaults();
    return defaults;
}

}  // namespace orv
