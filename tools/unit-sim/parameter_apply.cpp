/*
 * Writes one parameter command into a preset record. applyParameter checks the payload length
 * against a table, widens the command to the channel's link group where the setting is shared, and
 * hands each channel to applyToChannel, which picks the applier for the code. Payload byte 0 is
 * the channel for all but the two unit-wide commands: 0 and 1 are inputs, and outputs start at 2,
 * hence the "ch - 2" throughout. A false result means the command was refused.
 */
#include "parameter_apply.h"

#include "model/unit_control.h"
#include "protocol/commands.h"

namespace orv::sim {

namespace {

using Payload = Bytes;

// Reads the two bytes at p[at] and p[at + 1] without a bounds check; the length table has to cover
// both.
std::uint16_t word(const Payload& p, std::size_t at) {
    return readWord(p.data() + at);
}
// Changes one bit and leaves the others: 0b0101 with bit 1 on gives 0b0111.
std::uint16_t withBit(std::uint16_t w, int bit, bool on) {
    return on ? std::uint16_t(w | (1u << bit)) : std::uint16_t(w & ~(1u << bit));
}
bool anyChannel(int ch) {
    return isInput(ch) || isOutput(ch);
}

// Each applier checks the channel itself; the payload length is checked before it is called.
bool applyComp(PresetRecord& r, const Payload& p) {
    const int ch = p[0];
    if (!isOutput(ch)) return false;
    r.output(ch - 2).setComp({p[1], p[2], word(p, 3), word(p, 5), word(p, 7)});
    return true;
}

bool applyCrossover(PresetRecord& r, const Payload& p, bool lowPass) {
    const int ch = p[0];
    if (!isOutput(ch)) return false;
    // A command carries one side of the crossover, so the current settings are read first and the
    // other side is written back unchanged. A low-pass is the high cut, a high-pass the low cut.
    CrossoverSettings x = r.output(ch - 2).crossover();
    if (lowPass) {
        x.highCutFreq = word(p, 1);
        x.highCutSlope = p[3];
    } else {
        x.lowCutFreq = word(p, 1);
        x.lowCutSlope = p[3];
    }
    r.output(ch - 2).setCrossover(x);
    return true;
}

bool applyPeq(PresetRecord& r, const Payload& p) {
    const int ch = p[0], band = p[1];
    if (!isOutput(ch) || band >= kBandCount) return false;
    r.output(ch - 2).setBand(band, {word(p, 2), word(p, 4), p[6], p[7]});
    // The bypass flag is stored apart from the band, as one bit per band in the output's mask:
    // band 3 with a non-zero p[8] sets bit 3.
    r.setBandBypassMask(ch - 2, withBit(r.bandBypassMask(ch - 2), band, p[8] != 0));
    return true;
}

bool applyChannelWord(PresetRecord& r, const Payload& p, std::uint8_t code) {
    const int ch = p[0];
    if (!anyChannel(ch)) return false;
    // Only gain carries a word. Mute and polarity may come with just two payload bytes, so reading
    // a word for them could run past the end; any non-zero byte counts as on.
    const std::uint16_t v = code == code::kGain ? word(p, 1) : std::uint16_t(p[1] != 0);
    // Inputs and outputs have separate mute masks, each counted from bit 0: channel 5 is bit 3 of
    // the output mask.
    if (code == code::kMute) {
        if (isInput(ch))
            r.setInputMuteMask(withBit(r.inputMuteMask(), ch, v));
        else
            r.setOutputMuteMask(withBit(r.outputMuteMask(), ch - 2, v));
    } else if (isInput(ch)) {
        if (code == code::kGain)
            r.input(ch).setGain(v);
        else
            r.input(ch).setPhase(v);
    } else {
        if (code == code::kGain)
            r.output(ch - 2).setGain(v);
        else
            r.output(ch - 2).setPhase(v);
    }
    return true;
}

bool applyOutputWord(PresetRecord& r, const Payload& p, std::uint8_t code) {
    const int ch = p[0];
    if (!isOutput(ch)) return false;
    // Nothing is stored back into r afterwards: the code relies on o writing through to the
    // record's bytes.
    OutputRecord o = r.output(ch - 2);
    if (code == code::kDelay) o.setDelay(word(p, 1));
    // Routing travels as its low byte; the bits above it stay as they are.
    else if (code == code::kMatrix)
        o.setMatrix(std::uint16_t((o.matrix() & 0xFF00) | p[1]));
    else
        r.setEqBypassMask(withBit(r.eqBypassMask(), ch - 2, p[1] != 0));
    return true;
}

bool applyLinkMask(PresetRecord& r, const Payload& p) {
    const int ch = p[0];
    if (isInput(ch))
        r.input(ch).setLinkMask(p[1]);
    else if (isOutput(ch))
        r.output(ch - 2).setLinkMask(p[1]);
    else
        return false;
    return true;
}

bool applyName(PresetRecord& r, const Payload& p) {
    const int ch = p[0];
    if (!anyChannel(ch)) return false;
    // The name sits at the very start of a channel's record, so the record's data pointer is also
    // the name field. The full fixed width is copied, with no search for a terminator.
    Byte* field = isInput(ch) ? r.input(ch).data() : r.output(ch - 2).data();
    std::copy(p.begin() + 1, p.begin() + 1 + kChannelNameSize, field);
    return true;
}

bool applyGate(PresetRecord& r, const Payload& p) {
    const int ch = p[0];
    if (!isInput(ch)) return false;
    r.input(ch).setGate({word(p, 1), word(p, 3), word(p, 5), word(p, 7)});
    return true;
}

// Payload bytes each parameter command needs.
std::size_t neededBytes(std::uint8_t c) {
    switch (c) {
        case code::kComp:
            return 9;
        case code::kLowPass:
        case code::kHighPass:
            return 4;
        case code::kPeq:
            return 9;
        case code::kGain:
        case code::kDelay:
            return 3;
        case code::kMute:
        case code::kPolarity:
        case code::kMatrix:
        case code::kLinkMask:
        case code::kEqBypass:
        case code::kWorkMode:
            return 2;
        case code::kChannelName:
            return 1 + kChannelNameSize;
        case code::kGate:
            return 9;
        case code::kDelayUnit:
            return 1;
        default:
            return 0;
    }
}

// Settings the unit applies to the addressed channel's whole link group, as the editor's model
// does; routing, names and link masks belong to one channel.
bool followsLinks(std::uint8_t c) {
    switch (c) {
        case code::kComp:
        case code::kLowPass:
        case code::kHighPass:
        case code::kPeq:
        case code::kGain:
        case code::kMute:
        case code::kPolarity:
        case code::kDelay:
        case code::kEqBypass:
        case code::kGate:
            return true;
        default:
            return false;
    }
}

// Indexes the payload freely, so it must be reached through applyParameter's length check.
bool applyToChannel(PresetRecord& r, const LCmd& cmd) {
    const Payload& p = cmd.payload;
    switch (cmd.code) {
        case code::kComp:
            return applyComp(r, p);
        case code::kLowPass:
            return applyCrossover(r, p, true);
        case code::kHighPass:
            return applyCrossover(r, p, false);
        case code::kPeq:
            return applyPeq(r, p);
        case code::kGain:
        case code::kMute:
        case code::kPolarity:
            return applyChannelWord(r, p, cmd.code);
        case code::kDelay:
        case code::kMatrix:
        case code::kEqBypass:
            return applyOutputWord(r, p, cmd.code);
        case code::kLinkMask:
            return applyLinkMask(r, p);
        case code::kChannelName:
            return applyName(r, p);
        case code::kGate:
            return applyGate(r, p);
        case code::kDelayUnit:
            r.setDelayUnit(p[0]);
            return true;
        case code::kWorkMode:
            r.setTestToneMode(p[0]);
            r.setTestToneFreq(p[1]);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Uses the same table as applyParameter, so the two agree on which codes count. A new command
// needs an entry there as well as a case in applyToChannel.
bool isParameterCode(std::uint8_t c) {
    return neededBytes(c) != 0;
}

bool applyParameter(PresetRecord& r, const LCmd& cmd) {
    const std::size_t need = neededBytes(cmd.code);
    if (need == 0 || cmd.payload.size() < need) return false;
    if (!followsLinks(cmd.code)) return applyToChannel(r, cmd);
    // The group is read from the record before anything is changed. An empty group refuses the
    // command.
    const std::vector<int> group = linkGroup(r, cmd.payload[0]);
    if (group.empty()) return false;
    // The copy differs from the original only in its channel byte: for a group of 2 and 3, the
    // same values are applied first with byte 0 as 2, then as 3.
    LCmd one = cmd;
    for (int ch : group) {
        one.payload[0] = Byte(ch);
        if (!applyToChannel(r, one)) return false;
    }
    return true;
}

}  // namespace orv::sim
