// Which received packet answers the request in flight, and the checksum test on receipt.
#include "protocol/reply_match.h"

#include <gtest/gtest.h>

#include "protocol/commands.h"

using namespace orv;

namespace {

// Builds a reply with the same encoder as the requests, so a row in the tables turns on its code
// or payload and not on its framing. Without a second argument the payload is empty, which the
// rows for a missing index rely on.
BSTM reply(std::uint8_t c, Bytes payload = {}) {
    LCmd r(1, c);
    r.payload = std::move(payload);
    return r.ToBytes(1);
}

}  // namespace

// The reply code has to be the one that belongs to the request, and for chunks, names, downloads
// and the password verdict the first payload byte must repeat the index or kind asked for: a
// request for live chunk 3 takes {3, 0, 0} but neither {2, 0, 0} nor an empty payload. Length is
// not judged here, since three bytes are enough for a chunk to match; replyShapeOk covers that
// below.
TEST(ReplyMatch, TheAnswerCarriesTheRightCodeAndIndex) {
    const struct {
        const char* what;
        // Both are whole packets as sent on the wire, so replyAnswers has to read the code and
        // index out of the request's frame as well.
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
        {"slot selection answered with a live chunk",
         CM_MCS_CMD(1, code::kSelectSlot, 2).ToBytes(1), reply(code::kLiveChunkReply, {2}), false},
        {"store answered with levels", CM_MCS_CMD(1, code::kStore, 1).ToBytes(1),
         reply(code::kLevel, Bytes(25, 0)), false},
        {"a gain takes whatever comes", CM_MCS_GAIN(1, 2, 280).ToBytes(1), reply(0x77), true},
        {"password verdict of the operation lock", CM_MCS_PASS_SUBMIT(1, 0, "AB12").ToBytes(1),
         reply(code::kPassSubmit, {0, 1}), true},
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
    // Undoes the flip, so that the next change is the only one in the packet.
    p[7] ^= 0x04;
    // DLE STX XORs to 0x10 ^ 0x02 = 0x12 and DLE ETX to 0x10 ^ 0x03 = 0x13, together 0x01.
    // Flipping the lowest bit of the checksum byte at the end therefore turns a sum over the whole
    // frame into one without the two pairs.
    p.back() ^= 0x01;  // a unit that leaves out the DLE STX / DLE ETX pairs
    EXPECT_FALSE(checksumOk(p));
    EXPECT_TRUE(checksumFits(p, ChecksumRule::XorWithoutFramePairs));
    // An empty packet has no last byte to compare, so both rules must return false.
    EXPECT_FALSE(checksumOk(BSTM{}));
    EXPECT_FALSE(checksumFits(BSTM{}, ChecksumRule::XorWithoutFramePairs));
}

// Here the code and index already fit, and the length and values of the payload decide. Some
// limits are exact, such as the 50 data bytes of chunk 0, where 49 and 51 both fail; others are
// ranges, such as the current preset, where 30 passes and 31 fails. An acknowledge to a store
// passes even with an empty payload.
TEST(ReplyMatch, AnAnswerMustHaveTheShapeItsRequestExpects) {
    const auto chunk = [](std::uint8_t c, std::size_t bytes) {
        // The extra byte holds the chunk index, so chunk(0, 50) makes a payload of 51 bytes.
        Bytes p(bytes + 1, 0x33);
        p[0] = c;
        return reply(code::kLiveChunkReply, p);
    };
    // An EEPROM reply is data only, with no index byte in front, so 18 bytes asked for means a
    // payload of 18.
    const BSTM eeprom18 = CM_MCS_READ_EEPROM(1, 0, 18).ToBytes(1);
    // 250 + 18 runs past 256, so the row with this request expects 256 - 250 = 6 bytes.
    const BSTM eepromAtEnd = CM_MCS_READ_EEPROM(1, 250, 18).ToBytes(1);
    // The version rows draw the finest lines. The text must be present and printable, so an empty
    // payload and one holding 0x01 fail. "2*6 V01" fails as a cut version, yet "2*6 V011" and even
    // the shorter "2*" pass as a different version or type.
    const struct {
        const char* what;
        BSTM request, reply;
        bool ok;
    } cases[] = {
        {"chunk 0 of 50 bytes", CM_MCS_CMD(1, code::kReadLiveChunk, 0).ToBytes(1), chunk(0, 50),
         true},
        {"chunk 0 cut short", CM_MCS_CMD(1, code::kReadLiveChunk, 0).ToBytes(1), chunk(0, 49),
         false},
        {"chunk 0 too long", CM_MCS_CMD(1, code::kReadLiveChunk, 0).ToBytes(1), chunk(0, 51),
         false},
        {"last chunk of 30 bytes", CM_MCS_CMD(1, code::kReadSlotChunk, 10).ToBytes(1),
         reply(code::kReadSlotChunk,
               [] {
                   // Index byte 10 plus 30 data bytes: the last chunk is shorter than chunk 0, so
                   // the expected length depends on the index.
                   Bytes p(31, 1);
                   p[0] = 10;
                   return p;
               }()),
         true},
        {"last chunk of 29 bytes", CM_MCS_CMD(1, code::kReadSlotChunk, 10).ToBytes(1),
         reply(code::kReadSlotChunk,
               [] {
                   Bytes p(30, 1);
                   p[0] = 10;
                   return p;
               }()),
         false},
        {"version text", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         reply(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '0', 0, 0}), true},
        {"empty version", CM_MCS_CMD(1, code::kVersion).ToBytes(1), reply(code::kVersion), false},
        {"version cut short after the type", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         reply(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1'}), false},
        {"another version", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         reply(code::kVersion, {'2', '*', '6', ' ', 'V', '0', '1', '1'}), true},
        {"another type, shorter than a type", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         reply(code::kVersion, {'2', '*'}), true},
        {"version of noise", CM_MCS_CMD(1, code::kVersion).ToBytes(1),
         reply(code::kVersion, {'2', 0x01, '6'}), false},
        {"work mode without its lock byte", CM_MCS_CMD(1, code::kWorkModeQuery).ToBytes(1),
         reply(code::kWorkModeQuery, {0, 0, 0, 0, 1}), false},
        {"work mode", CM_MCS_CMD(1, code::kWorkModeQuery).ToBytes(1),
         reply(code::kWorkModeQuery, {0, 0, 0, 0, 1, 0}), true},
        {"current preset U30", CM_MCS_CMD(1, code::kCurrentPreset).ToBytes(1),
         reply(code::kCurrentPreset, {30}), true},
        {"current preset 31", CM_MCS_CMD(1, code::kCurrentPreset).ToBytes(1),
         reply(code::kCurrentPreset, {31}), false},
        {"no current preset", CM_MCS_CMD(1, code::kCurrentPreset).ToBytes(1),
         reply(code::kCurrentPreset), false},
        {"18 EEPROM bytes", eeprom18, reply(code::kReadEeprom, Bytes(18, 0)), true},
        {"17 EEPROM bytes", eeprom18, reply(code::kReadEeprom, Bytes(17, 0)), false},
        {"a read cut at the EEPROM's end", eepromAtEnd, reply(code::kReadEeprom, Bytes(6, 0)),
         true},
        {"password verdict without its verdict", CM_MCS_PASS_SUBMIT(1, 0, "AB12").ToBytes(1),
         reply(code::kPassSubmit, {0}), false},
        {"short level report", CM_MCS_CMD(1, code::kLevel).ToBytes(1),
         reply(code::kLevel, Bytes(24, 0)), false},
        {"an acknowledge is not read", CM_MCS_CMD(1, code::kStore, 1).ToBytes(1), reply(code::kAck),
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(replyShapeOk(c.request, c.reply), c.ok) << c.what;
}
