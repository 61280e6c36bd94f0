#pragma once
// Which reply answers which request. A link holds one request in flight; a packet that arrives
// then is its reply only if it carries the code the unit answers that request with and, where the
// request names a chunk, slot or name index, the same index. Anything else is stale: the answer
// to an earlier request (sent twice, or re-sent after a time-out) or not an answer at all.

#include <cstdint>

#include "protocol/frame.h"

namespace orv {

// True when the checksum byte of a complete packet is the XOR of every byte before it.
bool checksumOk(const BSTM& packet);

// True when `reply` (a received packet) can be the answer to `request` (the framed packet sent).
// Requests whose answer the editor does not read (parameter commands and the like) accept any
// reply; a request that is not a framed packet accepts any reply as well.
bool replyAnswers(const BSTM& request, const BSTM& reply);

}  // namespace orv
