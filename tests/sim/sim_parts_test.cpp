// The simulator's smaller parts: level readings, fault counting, command-line options, unit files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/file_codec.h"
#include "protocol/commands.h"
#include "unit-sim/fault_injector.h"
#include "unit-sim/level_source.h"
#include "unit-sim/sim_options.h"
#include "unit-sim/unit_file_io.h"

namespace orv::sim {
namespace {

// The editor's reading of a level triple (middle, high, low byte).
double decodedDb(const Byte* t) {
    const double v = double((t[1] << 16) | (t[0] << 8) | t[2]) * 256.0;
    return 20.0 * std::log10((v + 0.000001) * std::pow(2.0, -27));
}

TEST(LevelSourceTest, EncodedLevelsDecodeToTheirDb) {
    for (double db : {-60.0, -38.0, 0.0, 12.5, 24.0}) {
        Byte t[3];
        encodeLevel(db, t);
        EXPECT_NEAR(decodedDb(t), db, 0.01) << db;
    }
    Byte top[3];
    encodeLevel(100.0, top);  // clamped to the largest 24-bit value
    EXPECT_EQ(top[1], 0x7F);
    EXPECT_EQ(top[0], 0xFF);
}

TEST(LevelSourceTest, ReadingsMoveAndFollowMuteRoutingAndLimiter) {
    PresetRecord live = FactoryDefaults();
    live.setOutputMuteMask(0x02);      // Out2 muted
    live.output(2).setMatrix(0x0000);  // Out3 fed by nothing
    CompSettings c = live.output(0).comp();
    c.ratio = 4;
    c.threshold = 0;  // -90 dB: always above
    live.output(0).setComp(c);
    LevelSource source;
    const Bytes a = source.next(live), b = source.next(live);
    ASSERT_EQ(a.size(), kLevelPayloadSize);
    EXPECT_NE(a, b);
    const Bytes silent{0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(silent.begin(), silent.end(), a.begin() + 3 * 3));  // Out2
    EXPECT_TRUE(std::equal(silent.begin(), silent.end(), a.begin() + 3 * 4));  // Out3
    EXPECT_FALSE(std::equal(silent.begin(), silent.end(), a.begin()));         // InA
    EXPECT_EQ(a[24], 0x01);  // only Out1 has a ratio other than 1:1
}

TEST(FaultInjectorTest, CountsRepliesForDropGarbleAndClose) {
    FaultPlan plan;
    plan.silentCodes = {0x40};
    plan.dropEvery = 3;
    plan.garbleEvery = 2;
    plan.closeAfter = 3;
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
        BSTM p = good;
        const ReplyFate f = faults.decide(s.code, p);
        EXPECT_EQ(f.send, s.send);
        EXPECT_EQ(f.closeAfter, s.close);
        if (!s.send) continue;
        EXPECT_EQ(p[p.size() - 2] != kETX, s.garbled);
        EXPECT_EQ(LCmd(p, true).valid(), !s.garbled);
    }
}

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
                                    "--exit-on-stdin-eof"},
                                   error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->listenHost, "::1");
    EXPECT_EQ(o->listenPort, 0);
    EXPECT_TRUE(o->pty && o->exitOnStdinEof && o->faults.split);
    EXPECT_EQ(o->unitId, 7);
    EXPECT_EQ(o->version, "2*6 V011");
    EXPECT_EQ(o->sender, 9);
    EXPECT_EQ(o->lockPassword, "AB");
    EXPECT_EQ(o->faults.silentCodes, (std::set<std::uint8_t>{16, 64}));
    EXPECT_EQ(o->faults.dropEvery, 3);
    EXPECT_EQ(o->faults.garbleEvery, 4);
    EXPECT_EQ(o->faults.latencyMs, 25);
    EXPECT_EQ(o->faults.closeAfter, 9);
    EXPECT_EQ(o->seededSlots, (std::vector<int>{2, 17}));
    EXPECT_EQ(o->unitFile, "a.unt");
    EXPECT_EQ(o->dumpUnitFile, "b.unt");
}

TEST(SimOptionsTest, RefusesBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--id", "0"},        {"--id", "255"},       {"--slots", "0"},    {"--slots", "31"},
        {"--slots", "2,"},    {"--lock", "ABCDE"},   {"--silent", "256"}, {"--port", "65536"},
        {"--listen", "9761"}, {"--drop-every", "0"}, {"--latency", "x"},  {"--id"},
        {"--no-such-option"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseSimOptions(args, error).has_value()) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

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

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("unitsim_io_" + std::to_string(::getpid()) + ".unt"))
                                 .string();
    ASSERT_TRUE(dumpUnitFile(path, m));
    UnitMemory back;
    back.seedSlot(5);  // not in the file: gone after loading
    EXPECT_EQ(loadUnitFile(path, back), FileResult::Ok);
    std::filesystem::remove(path);
    EXPECT_EQ(back.slots, m.slots);
    EXPECT_EQ(back.eeprom[5], 0x5A);
    EXPECT_FALSE(back.stored(4));
    EXPECT_EQ(loadUnitFile(path, back), FileResult::CannotRead);
}

}  // namespace
}  // namespace orv::sim
