#pragma once
// Which reply answers which request. A link holds one request in flight; a packet that arrives
// then is its reply only if it carries the code the unit answers that request with and, where the
// request names a chunk, slot or name index, the same index. Anything else is stale: the answer
// to an earlier request (sent twice, or re-sent after a time-out) or not an answer at all.

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/frame.h"

namespace orv {

// The ways a unit may compute a packet's checksum. Ours is the XOR of every byte before it; some
// units leave the DLE STX and DLE ETX pairs out of it, which gives our value XOR 0x01.
enum class ChecksumRule { Xor, XorWithoutFramePairs };
constexpr ChecksumRule kChecksumRules[] = {ChecksumRule::Xor, ChecksumRule::XorWithoutFramePairs};

// True when the checksum byte of a complete packet is the XOR of every byte before it.
bool checksumOk(const BSTM& packet);
// True when the checksum byte of a complete packet fits `rule`.
bool checksumFits(const BSTM& packet, ChecksumRule rule);

// True when `reply` (a received packet) can be the answer to `request` (the framed packet sent).
// Requests whose answer the editor does not read (parameter commands and the like) accept any
// reply; a request that is not a framed packet accepts any reply as well.
bool replyAnswers(const BSTM& request, const BSTM& reply);

// The unit type and firmware this editor speaks: a version text must begin with them.
inline constexpr std::string_view kUnitTypeText = "2*6";
inline constexpr std::string_view kUnitVersionText = "2*6 V010";

// True when the payload of `reply`, an answer to `request`, has the shape that request expects:
// a chunk of the right length, a version that is text (and not the supported version text cut
// short after the unit type: that could be this version or another, and cannot be judged), a
// work-mode report with its lock byte, a preset number that names a preset. A reply of another
// shape is no answer: the editor would read a field that is not there, or take part of a chunk for
// all of it.
bool replyShapeOk(const BSTM& request, const BSTM& reply);

// True when the answer to `request` carries data the editor keeps or acts on (chunks, names,
// version, lock state...), as opposed to a plain acknowledge or the level readings.
bool replyCarriesData(const BSTM& request);

}  // namespace orv
