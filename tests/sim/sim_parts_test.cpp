// The simulator's smaller parts: level readings, fault counting, command-line options, unit files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/file_codec.h"
#include "protocol/commands.h"
#include "protocol/reply_match.h"
#include "unit-sim/fault_injector.h"
#include "unit-sim/level_source.h"
#include "unit-sim/sim_options.h"
#include "unit-sim/unit_file_io.h"

namespace orv::sim {
namespace {

// The editor's reading of a level triple (middle, high, low byte).
double decodedDb(const Byte* t) {
    // The bytes arrive out of order, so the high byte t[1] is shifted to the top and t[2] ends up
    // lowest. 0 dB is the raw value 0x080000: times 256 that is 2^27, which the factor in the next
    // step turns into 1.
    const double v = double((t[1] << 16) | (t[0] << 8) | t[2]) * 256.0;
    // The tiny addend keeps log10 away from zero when the triple is all zeros.
    return 20.0 * std::log10((v + 0.000001) * std::pow(2.0, -27));
}

// The quiet end needs the tolerance most, because the steps are coarsest there. -60 dB is a raw
// value of about 524.3: 524 reads 0.005 dB low and passes, while 525 would be 0.012 dB high and
// fail.
TEST(LevelSourceTest, EncodedLevelsDecodeToTheirDb) {
    for (double db : {-60.0, -38.0, 0.0, 12.5, 24.0}) {
        Byte t[3];
        encodeLevel(db, t);
        EXPECT_NEAR(decodedDb(t), db, 0.01) << db;
    }
    // The largest value, 0x7FFFFF, reads as about 24.1 dB, so 24 dB still fits and 100 dB does
    // not. With the high byte held at 0x7F, a clamped level cannot be confused with the FF FF FF
    // that marks a silent channel in the readings.
    Byte top[3];
    encodeLevel(100.0, top);  // clamped to the largest 24-bit value
    EXPECT_EQ(top[1], 0x7F);
    EXPECT_EQ(top[0], 0xFF);
}

// The payload holds one triple per channel, the two inputs first, then a limiter byte. Output N
// therefore starts at byte 3 * (N + 1): Out1 at 6, Out2 at 9, Out3 at 12. Byte 24 follows the
// eight triples.
TEST(LevelSourceTest, ReadingsMoveAndFollowMuteRoutingAndLimiter) {
    PresetRecord live = FactoryDefaults();
    live.setOutputMuteMask(0x02);      // Out2 muted
    live.output(2).setMatrix(0x0000);  // Out3 fed by nothing
    CompSettings c = live.output(0).comp();
    c.ratio = 4;
    c.threshold = 0;  // -90 dB: always above
    live.output(0).setComp(c);
    LevelSource source;
    // Both readings come from one source with unchanged settings, and a is taken before b. They
    // must still differ, or a meter fed from them would stand still.
    const Bytes a = source.next(live), b = source.next(live);
    // The checks below index into the payload, so a wrong size has to end the test here.
    ASSERT_EQ(a.size(), kLevelPayloadSize);
    EXPECT_NE(a, b);
    const Bytes silent{0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(silent.begin(), silent.end(), a.begin() + 3 * 3));  // Out2
    EXPECT_TRUE(std::equal(silent.begin(), silent.end(), a.begin() + 3 * 4));  // Out3
    EXPECT_FALSE(std::equal(silent.begin(), silent.end(), a.begin()));         // InA
    // Bit 0 stands for Out1. Comparing the whole byte also proves that the bits of the other
    // outputs are clear.
    EXPECT_EQ(a[24], 0x01);  // only Out1 has a ratio other than 1:1
}

// The counters differ in what they count. Drop and garble count each reply that is due, dropped
// ones included, while closing counts only replies sent. Replies 1, 2 and 4 are the three sent
// here; if the dropped one counted, the close would already come at reply 3.
TEST(FaultInjectorTest, CountsRepliesForDropGarbleAndClose) {
    FaultPlan plan;
    plan.silentCodes = {0x40};
    plan.dropEvery = 3;
    plan.garbleEvery = 2;
    plan.closeAfter = 3;
    // One injector serves all the steps, because its counts run on from step to step. Reordering
    // the steps changes the expected results.
    FaultInjector faults(plan);
    const BSTM good = CM_MCS_CMD(0, code::kPoll).ToBytes(1);
    struct Step {
        std::uint8_t code;
        bool send, garbled, close;
    };
    const Step steps[] = {
        {0x40, false, false, false},  // silent: not counted
        {0x12, true, false, false},   // reply 1
        {0x12, true, true, false},    // reply 2: garbled
        {0x12, false, false, false},  // reply 3: dropped
        {0x12, true, true, true},     // reply 4: garbled, third sent, then close
    };
    for (const Step& s : steps) {
        // decide() alters the packet in place, so each step starts from a fresh copy.
        BSTM p = good;
        const ReplyFate f = faults.decide(s.code, p);
        EXPECT_EQ(f.send, s.send);
        EXPECT_EQ(f.closeAfter, s.close);
        // The bytes of a reply that is not sent never reach an editor, so their content is left
        // unchecked.
        if (!s.send) continue;
        // In an intact packet the second to last byte is ETX. Garbling spoils it, which breaks the
        // framing, so valid() has to fail as well.
        EXPECT_EQ(p[p.size() - 2] != kETX, s.garbled);
        EXPECT_EQ(LCmd(p, true).valid(), !s.garbled);
    }
}

// The faults a checking editor must catch: each leaves a well-framed packet that is wrong in one
// way only.
TEST(FaultInjectorTest, FlippedBitsWrongCodesOddChecksumsAndDuplicates) {
    // A reply with a payload, for the faults that need bytes to work on. The ack below has none,
    // which forces a flipped bit into the command byte instead.
    const BSTM level = [] {
        LCmd r(0, code::kLevel);
        r.payload = Bytes(25, 0x11);
        return r.ToBytes(1);
    }();
    const BSTM ack = CM_MCS_CMD(0, code::kAck).ToBytes(1);
    const struct {
        const char* what;
        FaultPlan plan;
        BSTM reply;
        bool checksumOk;
        int codeChanged;  // 1: the command byte differs
        // Counts differing bytes between the command byte and the packet's three closing bytes, so
        // a changed checksum does not show up here.
        int payloadBytesChanged;
        int copies;
    } cases[] = {
        {"flip in the payload",
         [] {
             // Setting one field on a default plan leaves the other faults off, so an unexpected
             // change can only come from the fault under test.
             FaultPlan p;
             p.flipBitEvery = 1;
             return p;
         }(),
         level, false, 0, 1, 1},
        {"flip without payload",
         [] {
             FaultPlan p;
             p.flipBitEvery = 1;
             return p;
         }(),
         ack, false, 1, 0, 1},
        {"wrong code",
         [] {
             FaultPlan p;
             // The command byte changes but the checksum is expected to fit the new packet, so
             // only a comparison with the request can expose this fault.
             p.randomCodeEvery = 1;
             return p;
         }(),
         level, true, 1, 0, 1},
        {"odd checksum",
         [] {
             FaultPlan p;
             p.oddChecksum = true;
             return p;
         }(),
         level, false, 0, 0, 1},
        {"duplicate",
         [] {
             FaultPlan p;
             p.duplicate = true;
             return p;
         }(),
         level, true, 0, 0, 2},
    };
    // Counts start at zero in a new injector, so a fault due on every 1st reply strikes the single
    // reply given here.
    for (const auto& c : cases) {
        FaultInjector faults(c.plan);
        BSTM p = c.reply;
        const ReplyFate f = faults.decide(code::kLevel, p);
        ASSERT_TRUE(f.send) << c.what;
        EXPECT_EQ(f.copies, c.copies) << c.what;
        // The comparisons below walk both packets with the same index, so their sizes must match
        // first.
        ASSERT_EQ(p.size(), c.reply.size()) << c.what;
        // valid() accepts a packet whose framing is whole even if its checksum is wrong. That is
        // what separates these faults from garbling, and why checksumOk() is tested on its own.
        EXPECT_TRUE(LCmd(p, true).valid()) << c.what;
        EXPECT_EQ(checksumOk(p), c.checksumOk) << c.what;
        EXPECT_EQ(p[5] != c.reply[5], c.codeChanged == 1) << c.what;
        int changed = 0;
        // The payload starts at index 6, after the command byte, and stops before the last three
        // bytes. Each comparison adds 1 when the bytes differ.
        for (std::size_t i = 6; i + 3 < p.size(); ++i) changed += p[i] != c.reply[i];
        EXPECT_EQ(changed, c.payloadBytesChanged) << c.what;
    }
    // Every Nth only: the 7th of seven replies.
    FaultPlan every7;
    every7.flipBitEvery = 7;
    FaultInjector faults(every7);
    // Counting starts at 1, so replies 1 to 6 pass untouched and the 7th is hit. A count starting
    // at 0 would strike the first reply instead.
    for (int n = 1; n <= 7; ++n) {
        BSTM p = level;
        faults.decide(code::kLevel, p);
        EXPECT_EQ(checksumOk(p), n != 7) << n;
    }
}

// Both faults are told apart from plain corruption: a short reply has a fitting checksum and one
// payload byte less, 24 instead of 25, and the injector's own checksum leaves the framing whole.
TEST(FaultInjectorTest, ShortRepliesAndAChecksumOfItsOwn) {
    LCmd r(0, code::kLevel);
    r.payload = Bytes(25, 0x11);
    const BSTM level = r.ToBytes(1);

    FaultPlan shortPlan;
    shortPlan.shortEvery = 1;
    BSTM p = level;
    FaultInjector(shortPlan).decide(code::kLevel, p);
    const LCmd cut(p, true);
    ASSERT_TRUE(cut.valid());
    EXPECT_EQ(cut.payload, Bytes(24, 0x11));
    EXPECT_TRUE(checksumOk(p));  // a well-made packet that lacks a byte

    FaultPlan own;
    own.ownChecksum = true;
    p = level;
    FaultInjector(own).decide(code::kLevel, p);
    EXPECT_TRUE(LCmd(p, true).valid());
    // It is not enough that the usual check fails. The checksum must fit none of the known rules,
    // or an editor trying them in turn would settle on one.
    for (ChecksumRule rule : kChecksumRules) EXPECT_FALSE(checksumFits(p, rule));
}

// Numbers may be decimal or hexadecimal, also mixed in one list: "16,0x40" gives 16 and 64. An
// IPv6 host needs its brackets so that the colon before the port can be told from those inside the
// address.
TEST(SimOptionsTest, ParsesEveryOption) {
    std::string error;
    const auto o = parseSimOptions({"--listen",
                                    "[::1]:0",
                                    "--pty",
                                    "--id",
                                    "7",
                                    "--version",
                                    "2*6 V011",
                                    "--sender",
                                    "0x09",
                                    "--lock",
                                    "AB",
                                    "--silent",
                                    "16,0x40",
                                    "--drop-every",
                                    "3",
                                    "--garble",
                                    "4",
                                    "--split",
                                    "--latency",
                                    "25",
                                    "--close-after",
                                    "9",
                                    "--slots",
                                    "2,17",
                                    "--unit-file",
                                    "a.unt",
                                    "--dump-unit-file",
                                    "b.unt",
                                    "--exit-on-stdin-eof",
                                    "--duplicate-replies",
                                    "--flip-bit-every",
                                    "7",
                                    "--ack-only",
                                    "40,0x29",
                                    "--random-code",
                                    "5",
                                    "--odd-checksum",
                                    "--own-checksum",
                                    "--short-every",
                                    "6",
                                    "--junk-before",
                                    "3",
                                    "--split-bytes",
                                    "--pieces",
                                    "6-20",
                                    "--flood",
                                    "--faults-from",
                                    "0x20",
                                    "--faults-until",
                                    "64"},
                                   error);
    // The error text is printed on failure, and the checks below read through the optional, so
    // parsing must have succeeded.
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->listenHost, "::1");
    EXPECT_EQ(o->listenPort, 0);
    EXPECT_TRUE(o->pty && o->exitOnStdinEof && o->faults.split);
    EXPECT_EQ(o->unitId, 7);
    EXPECT_EQ(o->version, "2*6 V011");
    EXPECT_EQ(o->faults.sender, 9);
    EXPECT_TRUE(o->faults.splitBytes);
    EXPECT_EQ(o->faults.faultsFrom, 0x20);
    EXPECT_EQ(o->faults.faultsUntil, 64);
    EXPECT_EQ(o->lockPassword, "AB");
    EXPECT_EQ(o->faults.silentCodes, (std::set<std::uint8_t>{16, 64}));
    EXPECT_EQ(o->faults.dropEvery, 3);
    EXPECT_EQ(o->faults.garbleEvery, 4);
    EXPECT_EQ(o->faults.latencyMs, 25);
    EXPECT_EQ(o->faults.closeAfter, 9);
    EXPECT_EQ(o->seededSlots, (std::vector<int>{2, 17}));
    EXPECT_EQ(o->unitFile, "a.unt");
    EXPECT_EQ(o->dumpUnitFile, "b.unt");
    EXPECT_TRUE(o->faults.duplicate && o->faults.oddChecksum);
    EXPECT_EQ(o->faults.flipBitEvery, 7);
    EXPECT_EQ(o->faults.ackOnlyCodes, (std::set<std::uint8_t>{40, 0x29}));
    // A list of codes leaves the flag for all codes off; only the word "all", tried at the end,
    // turns it on.
    EXPECT_FALSE(o->faults.ackOnlyAll);
    EXPECT_EQ(o->faults.randomCodeEvery, 5);
    EXPECT_TRUE(o->faults.ownChecksum);
    EXPECT_EQ(o->faults.shortEvery, 6);
    EXPECT_EQ(o->faults.junkBefore, 3);
    EXPECT_EQ(o->faults.piecesMin, 6);
    EXPECT_EQ(o->faults.piecesMax, 20);
    EXPECT_TRUE(o->faults.flood);
    EXPECT_TRUE(parseSimOptions({"--ack-only", "all"}, error)->faults.ackOnlyAll);
}

// With --ids the count follows from the list. With --units alone the list stays empty. Four units
// from port 65532 take 65532 to 65535, exactly up to the last port there is.
TEST(SimOptionsTest, ManyUnitsTakeTheirCountFromIdsAlone) {
    std::string error;
    const auto bus = parseSimOptions({"--pty", "--ids", "1,2,3"}, error);
    ASSERT_TRUE(bus) << error;
    EXPECT_EQ(bus->units, 3);
    EXPECT_EQ(bus->ids, (std::vector<int>{1, 2, 3}));
    const auto same = parseSimOptions({"--units", "4", "--port", "65532"}, error);
    ASSERT_TRUE(same) << error;
    EXPECT_EQ(same->units, 4);
    EXPECT_TRUE(same->ids.empty());
}

TEST(SimOptionsTest, RefusesBadValues) {
    // Many entries sit just outside a limit: IDs 0 and 255, slots 0 and 31, a code of 256, a
    // five-character password. Others are single values that are fine alone but clash, such as
    // three units with two IDs, or two units from port 65535, where the second would need 65536.
    const std::vector<std::vector<std::string>> bad = {
        {"--id", "0"},
        {"--id", "255"},
        {"--slots", "0"},
        {"--slots", "31"},
        {"--slots", "2,"},
        {"--lock", "ABCDE"},
        {"--silent", "256"},
        {"--port", "65536"},
        {"--listen", "9761"},
        {"--drop-every", "0"},
        {"--latency", "x"},
        {"--id"},
        {"--no-such-option"},
        {"--flip-bit-every", "0"},
        {"--random-code", "-1"},
        {"--ack-only", "some"},
        {"--pieces", "20-6"},
        {"--pieces", "0-5"},
        {"--pieces", "6"},
        {"--units", "0"},
        {"--units", "3", "--ids", "1,2"},
        {"--ids", "1,255"},
        {"--units", "2", "--port", "65535"},
        {"--units", "2", "--dump-unit-file", "u.unt"},
    };
    for (const auto& args : bad) {
        // Declared inside the loop so that a message left by one case cannot satisfy the check of
        // the next.
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, error).has_value()) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Slot n starts at byte 35 + 532 * (n - 1), so slot 1 is at 35 and slot 30 at 35 + 532 * 29 =
// 15463. Seeding the first and last slot checks both ends of that range, and the empty slot 2
// between them must hold filler.
TEST(UnitFileIoTest, MemoryRoundTripsThroughAUnitFile) {
    UnitMemory m;
    m.seedSlot(1);
    m.seedSlot(30);
    m.eeprom[5] = 0x5A;
    const Bytes file = unitFileOf(m);
    ASSERT_EQ(file.size(), kUnitFileSize);
    EXPECT_EQ(file[35], 0xFF);
    EXPECT_EQ(file[15463], 0xFF);
    EXPECT_EQ(file[35 + 532], kUnitFiller);

    // The process ID in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("unitsim_io_" + std::to_string(::getpid()) + ".unt"))
                                 .string();
    ASSERT_TRUE(dumpUnitFile(path, m));
    UnitMemory back;
    back.seedSlot(5);  // not in the file: gone after loading
    EXPECT_EQ(loadUnitFile(path, back), FileResult::Ok);
    // Removed before the last check, which loads the same path again and expects CannotRead.
    std::filesystem::remove(path);
    EXPECT_EQ(back.slots, m.slots);
    EXPECT_EQ(back.eeprom[5], 0x5A);
    // stored() counts from 0 while seedSlot() counts from 1, so index 4 is the slot 5 seeded
    // above. Loading replaces the memory instead of merging into it.
    EXPECT_FALSE(back.stored(4));
    EXPECT_EQ(loadUnitFile(path, back), FileResult::CannotRead);
}

}  // namespace
}  // namespace orv::sim
