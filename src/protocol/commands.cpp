/*
 * Turns editor values into command payloads and compares finished packets. Each constructor hands
 * the unit and command code to LCmd, then appends its fields in the order they are sent, so the
 * order of the add calls is the wire layout. The comparison at the end reads that layout back from
 * framed packets: it relies on the channel being the first payload byte and, for a PEQ band, the
 * band being the second. Moving those fields means changing both places.
 */
#include "protocol/commands.h"

#include <algorithm>

namespace orv {

namespace {
// Appends exactly `width` bytes of `text`, padding with `pad`.
void appendFixed(Bytes& out, std::string_view text, std::size_t width, std::uint8_t pad) {
    // The loop runs over the width, not the text, so longer text is cut and the payload length
    // never varies.
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? std::uint8_t(text[i]) : pad);
}
}  // namespace

CM_MCS_COMP::CM_MCS_COMP(std::uint8_t unit, std::uint8_t ch, const CompSettings& c)
    : LCmd(unit, code::kComp) {
    add(ch);
    add(c.ratio);
    add(c.knee);
    addWord(c.attack);
    addWord(c.release);
    addWord(c.threshold);
}

CM_MCS_LOW_PASS::CM_MCS_LOW_PASS(std::uint8_t unit, std::uint8_t ch, std::uint16_t highCutFreq,
                                 std::uint8_t highCutSlope)
    : LCmd(unit, code::kLowPass) {
    // The frequency sits between two single bytes: channel 2 at value 300 (0x012C) with slope 1
    // gives 02 2C 01 01.
    add(ch);
    addWord(highCutFreq);
    add(highCutSlope);
}

CM_MCS_HIGH_PASS::CM_MCS_HIGH_PASS(std::uint8_t unit, std::uint8_t ch, std::uint16_t lowCutFreq,
                                   std::uint8_t lowCutSlope)
    : LCmd(unit, code::kHighPass) {
    add(ch);
    addWord(lowCutFreq);
    add(lowCutSlope);
}

CM_MCS_PEQ::CM_MCS_PEQ(std::uint8_t unit, std::uint8_t ch, std::uint8_t band, const PeqBand& b,
                       bool bypassed)
    : LCmd(unit, code::kPeq) {
    add(ch);
    add(band);
    addWord(b.gain);
    addWord(b.freq);
    add(b.q);
    add(b.type);
    // The bypass flag travels with the band's settings, so switching it also needs the band's
    // current gain, frequency, q and type.
    add(bypassed ? 1 : 0);
}

CM_MCS_GAIN::CM_MCS_GAIN(std::uint8_t unit, std::uint8_t ch, std::uint16_t gain)
    : LCmd(unit, code::kGain) {
    add(ch);
    addWord(gain);
}

CM_MCS_MUTE::CM_MCS_MUTE(std::uint8_t unit, std::uint8_t ch, unsigned muted)
    : LCmd(unit, code::kMute) {
    add(ch);
    // The parameter is a full unsigned, so a value such as 0x100 still counts as set instead of
    // being narrowed to 0 first.
    add(muted ? 1 : 0);
}

CM_MCS_POLARITY::CM_MCS_POLARITY(std::uint8_t unit, std::uint8_t ch, unsigned phase)
    : LCmd(unit, code::kPolarity) {
    add(ch);
    add(phase ? 1 : 0);
}

CM_MCS_DELAY::CM_MCS_DELAY(std::uint8_t unit, std::uint8_t ch, std::uint16_t samples)
    : LCmd(unit, code::kDelay) {
    add(ch);
    addWord(samples);
}

CM_MCS_MATRIX::CM_MCS_MATRIX(std::uint8_t unit, std::uint8_t ch, std::uint16_t matrix)
    : LCmd(unit, code::kMatrix) {
    add(ch);
    // A matrix value of 0x0104 is sent as 0x04; bits above the low byte do not reach the unit.
    add(std::uint8_t(matrix & 0xFF));
}

CM_MCS_CHANNEL_NAME::CM_MCS_CHANNEL_NAME(std::uint8_t unit, std::uint8_t ch, std::string_view name)
    : LCmd(unit, code::kChannelName) {
    add(ch);
    appendFixed(payload, name, kChannelNameSize, 0);
}

CM_MCS_GATE::CM_MCS_GATE(std::uint8_t unit, std::uint8_t ch, const GateSettings& g)
    : LCmd(unit, code::kGate) {
    add(ch);
    addWord(g.attack);
    addWord(g.release);
    addWord(g.hold);
    addWord(g.threshold);
}

CM_MCS_DELAYUNIT::CM_MCS_DELAYUNIT(std::uint8_t unit, std::uint8_t delayUnit)
    : LCmd(unit, code::kDelayUnit) {
    add(delayUnit);
}

CM_MCS_PRESETNAME::CM_MCS_PRESETNAME(std::uint8_t unit, std::string_view name)
    : LCmd(unit, code::kPresetName) {
    // There is no channel byte here, and a four-letter name is followed by ten spaces.
    appendFixed(payload, name, kPresetNameSize, ' ');
}

CM_MCS_WORK_MODE::CM_MCS_WORK_MODE(std::uint8_t unit, std::uint8_t source, std::uint8_t sineIndex)
    : LCmd(unit, code::kWorkMode) {
    add(source);
    add(sineIndex);
}

CM_MCS_READ_EEPROM::CM_MCS_READ_EEPROM(std::uint8_t unit, std::uint16_t address, std::uint8_t count)
    : LCmd(unit, code::kReadEeprom) {
    addWord(address);
    add(count);
}

CM_MCS_WRITE_EEPROM::CM_MCS_WRITE_EEPROM(std::uint8_t unit, std::uint16_t address, const Byte* data,
                                         std::uint8_t count)
    : LCmd(unit, code::kWriteEeprom) {
    addWord(address);
    add(count);
    // The bytes are copied into the payload, and data must offer at least count of them. The count
    // is a single byte, so one command carries at most 255.
    payload.insert(payload.end(), data, data + count);
}

CM_MCS_DOWNLOAD::CM_MCS_DOWNLOAD(std::uint8_t unit, std::uint8_t chunk, std::uint8_t slotIndex,
                                 const Byte* data, std::size_t count)
    : LCmd(unit, code::kDownload) {
    add(chunk);
    add(slotIndex);
    // Unlike the EEPROM write, the count is not sent; it only sets how many bytes are appended.
    payload.insert(payload.end(), data, data + count);
}

CM_MCS_MCU_RESET::CM_MCS_MCU_RESET(std::uint8_t unit) : LCmd(unit, code::kMcuReset) {}

CM_MCS_SET_LOCK::CM_MCS_SET_LOCK(std::uint8_t unit, std::string_view password)
    : LCmd(unit, code::kSetLock) {
    appendFixed(payload, password, 4, 0);
}

CM_MCS_PASS_SUBMIT::CM_MCS_PASS_SUBMIT(std::uint8_t unit, std::uint8_t kind,
                                       std::string_view password)
    : LCmd(unit, code::kPassSubmit) {
    add(kind);
    appendFixed(payload, password, 4, 0);
}

// The caller chooses the code, so the meaning of the bytes is the caller's too. For codes that
// targetBytes lists as per channel, such as kLinkMask, b0 must be the channel.
CM_MCS_CMD::CM_MCS_CMD(std::uint8_t unit, std::uint8_t c) : LCmd(unit, c) {}
CM_MCS_CMD::CM_MCS_CMD(std::uint8_t unit, std::uint8_t c, std::uint8_t b0) : LCmd(unit, c) {
    add(b0);
}
CM_MCS_CMD::CM_MCS_CMD(std::uint8_t unit, std::uint8_t c, std::uint8_t b0, std::uint8_t b1)
    : LCmd(unit, c) {
    add(b0);
    add(b1);
}

namespace {
// Leading payload bytes that name what a command sets.
std::size_t targetBytes(std::uint8_t c) {
    switch (c) {
        case code::kPeq:
            return 2;  // channel, band
        case code::kComp:
        case code::kLowPass:
        case code::kHighPass:
        case code::kGain:
        case code::kMute:
        case code::kPolarity:
        case code::kDelay:
        case code::kMatrix:
        case code::kLinkMask:
        case code::kEqBypass:
        case code::kChannelName:
        case code::kGate:
            return 1;  // channel
        default:
            // With no target bytes the code alone decides, so two kDelayUnit packets match
            // whatever unit they set.
            return 0;
    }
}
}  // namespace

bool sameTarget(const BSTM& a, const BSTM& b) {
    constexpr std::size_t kCodeAt = 5, kPayloadAt = 6;
    // The length test comes first because a packet of five bytes or fewer has no code to read.
    if (a.size() <= kCodeAt || b.size() <= kCodeAt || a[kCodeAt] != b[kCodeAt]) return false;
    // For a PEQ packet the end is 6 + 2 = 8, so bytes 6 and 7 are compared: channel 2 band 1 and
    // channel 2 band 3 differ at byte 7.
    const std::size_t end = kPayloadAt + targetBytes(a[kCodeAt]);
    // Both packets must reach the end of the target bytes, or the comparison below would read past
    // them.
    if (a.size() < end || b.size() < end) return false;
    return std::equal(a.begin() + kPayloadAt, a.begin() + std::ptrdiff_t(end),
                      b.begin() + kPayloadAt);
}

}  // namespace orv
