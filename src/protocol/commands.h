#pragma once
// The command records. Each fixes its code and lays out its payload in its constructor; there is
// no other behaviour. 16-bit values go low byte first.

#include <cstdint>
#include <string_view>

#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv {

namespace code {
constexpr std::uint8_t kAck = 0x01;
constexpr std::uint8_t kMcuReset = 0x04;
constexpr std::uint8_t kIdentify = 0x10;
constexpr std::uint8_t kRelease = 0x11;
constexpr std::uint8_t kPoll = 0x12;
constexpr std::uint8_t kVersion = 0x13;
constexpr std::uint8_t kCurrentPreset = 0x14;
constexpr std::uint8_t kDelayUnit = 0x15;
constexpr std::uint8_t kReadEeprom = 0x19;
constexpr std::uint8_t kWriteEeprom = 0x1A;
constexpr std::uint8_t kRecall = 0x20;
constexpr std::uint8_t kStore = 0x21;
constexpr std::uint8_t kSlotTable = 0x22;
constexpr std::uint8_t kFactoryReset = 0x23;
constexpr std::uint8_t kSelectSlot = 0x24;  // request; reply 0x24 carries a live chunk
constexpr std::uint8_t kLiveChunkReply = 0x24;
constexpr std::uint8_t kDownload = 0x25;
constexpr std::uint8_t kPresetName = 0x26;
constexpr std::uint8_t kReadLiveChunk = 0x27;
constexpr std::uint8_t kReadSlotChunk = 0x28;
constexpr std::uint8_t kReadName = 0x29;
constexpr std::uint8_t kCopyChannel = 0x2A;
constexpr std::uint8_t kWorkModeQuery = 0x2C;
constexpr std::uint8_t kPassSubmit = 0x2D;
constexpr std::uint8_t kSetLock = 0x2F;
constexpr std::uint8_t kComp = 0x30;
constexpr std::uint8_t kLowPass = 0x31;
constexpr std::uint8_t kHighPass = 0x32;
constexpr std::uint8_t kPeq = 0x33;
constexpr std::uint8_t kGain = 0x34;
constexpr std::uint8_t kMute = 0x35;
constexpr std::uint8_t kPolarity = 0x36;
constexpr std::uint8_t kDelay = 0x38;
constexpr std::uint8_t kWorkMode = 0x39;
constexpr std::uint8_t kMatrix = 0x3A;
constexpr std::uint8_t kLinkMask = 0x3B;
constexpr std::uint8_t kEqBypass = 0x3C;
constexpr std::uint8_t kChannelName = 0x3D;
constexpr std::uint8_t kGate = 0x3E;
constexpr std::uint8_t kLevel = 0x40;
}  // namespace code

// Parameter commands.
struct CM_MCS_COMP : LCmd {
    CM_MCS_COMP(std::uint8_t unit, std::uint8_t ch, const CompSettings& c);
};
struct CM_MCS_LOW_PASS : LCmd {
    CM_MCS_LOW_PASS(std::uint8_t unit, std::uint8_t ch, std::uint16_t highCutFreq,
                    std::uint8_t highCutSlope);
};
struct CM_MCS_HIGH_PASS : LCmd {
    CM_MCS_HIGH_PASS(std::uint8_t unit, std::uint8_t ch, std::uint16_t lowCutFreq,
                     std::uint8_t lowCutSlope);
};
struct CM_MCS_PEQ : LCmd {
    CM_MCS_PEQ(std::uint8_t unit, std::uint8_t ch, std::uint8_t band, const PeqBand& b,
               bool bypassed);
};
struct CM_MCS_GAIN : LCmd {
    CM_MCS_GAIN(std::uint8_t unit, std::uint8_t ch, std::uint16_t gain);
};
struct CM_MCS_MUTE : LCmd {
    CM_MCS_MUTE(std::uint8_t unit, std::uint8_t ch, unsigned muted);  // sends 1 for any nonzero
};
struct CM_MCS_POLARITY : LCmd {
    CM_MCS_POLARITY(std::uint8_t unit, std::uint8_t ch, unsigned phase);  // 1 for any nonzero
};
struct CM_MCS_DELAY : LCmd {
    CM_MCS_DELAY(std::uint8_t unit, std::uint8_t ch, std::uint16_t samples);
};
struct CM_MCS_MATRIX : LCmd {
    CM_MCS_MATRIX(std::uint8_t unit, std::uint8_t ch, std::uint16_t matrix);  // low byte only
};
struct CM_MCS_CHANNEL_NAME : LCmd {
    // The 8 name bytes; a shorter text is padded with zero bytes.
    CM_MCS_CHANNEL_NAME(std::uint8_t unit, std::uint8_t ch, std::string_view name);
};
struct CM_MCS_GATE : LCmd {
    CM_MCS_GATE(std::uint8_t unit, std::uint8_t ch, const GateSettings& g);
};
struct CM_MCS_DELAYUNIT : LCmd {
    CM_MCS_DELAYUNIT(std::uint8_t unit, std::uint8_t delayUnit);
};
struct CM_MCS_PRESETNAME : LCmd {
    // The 14 name bytes; a shorter text is padded with spaces.
    CM_MCS_PRESETNAME(std::uint8_t unit, std::string_view name);
};
struct CM_MCS_WORK_MODE : LCmd {
    CM_MCS_WORK_MODE(std::uint8_t unit, std::uint8_t source, std::uint8_t sineIndex);
};

// Unit memory and transfers.
struct CM_MCS_READ_EEPROM : LCmd {
    CM_MCS_READ_EEPROM(std::uint8_t unit, std::uint16_t address, std::uint8_t count);
};
struct CM_MCS_WRITE_EEPROM : LCmd {
    CM_MCS_WRITE_EEPROM(std::uint8_t unit, std::uint16_t address, const Byte* data,
                        std::uint8_t count);
};
struct CM_MCS_DOWNLOAD : LCmd {
    CM_MCS_DOWNLOAD(std::uint8_t unit, std::uint8_t chunk, std::uint8_t slotIndex, const Byte* data,
                    std::size_t count);
};
struct CM_MCS_MCU_RESET : LCmd {
    explicit CM_MCS_MCU_RESET(std::uint8_t unit);
};

// Operation lock.
struct CM_MCS_SET_LOCK : LCmd {
    // The 4 password bytes; a shorter password is padded with zero bytes.
    CM_MCS_SET_LOCK(std::uint8_t unit, std::string_view password);
};
struct CM_MCS_PASS_SUBMIT : LCmd {
    CM_MCS_PASS_SUBMIT(std::uint8_t unit, std::uint8_t kind, std::string_view password);
};

// Everything else: a code and 0, 1 or 2 payload bytes.
struct CM_MCS_CMD : LCmd {
    CM_MCS_CMD(std::uint8_t unit, std::uint8_t c);
    CM_MCS_CMD(std::uint8_t unit, std::uint8_t c, std::uint8_t b0);
    CM_MCS_CMD(std::uint8_t unit, std::uint8_t c, std::uint8_t b0, std::uint8_t b1);
};

// Two framed packets set the same thing on the unit: the same command for the same channel (and,
// for a PEQ band, the same band). Only such a packet may replace a waiting one: values of other
// channels or bands must all arrive.
bool sameTarget(const BSTM& a, const BSTM& b);

}  // namespace orv
