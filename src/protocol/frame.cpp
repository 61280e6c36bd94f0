#include "protocol/frame.h"

namespace orv {

LCmd::LCmd(const Bytes& bytes, bool framed) {
    if (!framed) {
        payload = bytes;
        return;
    }
    const std::size_t n = bytes.size();
    const bool frameOk = n >= kMinPacketSize && bytes[0] == kDLE && bytes[1] == kSTX &&
                         bytes[n - 3] == kDLE && bytes[n - 2] == kETX && bytes[4] >= 1;
    if (!frameOk) {
        valid_ = false;
        return;
    }
    unitId = bytes[2];
    code = bytes[5];
    // The payload runs to the DLE ETX; a length byte that claims more is cut there.
    std::size_t count = std::size_t(bytes[4]) - 1;
    if (6 + count > n - 3) count = n - 3 - 6;
    payload.assign(bytes.begin() + 6, bytes.begin() + 6 + std::ptrdiff_t(count));
}

Bytes LCmd::ToBytes(int mode) const {
    if (mode == 0) return payload;
    if (mode != 1) return {};
    Bytes out;
    out.reserve(payload.size() + kFrameOverhead);
    std::uint8_t sum = 0;
    auto put = [&](std::uint8_t b) {
        out.push_back(b);
        sum ^= b;
    };
    put(kDLE);
    put(kSTX);
    put(0x00);
    put(unitId);
    put(std::uint8_t(payload.size() + 1));
    put(code);
    for (std::uint8_t b : payload) put(b);
    put(kDLE);
    put(kETX);
    out.push_back(sum);
    return out;
}

bool FrameAssembler::push(std::uint8_t byte, BSTM& packet) {
    if (buffer_.empty()) {
        if (byte != kDLE) return false;
    } else if (buffer_.size() == 1 && byte != kSTX) {
        return false;
    }
    buffer_.push_back(byte);
    if (buffer_.size() < 5) return false;
    if (minimumNine_ && buffer_[4] == 0) {
        // A length byte of 0 can never complete under the nine-byte rule; holding on to it would
        // swallow every packet after it, so the run is dropped.
        buffer_.clear();
        return false;
    }
    if (minimumNine_ && buffer_.size() < kMinPacketSize) return false;
    if (buffer_.size() != std::size_t(buffer_[4]) + kFrameOverhead) return false;
    packet.swap(buffer_);
    buffer_.clear();
    return true;
}

}  // namespace orv
