// Transfers against the simulator: presets on the unit, factory reset, channel copy, whole-unit
// upload and download, and a unit that fails in the middle.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "e2e/session_harness.h"
#include "protocol/commands.h"

using namespace orv;
using namespace orv::test;

// One connected unit goes through all three phases in order, and each relies on the one before:
// the factory reset can only show slot 1 being freed because the store filled it. Resetting from
// to h.sent.size() limits each phase's packet checks to its own traffic.
TEST(Presets, RecallStoreAndFactoryReset) {
    OnlineHarness h({"--slots", "5"});
    ASSERT_TRUE(h.up);
    // storeName counts slots from 0 and recallRow from 1 for U01, so index 4 and row 5 are both
    // U05. Names are 14 characters wide, padded with spaces.
    EXPECT_EQ(h.session.presetLists().storeName(4), "Sim Preset 05 ");
    EXPECT_EQ(h.session.presetLists().recallRow(5), "     U05=  Sim Preset 05 ");
    EXPECT_EQ(h.session.presetLists().storeName(0), "Default Preset");

    // Recall U05: 32 with 5, then the live chunks, and the model shows the slot.
    std::size_t from = h.sent.size();
    ASSERT_EQ(h.session.Recall(5), nullptr);
    // The read at connect was the first load, so the count reaches 2 once the recalled parameters
    // are in.
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 2; }));
    const auto recall = h.packets(code::kRecall, from);
    ASSERT_EQ(recall.size(), 1u);
    // Byte 5 of a packet is the command code and its arguments start at byte 6, here the slot
    // number counted from 1.
    EXPECT_EQ(recall[0][6], 5);
    EXPECT_EQ(h.packets(code::kReadLiveChunk, from).size(), 11u);
    EXPECT_EQ(h.session.currentPreset(), 5);
    EXPECT_EQ(h.model.live.presetName(), "Sim Preset 05 ");
    // A gain that differs from the factory value shows that the record came from the slot and not
    // from defaults.
    EXPECT_NE(h.model.gain(0), FactoryDefaults().input(0).gain());
    ASSERT_TRUE(h.levelsFlowing());

    // Store U01 as "Bass": the name padded with spaces, then 33 with 1, then the closing poll.
    from = h.sent.size();
    h.session.Store(1, "Bass");
    ASSERT_TRUE(waitFor(
        [&] { return h.session.transferStep() == TransferStep::None && !h.screen.progressOpen; }));
    ASSERT_TRUE(h.levelsFlowing());
    const auto name = h.packets(code::kPresetName, from);
    ASSERT_EQ(name.size(), 1u);
    // Bytes 6 to 19 are the 14 name characters: "Bass" and ten spaces.
    EXPECT_EQ(std::string(name[0].begin() + 6, name[0].begin() + 20), "Bass          ");
    const auto store = h.packets(code::kStore, from);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0][6], 1);
    EXPECT_EQ(h.model.live.presetName(), "Bass          ");
    EXPECT_EQ(h.session.presetLists().recallRow(1), "     U01=  Bass          ");
    EXPECT_EQ(h.model.slotUsed[0], 1);
    EXPECT_EQ(h.screen.progressPos, 2);

    // Factory reset: 35, then a whole parameter upload of the factory state.
    from = h.sent.size();
    // The wait is relative to the loads so far, so only the read that follows the reset can end
    // it.
    const int loaded = h.screen.loaded;
    ASSERT_EQ(h.session.FactoryReset(), nullptr);
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == loaded + 1; }));
    const std::vector<int> codes = h.codes(from);
    // Guards the indexing below. Level queries are not filtered out here, so none may slip in
    // between the reset and the slot table.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], code::kFactoryReset);
    EXPECT_EQ(codes[1], code::kSlotTable);
    EXPECT_EQ(h.model.live, FactoryDefaults());
    EXPECT_EQ(h.model.slotUsed[0], 0);
}

TEST(Presets, RefusedOffLine) {
    Harness h;
    // These calls return nullptr when they start and a message key when they refuse. A refusal
    // must leave no transfer step behind.
    EXPECT_STREQ(h.session.Recall(1), "SID_INFO_CON_FIRST");
    EXPECT_STREQ(h.session.FactoryReset(), "SID_INFO_CON_FIRST");
    EXPECT_STREQ(h.session.StartUnitUpload(), "SID_INFO_CON_FIRST");
    EXPECT_STREQ(h.session.StartUnitDownload(UnitFileContent{}), "SID_INFO_CON_FIRST");
    EXPECT_EQ(h.session.transferStep(), TransferStep::None);
    // Storing off line only renames the list rows.
    h.session.Store(3, "Off Line      ");
    EXPECT_EQ(h.session.presetLists().storeName(2), "Off Line      ");
    // On line, a store also puts the new name in the live record; off line the live name stays as
    // it was.
    EXPECT_EQ(h.model.live.presetName(), "Default Preset");
}

TEST(Copy, OnLineTheUnitCopiesOffLineTheModel) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    // Gives the source channel values of its own, so that finding 480 and 200 on channel 4 can
    // only come from the copy.
    sendRaw(h.session, CM_MCS_DELAY(1, 2, 480), true);
    sendRaw(h.session, CM_MCS_GAIN(1, 2, 200), true);
    std::size_t from = h.sent.size();
    h.session.CopyChannel(2, 4, true);
    ASSERT_TRUE(waitFor([&] { return h.screen.loaded == 2; }));
    const auto copy = h.packets(code::kCopyChannel, from);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0][6], 2);
    EXPECT_EQ(copy[0][7], 4);
    EXPECT_EQ(h.model.delay(4), 480);
    EXPECT_EQ(h.model.gain(4), 200);
    // Channels 0 and 1 are inputs, so channel 4 is Out3. It keeps its own name: a copy takes the
    // settings but not the name.
    EXPECT_EQ(h.model.channelName(4), "Out3");

    // With no unit there is nothing to wait for: the model is changed within the call and the
    // screen is told once.
    Harness off;
    off.model.setDelay(2, 96);
    off.session.CopyChannel(2, 4, true);
    EXPECT_EQ(off.model.delay(4), 96);
    EXPECT_EQ(off.screen.modelReplaced, 1);
    // Copying a channel onto itself does nothing, so the count of replacements stays at 1.
    off.session.CopyChannel(3, 3, true);
    EXPECT_EQ(off.screen.modelReplaced, 1);
}

TEST(UnitTransfer, UploadTwoSlotsThenDownloadIntoAnotherUnit) {
    QTemporaryDir dir;
    OnlineHarness h({"--slots", "2,17"});
    ASSERT_TRUE(h.up);
    // The path is given without an extension; the upload adds .unt, as the check on the written
    // path shows.
    h.screen.unitFilePath = dir.filePath("backup").toStdString();
    const PresetRecord liveBefore = h.model.live;
    std::size_t from = h.sent.size();
    ASSERT_EQ(h.session.StartUnitUpload(), nullptr);
    EXPECT_EQ(h.screen.progressKey, "SID_UPLOAD_PRESET");
    // One progress step per stored slot, not per chunk.
    EXPECT_EQ(h.screen.progressMax, 2);
    ASSERT_TRUE(waitFor([&] { return !h.screen.written.empty(); }));
    EXPECT_EQ(h.screen.written[0].first, dir.filePath("backup.unt").toStdString());
    EXPECT_TRUE(h.screen.written[0].second);
    EXPECT_EQ(h.model.live, liveBefore);  // a whole-unit upload leaves the live record alone

    // An EEPROM read, then a select and eleven chunk reads for each of the two slots, then a poll:
    // 1 + 2 * 12 + 1 = 26 commands.
    std::vector<int> expected{code::kReadEeprom, code::kSelectSlot};
    expected.insert(expected.end(), 11, code::kReadSlotChunk);
    expected.push_back(code::kSelectSlot);
    expected.insert(expected.end(), 11, code::kReadSlotChunk);
    expected.push_back(code::kPoll);
    std::vector<int> codes = h.codes(from);
    // Level queries run alongside the transfer at no fixed place, so they are dropped before the
    // order is compared.
    codes.erase(std::remove(codes.begin(), codes.end(), int(code::kLevel)), codes.end());
    EXPECT_EQ(codes, expected);
    const auto selects = h.packets(code::kSelectSlot, from);
    EXPECT_EQ(selects[0][6], 2);
    EXPECT_EQ(selects[1][6], 17);

    Bytes file;
    ASSERT_TRUE(readWholeFile(dir.filePath("backup.unt").toStdString(), file));
    ASSERT_EQ(file.size(), kUnitFileSize);
    // Slot images repeat every 532 bytes, so U02 lies one image on: byte 566 holds its number and
    // byte 567 holds 0xFF. For U17 the same byte is 35 + 532 * 16 = 8547. U01 has nothing stored
    // and holds 0x64 there.
    EXPECT_EQ(file[34 + 532], 2);
    EXPECT_EQ(file[35 + 532], 0xFF);
    EXPECT_EQ(file[35 + 532 * 16], 0xFF);
    EXPECT_EQ(file[35], 0x64);
    // The download below is fed from the file just written, so the test covers the whole round
    // trip from one unit to another.
    UnitFileContent content;
    ASSERT_EQ(parseUnitFile(file, content), FileResult::Ok);

    // Download into a fresh unit: reset, header, eleven chunks per stored slot, restart.
    OnlineHarness fresh;
    ASSERT_TRUE(fresh.up);
    from = fresh.sent.size();
    ASSERT_EQ(fresh.session.StartUnitDownload(content), nullptr);
    EXPECT_EQ(fresh.screen.progressMax, 2);
    EXPECT_FALSE(fresh.screen.mainEnabled);
    // The last command restarts the unit, which ends the link, so a missing link is the sign that
    // the download is through.
    ASSERT_TRUE(waitFor([&] { return fresh.session.link() == nullptr; }));
    EXPECT_TRUE(fresh.screen.mainEnabled);
    codes = fresh.codes(from);
    codes.erase(std::remove(codes.begin(), codes.end(), int(code::kLevel)), codes.end());
    expected = {code::kFactoryReset, code::kWriteEeprom};
    expected.insert(expected.end(), 22, code::kDownload);
    expected.push_back(code::kMcuReset);
    EXPECT_EQ(codes, expected);
    const auto chunks = fresh.packets(code::kDownload, from);
    std::size_t bytes = 0;
    ASSERT_EQ(chunks.size(), 22u);
    // Chunks 0 to 10 belong to U02 and 11 to 21 to U17. Byte 6 is the chunk number and byte 7 the
    // preset index counted from 0, unlike the slot number from 1 that the upload selects with.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(chunks[std::size_t(i)][6], i);
        EXPECT_EQ(chunks[std::size_t(i)][7], 1);        // preset index of U02
        EXPECT_EQ(chunks[std::size_t(i + 11)][7], 16);  // U17
        bytes += chunks[std::size_t(i)].size() - 11;
    }
    // Each packet has 11 bytes besides its record data. Ten chunks carry 50 bytes and the last one
    // 19, which makes 519 for a slot.
    EXPECT_EQ(bytes, 10u * 50 + 19);
    const auto header = fresh.packets(code::kWriteEeprom, from);
    EXPECT_EQ(header[0][6], 1);   // address 1
    EXPECT_EQ(header[0][8], 17);  // 17 bytes
}

TEST(UnitTransfer, DownloadOfAnAllFillerFileOnlyResetsAndRestarts) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    // A new model has no stored slots, so the file built from it yields no chunks to send, yet the
    // reset, header and restart still go out.
    LUnitControl empty;
    UnitFileContent content;
    ASSERT_EQ(parseUnitFile(buildUnitFile(empty), content), FileResult::Ok);
    const std::size_t from = h.sent.size();
    ASSERT_EQ(h.session.StartUnitDownload(content), nullptr);
    ASSERT_TRUE(waitFor([&] { return h.session.link() == nullptr; }));
    std::vector<int> codes = h.codes(from);
    codes.erase(std::remove(codes.begin(), codes.end(), int(code::kLevel)), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{code::kFactoryReset, code::kWriteEeprom, code::kMcuReset}));
    EXPECT_FALSE(h.session.online());
}

// Back up first: the download starts only once the unit is safe in a file; a backup that is
// cancelled or cannot be saved leaves the unit untouched and says so.
TEST(UnitTransfer, BackUpFirstDownloadsOnlyOnceTheBackupIsSaved) {
    QTemporaryDir dir;
    LUnitControl empty;
    UnitFileContent content;
    ASSERT_EQ(parseUnitFile(buildUnitFile(empty), content), FileResult::Ok);
    // One row per outcome of the backup: saved, dialog cancelled, and a folder that does not
    // exist. infos lists the expected messages in order.
    const struct {
        std::string savePath;  // empty: the file dialog cancelled
        bool saved;
        std::vector<std::string> infos;
    } cases[] = {
        {dir.filePath("before").toStdString(), true, {}},
        {"", false, {"SID_INFO_DOWNLOAD_NOT_STARTED"}},
        {dir.filePath("no/such/folder/before").toStdString(),
         false,
         {"SID_INFO_ERROR_SAVE", "SID_INFO_DOWNLOAD_NOT_STARTED"}},
    };
    for (const auto& c : cases) {
        // Each case needs its own unit and session, since a download that goes through ends with
        // the link gone.
        OnlineHarness h({"--slots", "2"});
        ASSERT_TRUE(h.up);
        h.screen.unitFilePath = c.savePath;
        const std::size_t from = h.sent.size();
        // Returns nullptr in all three cases: the backup itself can start, and whether it could be
        // saved is known only later.
        ASSERT_EQ(h.session.StartBackupThenDownload(content), nullptr);
        if (c.saved) {
            ASSERT_TRUE(waitFor([&] { return h.session.link() == nullptr; })) << c.savePath;
            ASSERT_EQ(h.screen.written.size(), 1u);
            EXPECT_TRUE(h.screen.written[0].second);
        } else {
            ASSERT_TRUE(waitFor([&] { return !h.screen.infos.empty(); })) << c.savePath;
            EXPECT_TRUE(h.session.online());
        }
        EXPECT_EQ(h.screen.infos, c.infos) << c.savePath;
        const std::vector<int> codes = h.codes(from);
        // The factory reset is the first command of a download, so counting it tells whether the
        // download began.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(code::kFactoryReset)), c.saved ? 1 : 0)
            << c.savePath;
        // A later plain upload does not carry the download along.
        if (!c.saved) {
            // This path can be written, so the upload succeeds and would set off a download still
            // left pending.
            h.screen.unitFilePath = dir.filePath("later").toStdString();
            ASSERT_EQ(h.session.StartUnitUpload(), nullptr);
            // Looks at the newest write, so an earlier failed one in the list cannot end the wait.
            ASSERT_TRUE(waitFor(
                [&] { return !h.screen.written.empty() && h.screen.written.back().second; }));
            const std::vector<int> after = h.codes(from);
            EXPECT_EQ(std::count(after.begin(), after.end(), int(code::kFactoryReset)), 0);
        }
    }
}

TEST(UnitTransfer, RefusedWithoutStoredPresets) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    EXPECT_STREQ(h.session.StartUnitUpload(), "SID_INFO_NO_SAVE_EXIST");
}

TEST(Faults, ConnectionClosedMidUploadLeavesTheModelAndGoesOffLine) {
    SimProcess sim;
    // 5 handshake replies, 30 names, then the connection closes after three live chunks.
    ASSERT_TRUE(sim.start({"--close-after", "38"}));
    Harness h;
    LinkTimings t = h.session.linkTimings();
    t.replyTimeoutMs = 300;
    h.session.SetLinkTimings(t);
    // An unsaved edit, so that a live record overwritten by chunks of the broken read would not
    // compare equal to before.
    h.model.setGain(2, 123);
    const PresetRecord before = h.model.live;
    // Not scanning; the close is noticed at once, so there is no moment to wait for on line.
    h.session.ConnectNet("127.0.0.1", sim.tcpPort());
    ASSERT_TRUE(waitFor([&] { return h.screen.showLinkBroken > 0; }, 15000));
    EXPECT_EQ(h.screen.scanResults, std::vector<bool>{true});  // the unit had answered
    EXPECT_EQ(h.session.lastLinkEvent(), linkevent::kConnectionLost);
    EXPECT_FALSE(h.session.online());
    EXPECT_EQ(h.session.link(), nullptr);
    EXPECT_FALSE(h.screen.progressOpen);
    EXPECT_EQ(h.model.live, before);
}

TEST(Faults, GarbledAndSplitRepliesDoNotDerailTheConnect) {
    for (const QStringList& args : {QStringList{"--split"}, QStringList{"--garble", "9"}}) {
        SimProcess sim;
        ASSERT_TRUE(sim.start(args));
        Harness h;
        // Not scanning: a garbled reply is then only ignored, and the re-send brings it again.
        h.session.ConnectNet("127.0.0.1", sim.tcpPort());
        // Lost replies are recovered by sending again, which takes time, hence the long limit.
        ASSERT_TRUE(waitFor([&] { return h.screen.loaded > 0; }, 60000))
            << args.join(' ').toStdString();
        EXPECT_EQ(h.model.live, FactoryDefaults());
    }
}

TEST(PresetFile, SentWholeTheProgressWaitsForEveryAnswer) {
    OnlineHarness h;
    ASSERT_TRUE(h.up);
    PresetRecord rec = FactoryDefaults();
    rec.output(1).setGain(200);
    rec.output(5).setBand(6, {100, 250, 40, 2});
    const Bytes file = buildPresetFile(rec);
    const Byte* body = nullptr;
    ASSERT_EQ(checkPresetFile(file, &body), FileResult::Ok);

    // The hook below captures these by reference and counts at the moment the progress closes, so
    // answers that come later are not included.
    std::size_t writes = 0, replies = 0, lastPeqWrite = 0;
    const std::size_t from = h.lines.size();
    h.screen.onProgressClose = [&] {
        for (std::size_t i = from; i < h.lines.size(); ++i) {
            const QStringList parts = h.lines[i].split(' ', Qt::SkipEmptyParts);
            // Field 1 of a logged line is the direction and packet bytes start at field 2, so
            // field 7 is byte 5, the command code. ++writes counts every write and is never zero,
            // so it does not cut the condition short; lastPeqWrite becomes the ordinal of the last
            // matching write.
            if (parts.size() > 7 && parts[1] == "W" && ++writes && parts[7] == "33")
                lastPeqWrite = writes;
            if (parts.size() > 1 && parts[1] == "R") ++replies;
        }
    };
    // A level query already on its way must not end the wait.
    sendRaw(h.session, CM_MCS_CMD(1, code::kLevel), false);
    h.session.SendPresetFile(body);
    EXPECT_TRUE(h.screen.progressOpen);
    ASSERT_TRUE(waitFor([&] { return !h.screen.progressOpen; }));
    // Without this, a log with no matching write would leave 0 here and the next check would pass
    // on a single reply.
    EXPECT_GT(lastPeqWrite, 0u);
    // If the last such write were number 60, at least 61 replies must have arrived before the
    // progress closed.
    EXPECT_GT(replies, lastPeqWrite);  // every file command answered, then a level report
    // output(1) is channel 3, after the two inputs.
    EXPECT_EQ(h.model.gain(3), 200);
    // The file body starts at record byte 2, so bytes 2 to 519 are compared and the rest of the
    // record is left out.
    EXPECT_TRUE(
        std::equal(rec.bytes.begin() + 2, rec.bytes.begin() + 520, h.model.live.bytes.begin() + 2));
}
