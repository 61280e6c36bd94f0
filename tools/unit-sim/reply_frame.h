#pragma once
// Framing of the unit's replies. LCmd::ToBytes(1) writes sender 0, as the editor does; a reply
// carries the unit's ID in the sender byte instead, so the sender is put in and the checksum
// (the XOR of every byte before it) adjusted to match.

#include <cstdint>

#include "protocol/frame.h"

namespace orv::sim {

constexpr std::size_t kSenderOffset = 2;
constexpr std::size_t kAddresseeOffset = 3;

BSTM frameReply(const LCmd& reply, std::uint8_t sender);

}  // namespace orv::sim
