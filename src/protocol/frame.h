#pragma once
// The packet frame shared by every link, the command record packets are built from and parsed
// into, and the receive assembler that cuts a byte stream into packets.
//
// Packet: 10 02, sender, addressee, length (N + 1), command, N payload bytes, 10 03, checksum (XOR
// of every byte before it). No byte stuffing: packet boundaries come from the length byte alone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

using Bytes = std::vector<std::uint8_t>;
using BSTM = Bytes;  // one complete framed packet, the element of every link queue

constexpr std::uint8_t kDLE = 0x10, kSTX = 0x02, kETX = 0x03;
constexpr std::size_t kFrameOverhead = 8;  // packet size = length byte + 8
constexpr std::size_t kMinPacketSize = 9;  // length byte 1: the command alone
constexpr std::size_t kMaxPacketSize = 255 + kFrameOverhead;

class LCmd {
  public:
    LCmd() = default;
    LCmd(std::uint8_t unitId_, std::uint8_t code_) : unitId(unitId_), code(code_) {}
    // Parse received bytes. Framed: a run that starts 10 02 and ends 10 03 + checksum gives the
    // sender, code and payload; a framed run that fails that test parses as invalid (valid() is
    // false), so it is taken for a packet of some other unit. Unframed: payload = all bytes.
    LCmd(const Bytes& bytes, bool framed);
    virtual ~LCmd() = default;

    // Mode 0: the payload alone; mode 1: the full packet; any other mode: empty.
    Bytes ToBytes(int mode) const;

    bool valid() const { return valid_; }

    std::uint8_t unitId = 0;  // to send: the addressee; parsed: the sender
    std::uint8_t code = 0;
    Bytes payload;

  protected:
    void add(std::uint8_t b) { payload.push_back(b); }
    void addWord(std::uint16_t w) {
        payload.push_back(std::uint8_t(w & 0xFF));
        payload.push_back(std::uint8_t(w >> 8));
    }

  private:
    bool valid_ = true;
};

// Cuts received bytes into packets.
//   Serial and network: a packet is complete when its size reaches length + 8.
//   USB (minimumNine): the same, but only once at least 9 bytes are held.
// Before a packet: bytes other than 0x10 are dropped; after a lone 0x10, bytes other than 0x02
// are dropped and the 0x10 is kept.
class FrameAssembler {
  public:
    explicit FrameAssembler(bool minimumNine = false) : minimumNine_(minimumNine) {}
    // Feeds one byte; returns true when `packet` now holds a complete packet.
    bool push(std::uint8_t byte, BSTM& packet);
    void clear() { buffer_.clear(); }
    std::size_t pending() const { return buffer_.size(); }

  private:
    bool minimumNine_;
    Bytes buffer_;
};

}  // namespace orv
