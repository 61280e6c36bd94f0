/*
 * Checks the wire format in both directions: records turned into bytes, byte runs parsed back into
 * records, and a stream cut into packets one byte at a time. A frame is 10 02, two address bytes,
 * a length, the code and payload, 10 03 and an XOR checksum. A 0x10 inside the payload is not
 * doubled, so the length byte, not the trailer, tells where a packet ends.
 */
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include "protocol/commands.h"

using namespace orv;

TEST(Frame, IdentifyToUnitOne) {
    // The checksum in hex: 10^02^00^01^01^10^10^03 = 11. The unit ID is the fourth byte when
    // sending, but the third in a reply.
    EXPECT_EQ(CM_MCS_CMD(1, code::kIdentify).ToBytes(1),
              (Bytes{0x10, 0x02, 0x00, 0x01, 0x01, 0x10, 0x10, 0x03, 0x11}));
}

TEST(Frame, ModesAndChecksum) {
    const CM_MCS_GAIN gain(1, 3, 0x0110);
    // Mode 0 gives the bare payload, low byte first; mode 2 gives nothing and mode 1 the full
    // frame.
    EXPECT_EQ(gain.ToBytes(0), (Bytes{3, 0x10, 0x01}));
    EXPECT_TRUE(gain.ToBytes(2).empty());
    const Bytes p = gain.ToBytes(1);
    std::uint8_t x = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) x ^= p[i];
    EXPECT_EQ(p.back(), x);
    EXPECT_EQ(p[4], 4);  // length counts the code and three payload bytes
}

TEST(Frame, ParseFramedUnframedAndInvalid) {
    // Length 3 covers the code 0x14 and two payload bytes, the first of which is itself 0x10.
    const Bytes reply{0x10, 0x02, 0x07, 0x00, 0x03, 0x14, 0x10, 0x05, 0x10, 0x03, 0xEE};
    const LCmd r(reply, true);  // a wrong checksum is not checked
    EXPECT_TRUE(r.valid());
    EXPECT_EQ(r.unitId, 7);
    EXPECT_EQ(r.code, 0x14);
    EXPECT_EQ(r.payload, (Bytes{0x10, 0x05}));

    const LCmd bare(Bytes{0x10, 0x02, 0x01, 0x00, 0x01, 0x01, 0x10, 0x03, 0x00}, true);
    EXPECT_TRUE(bare.valid());
    EXPECT_TRUE(bare.payload.empty());

    const LCmd unframed(Bytes{1, 2, 3}, false);
    EXPECT_EQ(unframed.payload, (Bytes{1, 2, 3}));
    EXPECT_EQ(unframed.unitId, 0);

    // Right start, wrong end: invalid, never a packet from some unit ID.
    const LCmd broken(Bytes{0x10, 0x02, 0x01, 0x00, 0x02, 0x14, 0x00, 0x11, 0x22, 0x33}, true);
    EXPECT_FALSE(broken.valid());
    // A length byte that claims more than the run holds does not read past it.
    const LCmd longClaim(Bytes{0x10, 0x02, 0x01, 0x00, 0x40, 0x14, 0xAA, 0x10, 0x03, 0x00}, true);
    EXPECT_TRUE(longClaim.valid());
    // The claim is 0x40, but a single byte lies between the code and the trailer.
    EXPECT_EQ(longClaim.payload, (Bytes{0xAA}));
}

namespace {
// The caller owns the assembler, so state left by one call carries into the next.
std::vector<Bytes> feed(FrameAssembler& a, const Bytes& in) {
    std::vector<Bytes> out;
    BSTM packet;
    for (std::uint8_t b : in)
        if (a.push(b, packet)) out.push_back(packet);
    return out;
}
}  // namespace

TEST(FrameAssembler, CutsStreamsByTheLengthByteAlone) {
    const Bytes pkt = CM_MCS_GAIN(0, 0x10, 0x1010).ToBytes(1);  // 0x10 in the payload
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t packets;
    };
    Bytes noisy{0x55, 0x02, 0xAA};
    noisy.insert(noisy.end(), pkt.begin(), pkt.end());
    Bytes stray{0x10, 0x99, 0x10};
    // The last byte of stray already stands for the packet's leading 0x10, so the copy starts one
    // byte in.
    stray.insert(stray.end(), pkt.begin() + 1, pkt.end());  // 10 99 10 02 ...: waits for the 02
    Bytes two = pkt;
    two.insert(two.end(), pkt.begin(), pkt.end());
    const Case cases[] = {{"unstuffed 0x10", pkt, 1},
                          {"noise first", noisy, 1},
                          {"stray 0x10", stray, 1},
                          {"back to back", two, 2}};
    for (const Case& c : cases) {
        FrameAssembler a;
        const auto got = feed(a, c.stream);
        ASSERT_EQ(got.size(), c.packets) << c.what;
        EXPECT_EQ(got[0], pkt) << c.what;
        // Leftover bytes would mean the cut came in the wrong place.
        EXPECT_EQ(a.pending(), 0u) << c.what;
    }
}

TEST(FrameAssembler, NineByteVariantDropsLengthZero) {
    FrameAssembler usb(true), plain(false);
    // Length 0 leaves no room for a code: eight bytes in total, where the shortest valid frame has
    // nine.
    const Bytes zero{0x10, 0x02, 0x01, 0x00, 0x00, 0x14, 0x10, 0x03};
    EXPECT_EQ(feed(plain, zero).size(), 1u);  // eight bytes, then the parse rejects it
    EXPECT_TRUE(feed(usb, zero).empty());
    // The next good packet still arrives.
    const Bytes ack = CM_MCS_CMD(0, code::kAck).ToBytes(1);
    const auto got = feed(usb, ack);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], ack);
    EXPECT_FALSE(
        LCmd(feed(plain, Bytes{0x10, 0x02, 0x01, 0x00, 0x00, 0x14, 0x10, 0x03}).at(0), true)
            .valid());
}
