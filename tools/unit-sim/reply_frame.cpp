#include "reply_frame.h"

namespace orv::sim {

BSTM frameReply(const LCmd& reply, std::uint8_t sender) {
    BSTM bytes = reply.ToBytes(1);
    // ToBytes wrote 0 at the sender offset, so XOR-ing the sender into the checksum corrects it.
    bytes[kSenderOffset] = sender;
    bytes.back() ^= sender;
    return bytes;
}

}  // namespace orv::sim
