#pragma once
// One user edit of one parameter, as a plain value: what kind of parameter, which channel (and
// band), and the new value. Every edit from every page, the preset-file send and the command-line
// tool describe their changes this way, so that the model, the command on the wire and the screen
// notice all come from one place.

#include <cstdint>
#include <string>
#include <vector>

#include "model/preset_record.h"

namespace orv {

enum class ParamKind : std::uint8_t {
    Gain,         // value: gain step 0..400
    Mute,         // value: 1 muted
    Polarity,     // value: 1 inverted
    Gate,         // gate (inputs)
    Comp,         // comp (outputs)
    Delay,        // value: samples
    DelayUnit,    // value: 0 ms, 1 m, 2 ft (the whole unit)
    Matrix,       // value: routing bits (this output only)
    HighPass,     // value: frequency step, extra: slope entry
    LowPass,      // value: frequency step, extra: slope entry
    Band,         // band, peq, extra: 1 when the band is bypassed
    EqBypass,     // value: 1 bypassed
    ChannelName,  // text: the 8 name bytes (this channel only)
    LinkMask,     // value: the channel's link mask (this channel only)
    PresetName,   // text: the 14 name bytes (the whole unit)
    TestTone,     // value: source 0..3, extra: sine index 0..30 (the unit's generator only)
};

struct ParamEdit {
    ParamKind kind = ParamKind::Gain;
    int channel = 0;
    int band = 0;
    std::uint16_t value = 0;
    std::uint8_t extra = 0;
    GateSettings gate{};
    CompSettings comp{};
    PeqBand peq{};
    std::string text;
    // A band moved on the response curve: its packets queue up instead of replacing each other.
    bool dragged = false;
    // One of a batch of edits that must all reach the unit (an imported EQ, the command line's
    // settings): its packet joins the queue's end instead of replacing a waiting packet of the
    // same code, which may be another band or channel of the batch.
    bool queued = false;

    bool operator==(const ParamEdit&) const = default;

    static ParamEdit gain(int ch, std::uint16_t step);
    static ParamEdit mute(int ch, bool muted);
    static ParamEdit polarity(int ch, bool inverted);
    static ParamEdit gateOf(int ch, const GateSettings& g);
    static ParamEdit compOf(int ch, const CompSettings& c);
    static ParamEdit delay(int ch, std::uint16_t samples);
    static ParamEdit delayUnit(std::uint16_t unit);
    static ParamEdit matrix(int ch, std::uint16_t bits);
    static ParamEdit highPass(int ch, std::uint16_t freq, std::uint8_t slope);
    static ParamEdit lowPass(int ch, std::uint16_t freq, std::uint8_t slope);
    static ParamEdit bandOf(int ch, int b, const PeqBand& band, bool bypassed);
    static ParamEdit eqBypass(int ch, bool bypassed);
    static ParamEdit channelName(int ch, std::string name8);
    static ParamEdit linkMask(int ch, std::uint16_t mask);
    static ParamEdit presetName(std::string name14);
    static ParamEdit testTone(int source, int sineIndex);
};

// Kinds whose setter writes the channel's whole link group.
bool followsLinks(ParamKind kind);
// Kinds that change an output's response curve.
bool changesCurve(ParamKind kind);

// Every value of a record as edits, in the order the unit takes a whole record: preset name; per
// input name, gate, gain, polarity, link mask; per output name, routing, high pass, low pass,
// compressor, gain, polarity, delay, link mask; the mutes of the inputs, then of the outputs; the
// seven bands of each output.
std::vector<ParamEdit> recordEdits(const PresetRecord& rec);

}  // namespace orv
