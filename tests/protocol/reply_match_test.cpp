// Which received packet answers the request in flight, and the checksum test on receipt.
#include <gtest/gtest.h>

#include "protocol/commands.h"
#include "protocol/reply_match.h"

using namespace orv;

namespace {

BSTM reply(std::uint8_t c, Bytes payload = {}) {
    LCmd r(1, c);
    r.payload = std::move(payload);
    return r.ToBytes(1);
}

}  // namespace

TEST(ReplyMatch, TheAnswerCarriesTheRightCodeAndIndex) {
    const struct {
        const char* what;
        BSTM request, reply;
        bool answers;
    } cases[] = {
        {"identify", CM_MCS_CMD(1, code::kIdentify).ToBytes(1), reply(code::kIdentify), true},
        {"identify answered by an acknowledge", CM_MCS_CMD(1, code::kIdentify).ToBytes(1),
         reply(code::kAck), false},
        {"live chunk 3", CM_MCS_CMD(1, code::kReadLiveChunk, 3).ToBytes(1),
         reply(code::kLiveChunkReply, {3, 0, 0}), true},
        {"live chunk 3 answered with chunk 2", CM_MCS_CMD(1, code::kReadLiveChunk, 3).ToBytes(1),
         reply(code::kLiveChunkReply, {2, 0, 0}), false},
        {"live chunk answered with no index", CM_MCS_CMD(1, code::kReadLiveChunk, 3).ToBytes(1),
         reply(code::kLiveChunkReply), false},
        {"slot chunk answered with a live chunk", CM_MCS_CMD(1, code::kReadSlotChunk, 0).ToBytes(1),
         reply(code::kLiveChunkReply, {0}), false},
        {"name 7", CM_MCS_CMD(1, code::kReadName, 7).ToBytes(1), reply(code::kReadName, {7, 'A'}),
         true},
        {"name 7 answered with name 6", CM_MCS_CMD(1, code::kReadName, 7).ToBytes(1),
         reply(code::kReadName, {6, 'A'}), false},
        {"download chunk 4", CM_MCS_DOWNLOAD(1, 4, 2, Bytes(50, 0).data(), 50).ToBytes(1),
         reply(code::kDownload, {4}), true},
        {"download chunk 4 answered for chunk 3",
         CM_MCS_DOWNLOAD(1, 4, 2, Bytes(50, 0).data(), 50).ToBytes(1), reply(code::kDownload, {3}),
         false},
        {"slot selection is acknowledged", CM_MCS_CMD(1, code::kSelectSlot, 2).ToBytes(1),
         reply(code::kAck, {code::kSelectSlot}), true},
        // Reply 36 carries a live chunk; it never answers the selection that shares its code.
        {"slot selection answered with a live chunk", CM_MCS_CMD(1, code::kSelectSlot, 2).ToBytes(1),
         reply(code::kLiveChunkReply, {2}), false},
        {"store answered with levels", CM_MCS_CMD(1, code::kStore, 1).ToBytes(1),
         reply(code::kLevel, Bytes(25, 0)), false},
        {"a gain takes whatever comes", CM_MCS_GAIN(1, 2, 280).ToBytes(1), reply(0x77), true},
        {"password verdict of the operation lock",
         CM_MCS_PASS_SUBMIT(1, 0, "AB12").ToBytes(1), reply(code::kPassSubmit, {0, 1}), true},
        {"password verdict of another kind", CM_MCS_PASS_SUBMIT(1, 0, "AB12").ToBytes(1),
         reply(code::kPassSubmit, {1, 1}), false},
        {"a run that fails the frame test", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         BSTM{0x10, 0x02, 0x01, 0x00, 0x01, 0x13, 0x10, 0x99, 0x00}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(replyAnswers(c.request, c.reply), c.answers) << c.what;
}

TEST(ReplyMatch, ChecksumOnReceipt) {
    BSTM p = reply(code::kLevel, {1, 2, 3});
    EXPECT_TRUE(checksumOk(p));
    p[7] ^= 0x04;  // one data bit
    EXPECT_FALSE(checksumOk(p));
    p[7] ^= 0x04;
    p.back() ^= 0x01;  // a unit that leaves out the DLE STX / DLE ETX pairs
    EXPECT_FALSE(checksumOk(p));
    EXPECT_FALSE(checksumOk(BSTM{}));
}
