// The simulated unit answering requests directly, without a transport.

#include "unit-sim/unit_core.h"

#include <gtest/gtest.h>

#include "protocol/commands.h"
#include "unit-sim/reply_frame.h"

namespace orv::sim {
namespace {

constexpr Byte kUnit = 1;

// Takes the payload bytes as they are, without a CM_MCS_ builder, so that a case can hold one that
// is too short or out of range.
LCmd request(std::uint8_t c, Bytes payload = {}) {
    LCmd r(kUnit, c);
    r.payload = std::move(payload);
    return r;
}

struct Case {
    const char* name;
    LCmd request;
    std::uint8_t replyCode;
    Bytes replyPrefix;      // the reply payload starts with these bytes
    std::size_t replySize;  // and has this many bytes
};

class UnitCoreTest : public ::testing::Test {
  protected:
    // Slot 2 is counted from 1 here and is slots[1] in memory. It gives the table, name and chunk
    // tests something stored to read.
    UnitCoreTest() { core.memory().seedSlot(2); }
    // A missing reply is recorded without ending the test, because a fatal check needs a function
    // that returns void. An empty LCmd comes back instead, so the caller's own checks still have a
    // record to look at.
    LCmd ask(const LCmd& req) {
        const auto r = core.handle(req);
        EXPECT_TRUE(r.has_value()) << "no reply to code " << int(req.code);
        return r.value_or(LCmd());
    }
    UnitCore core;
};

TEST_F(UnitCoreTest, AnswersEveryQueryWithTheNamedReply) {
    // Chunks hold 50 bytes, so chunk 10 starts at 500 and brings the last 30 of 530, which makes
    // 31 with the index byte. EEPROM addresses come low byte first: {250, 0} is 250 and leaves 6
    // of 256 bytes, while {0, 1} is 256, already past the end. The last download carries 31 bytes
    // for offset 500, one more than fits.
    const Case cases[] = {
        {"identify", request(code::kIdentify), code::kIdentify, {}, 0},
        {"version",
         request(code::kVersion),
         code::kVersion,
         {'2', '*', '6', ' ', 'V', '0', '1', '0'},
         8},
        {"work mode",
         request(code::kWorkModeQuery),
         code::kWorkModeQuery,
         {0, 0, 0, 0, kUnit, 0},
         6},
        {"slot table", request(code::kSlotTable), code::kSlotTable, {0x00, 0xFF, 0x00}, 30},
        {"current preset", request(code::kCurrentPreset), code::kCurrentPreset, {0}, 1},
        {"name of slot 2",
         request(code::kReadName, {1}),
         code::kReadName,
         {1, 'S', 'i', 'm', ' ', 'P', 'r', 'e', 's', 'e', 't', ' ', '0', '2', ' '},
         15},
        {"live chunk 0",
         request(code::kReadLiveChunk, {0}),
         code::kLiveChunkReply,
         {0, 0, 0, 'D', 'e', 'f'},
         51},
        {"live chunk 10 is the last 30 bytes",
         request(code::kReadLiveChunk, {10}),
         code::kLiveChunkReply,
         {10},
         31},
        {"slot chunk of slot 1",
         request(code::kReadSlotChunk, {0}),
         code::kReadSlotChunk,
         {0, 0},
         51},
        {"eeprom",
         request(code::kReadEeprom, {0, 0, 18}),
         code::kReadEeprom,
         {0x01, 'O', 'R', 'V'},
         18},
        {"eeprom read cut at its end",
         request(code::kReadEeprom, {250, 0, 18}),
         code::kReadEeprom,
         {},
         6},
        {"level", request(code::kLevel), code::kLevel, {}, 25},
        {"poll", request(code::kPoll), code::kAck, {code::kPoll}, 1},
        {"select slot", request(code::kSelectSlot, {2}), code::kAck, {code::kSelectSlot}, 1},
        {"password to an unlocked unit",
         request(code::kPassSubmit, {0, 'A', 'B', 'C', 'D'}),
         code::kPassSubmit,
         {0, 1},
         2},
        {"parameter", request(code::kGain, {2, 0x10, 0x01}), code::kAck, {code::kGain}, 1},
        {"unknown code", request(0x7E), code::kAck, {0x7E}, 1},
        // Outside input the unit does not have: a plain acknowledge, nothing read or changed.
        {"name index 30", request(code::kReadName, {30}), code::kAck, {code::kReadName}, 1},
        {"chunk 11", request(code::kReadLiveChunk, {11}), code::kAck, {code::kReadLiveChunk}, 1},
        {"chunk without index",
         request(code::kReadSlotChunk),
         code::kAck,
         {code::kReadSlotChunk},
         1},
        {"eeprom past its end",
         request(code::kReadEeprom, {0, 1, 4}),
         code::kAck,
         {code::kReadEeprom},
         1},
        {"download slot 30",
         request(code::kDownload, {0, 30, 0xFF}),
         code::kAck,
         {code::kDownload},
         1},
        {"download past the image",
         request(code::kDownload,
                 {10, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}),
         code::kAck,
         {code::kDownload},
         1},
    };
    // One core serves the whole table in order. The slot chunk is read before the case that
    // selects slot 2, so it still comes from slot 1, which is empty and starts with 0 instead of
    // 0xFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LCmd r = ask(c.request);
        EXPECT_EQ(r.code, c.replyCode);
        // This check has to be fatal: std::equal reads as many payload bytes as the prefix has and
        // would run past the end of a shorter reply.
        ASSERT_EQ(r.payload.size(), c.replySize);
        EXPECT_TRUE(std::equal(c.replyPrefix.begin(), c.replyPrefix.end(), r.payload.begin()));
    }
}

// Calls handle() directly, because ask() counts a missing reply as a failure.
TEST_F(UnitCoreTest, ResetAndReleaseAreNotAnswered) {
    EXPECT_FALSE(core.handle(request(code::kMcuReset)).has_value());
    EXPECT_FALSE(core.handle(request(code::kRelease)).has_value());
}

// Commands number the channels 0 to 7: 0 and 1 are the inputs, 2 to 7 are output(0) to output(5).
// Gain for channel 3 therefore lands in output(1). Comparing the whole record at the end also
// catches a change that strayed elsewhere.
TEST_F(UnitCoreTest, ParameterCommandsChangeOnlyTheNamedChannel) {
    ask(CM_MCS_GAIN(kUnit, 3, 300));
    ask(CM_MCS_MUTE(kUnit, 0, 1));
    ask(CM_MCS_PEQ(kUnit, 7, 6, PeqBand{130, 250, 40, 2}, true));
    ask(CM_MCS_GATE(kUnit, 1, GateSettings{1, 20, 30, 100}));
    ask(CM_MCS_COMP(kUnit, 2, CompSettings{3, 4, 5, 600, 170}));
    ask(CM_MCS_HIGH_PASS(kUnit, 4, 90, 8));
    ask(CM_MCS_CHANNEL_NAME(kUnit, 5, "Sub"));
    ask(CM_MCS_MATRIX(kUnit, 4, 0x0103));  // low byte only; the word's high byte stays
    ask(CM_MCS_DELAYUNIT(kUnit, 2));
    ask(CM_MCS_WORK_MODE(kUnit, 3, 17));
    ask(CM_MCS_CMD(kUnit, code::kLinkMask, 2, 0x05));
    ask(CM_MCS_CMD(kUnit, code::kEqBypass, 6, 1));

    LUnitControl expected;
    PresetRecord& e = expected.live;
    e.output(1).setGain(300);
    e.setInputMuteMask(1);
    e.output(5).setBand(6, PeqBand{130, 250, 40, 2});
    // The true at the end of the PEQ command sets the bypass bit of band 6: 1 << 6 is 0x40.
    e.setBandBypassMask(5, 0x40);
    e.input(1).setGate(GateSettings{1, 20, 30, 100});
    e.output(0).setComp(CompSettings{3, 4, 5, 600, 170});
    // Only 90 and 8 come from the command; 300 and 0 are what the crossover held before.
    e.output(2).setCrossover({90, 300, 8, 0});
    e.output(3).setName("Sub");
    e.output(2).setMatrix(0x0003);  // Out3's default 0x0004 takes the low byte 0x03
    e.setDelayUnit(2);
    // One work mode command fills two fields: its 3 becomes the tone mode and its 17 the tone
    // frequency.
    e.setTestToneMode(3);
    e.setTestToneFreq(17);
    e.output(0).setLinkMask(0x05);
    // Channel 6 is output(4), and bit 4 of the mask is 0x10.
    e.setEqBypassMask(0x10);
    EXPECT_EQ(core.memory().live, e);
}

// The unit applies a linked setting to the whole group, as the editor's model does; routing and
// names stay with the channel named.
TEST_F(UnitCoreTest, LinkedSettingsReachTheWholeGroup) {
    // Mask bits count outputs from 0, so 0x03 joins Out1 and Out2. The leader holds the mask, and
    // the follower's own is set to 0.
    ask(CM_MCS_CMD(kUnit, code::kLinkMask, 2, 0x03));  // Out1 leads Out2
    ask(CM_MCS_CMD(kUnit, code::kLinkMask, 3, 0x00));
    ask(CM_MCS_GAIN(kUnit, 2, 300));
    ask(CM_MCS_PEQ(kUnit, 3, 1, PeqBand{100, 120, 30, 1}, false));  // from the follower
    ask(CM_MCS_MATRIX(kUnit, 2, 0x03));
    const PresetRecord& live = core.memory().live;
    EXPECT_EQ(live.output(0).gain(), 300);
    EXPECT_EQ(live.output(1).gain(), 300);
    EXPECT_EQ(live.output(2).gain(), FactoryDefaults().output(2).gain());
    EXPECT_EQ(live.output(0).band(1), (PeqBand{100, 120, 30, 1}));
    EXPECT_EQ(live.output(1).band(1), (PeqBand{100, 120, 30, 1}));
    EXPECT_EQ(live.output(0).matrix() & 0xFF, 0x03);
    EXPECT_EQ(live.output(1).matrix(), FactoryDefaults().output(1).matrix());
}

// These commands still get a reply, which ask() checks, so only the record shows the refusal. Gain
// ends at channel 7, the gate belongs to inputs 0 and 1, the compressor to the outputs, and an
// output's last band is 6.
TEST_F(UnitCoreTest, ParameterCommandsForChannelsTheyDoNotTakeChangeNothing) {
    const PresetRecord before = core.memory().live;
    ask(CM_MCS_GAIN(kUnit, 8, 100));
    ask(CM_MCS_GATE(kUnit, 2, GateSettings{}));
    ask(CM_MCS_COMP(kUnit, 1, CompSettings{}));
    ask(CM_MCS_PEQ(kUnit, 2, 7, PeqBand{}, false));
    ask(request(code::kGain, {2}));  // too short
    EXPECT_EQ(core.memory().live, before);
}

// Store and recall count slots from 1, with 0 for the factory preset, so slot 5 is index 4 in
// memory. Names are filled up with spaces to 14 characters.
TEST_F(UnitCoreTest, StoreThenRecallBringsTheSlotBack) {
    ask(CM_MCS_GAIN(kUnit, 0, 111));
    ask(CM_MCS_PRESETNAME(kUnit, "Bass"));
    ask(CM_MCS_CMD(kUnit, code::kStore, 5));
    EXPECT_TRUE(core.memory().stored(4));
    EXPECT_EQ(core.memory().slotName(4), "Bass          ");
    EXPECT_EQ(core.memory().currentPreset, 5);

    // Overwrites the live record, so the gain of 111 checked below has to come back from slot 5.
    ask(CM_MCS_CMD(kUnit, code::kRecall, 0));  // factory
    EXPECT_EQ(core.memory().live, FactoryDefaults());
    EXPECT_EQ(core.memory().currentPreset, 0);

    ask(CM_MCS_CMD(kUnit, code::kRecall, 5));
    EXPECT_EQ(core.memory().live.input(0).gain(), 111);
    EXPECT_EQ(core.memory().live.word(0), 0);  // the live record's reserved word stays 0
    EXPECT_EQ(core.memory().currentPreset, 5);

    ask(CM_MCS_CMD(kUnit, code::kRecall, 9));  // empty: nothing changes
    EXPECT_EQ(core.memory().currentPreset, 5);
    // There are 30 slots, so 31 lies just past the last one.
    ask(CM_MCS_CMD(kUnit, code::kRecall, 31));
    EXPECT_EQ(core.memory().currentPreset, 5);
}

// The chunk command names no slot; it reads the one selected before. Without the index byte that
// leads each reply, the data adds up to 10 * 50 + 30 = 530 bytes.
TEST_F(UnitCoreTest, SelectedSlotIsReadInChunks) {
    ask(CM_MCS_CMD(kUnit, code::kSelectSlot, 2));
    Bytes image;
    for (Byte c = 0; c < kChunkCount; ++c) {
        const LCmd r = ask(CM_MCS_CMD(kUnit, code::kReadSlotChunk, c));
        ASSERT_EQ(r.payload[0], c);
        image.insert(image.end(), r.payload.begin() + 1, r.payload.end());
    }
    ASSERT_EQ(image.size(), std::size_t(kImageSize));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), core.memory().slots[1].begin()));
    EXPECT_EQ(image[0], 0xFF);
}

// Unlike store and select, a download counts slots from 0, so 20 is slots[20]. The chunks carry 10
// * 50 + 19 = 519 bytes, which is why the comparison stops there and leaves out the last 11 bytes
// of the image.
TEST_F(UnitCoreTest, DownloadWritesChunksIntoTheSlotAndAnswersWithTheChunk) {
    Image source = core.memory().slots[1];
    source[PresetRecord::kPresetName] = 'X';
    for (Byte c = 0; c < kChunkCount; ++c) {
        const std::size_t count = c < 10 ? 50 : 19;
        const LCmd r = ask(CM_MCS_DOWNLOAD(kUnit, c, 20, source.data() + 50 * c, count));
        EXPECT_EQ(r.code, code::kDownload);
        EXPECT_EQ(r.payload, Bytes{c});
    }
    EXPECT_TRUE(core.memory().stored(20));
    EXPECT_TRUE(std::equal(source.begin(), source.begin() + 519, core.memory().slots[20].begin()));
}

TEST_F(UnitCoreTest, FactoryResetEmptiesTheSlotsAndKeepsTheInformationBlock) {
    // Edits the live record first, so that the reset has something to undo.
    ask(CM_MCS_GAIN(kUnit, 2, 10));
    const Byte info0 = core.memory().eeprom[0];
    ask(CM_MCS_CMD(kUnit, code::kFactoryReset));
    EXPECT_EQ(core.memory().live, FactoryDefaults());
    EXPECT_FALSE(core.memory().stored(1));
    EXPECT_EQ(core.memory().eeprom[0], info0);
}

TEST_F(UnitCoreTest, EepromWriteAtAddressOne) {
    const Byte data[17] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7};
    ask(CM_MCS_WRITE_EEPROM(kUnit, 1, data, 17));
    EXPECT_TRUE(std::equal(data, data + 17, core.memory().eeprom.begin() + 1));
    ask(CM_MCS_WRITE_EEPROM(kUnit, 250, data, 17));  // would run past the end: refused
    // 250 + 17 is 267, more than 256. A read there is cut to 6 bytes, but the write is dropped
    // whole: data[0] is 9, and the byte at 250 is still 0.
    EXPECT_EQ(core.memory().eeprom[250], 0);
}

// Out1 is copied to Out2, and mask 0x06, bits 1 and 2, carries the copy on to Out3. The
// destination keeps its own name.
TEST_F(UnitCoreTest, CopyFollowsTheDestinationsLinkGroup) {
    ask(CM_MCS_GAIN(kUnit, 2, 77));
    ask(CM_MCS_CMD(kUnit, code::kLinkMask, 3, 0x06));  // Out2 leads Out3
    ask(CM_MCS_CMD(kUnit, code::kLinkMask, 4, 0x00));
    ask(CM_MCS_CMD(kUnit, code::kCopyChannel, 2, 3));
    EXPECT_EQ(core.memory().live.output(1).gain(), 77);
    EXPECT_EQ(core.memory().live.output(2).gain(), 77);
    EXPECT_EQ(core.memory().live.output(1).name(), "Out2");
}

// Byte 5 of the work mode reply is 1 while the unit is locked. A refused edit gets the same plain
// acknowledge as an accepted one, so only the unchanged record gives it away.
TEST_F(UnitCoreTest, LockRefusesEditsUntilTheRightPassword) {
    EXPECT_EQ(ask(CM_MCS_SET_LOCK(kUnit, "AB12")).code, code::kSetLock);
    EXPECT_EQ(ask(request(code::kWorkModeQuery)).payload[5], 1);
    const PresetRecord before = core.memory().live;
    EXPECT_EQ(ask(CM_MCS_GAIN(kUnit, 0, 5)).code, code::kAck);
    EXPECT_EQ(core.memory().live, before);

    EXPECT_EQ(ask(CM_MCS_PASS_SUBMIT(kUnit, 0, "AB13")).payload, (Bytes{0, 0}));
    // The reply repeats the first argument, then says 1 for an open unit or 0 for a locked one.
    // With 1 as first argument even the right password does not open it.
    EXPECT_EQ(ask(CM_MCS_PASS_SUBMIT(kUnit, 1, "AB12")).payload, (Bytes{1, 0}));
    EXPECT_TRUE(core.memory().locked);
    EXPECT_EQ(ask(CM_MCS_PASS_SUBMIT(kUnit, 0, "AB12")).payload, (Bytes{0, 1}));
    EXPECT_EQ(ask(request(code::kWorkModeQuery)).payload[5], 0);
    ask(CM_MCS_GAIN(kUnit, 0, 5));
    EXPECT_EQ(core.memory().live.input(0).gain(), 5);
}

TEST_F(UnitCoreTest, RespondIgnoresOtherUnitsAndBrokenFrames) {
    EXPECT_FALSE(core.respond(CM_MCS_CMD(2, code::kIdentify).ToBytes(1)).has_value());
    BSTM broken = CM_MCS_CMD(kUnit, code::kIdentify).ToBytes(1);
    // Changes the byte before the checksum and leaves the checksum as it was.
    broken[broken.size() - 2] = 0x04;
    EXPECT_FALSE(core.respond(broken).has_value());

    const auto r = core.respond(CM_MCS_CMD(kUnit, code::kIdentify).ToBytes(1));
    ASSERT_TRUE(r.has_value());
    // After 10 02 come the unit, 00 and the length 1, which counts the code alone. The code 0x10
    // is sent twice, since that value also opens a frame, yet counts once in the length. 03 ends
    // the frame, and the XOR of the eight bytes so far is 0x11.
    EXPECT_EQ(*r, (BSTM{0x10, 0x02, kUnit, 0x00, 0x01, 0x10, 0x10, 0x03, 0x11}));
}

TEST(ReplyFrameTest, SenderIsWrittenAndTheChecksumStillCoversEveryByte) {
    // The record names unit 0, so the 0x2A found below can only come from the sender argument.
    LCmd r(0, code::kCurrentPreset);
    r.payload = {7};
    const BSTM b = frameReply(r, 0x2A);
    EXPECT_EQ(b[kSenderOffset], 0x2A);
    Byte sum = 0;
    // Stops one byte short of the end, because the last byte is the checksum itself.
    for (std::size_t i = 0; i + 1 < b.size(); ++i) sum ^= b[i];
    EXPECT_EQ(b.back(), sum);
    const LCmd parsed(b, true);
    EXPECT_EQ(parsed.unitId, 0x2A);
    EXPECT_EQ(parsed.payload, Bytes{7});
}

}  // namespace
}  // namespace orv::sim
