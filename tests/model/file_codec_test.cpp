/*
 * Builds preset and unit files in memory, checks their bytes at fixed offsets and reads them back.
 * A preset file is a 16-byte signature, record bytes 2 to 519 and CR LF; a unit file is a
 * signature, 18 bytes of unit information and 30 records of 532 bytes, line ends included. Reading
 * a preset takes three steps in order: load the bytes, check size and signature to get the body,
 * then apply the body to the live record. The remaining tests cover the forming of file names and
 * reads that must fail.
 */
#include "model/file_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace orv;
namespace fs = std::filesystem;

namespace {
// A directory for one test, named after it and removed with its contents at the end of the scope.
// It has to be created inside a running test, because current_test_info() is null elsewhere.
struct TempDir {
    fs::path path =
        fs::temp_directory_path() /
        ("orvanta-codec-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};
}  // namespace

TEST(PresetFile, FactoryDefaultsBytes) {
    const Bytes f = buildPresetFile(FactoryDefaults());
    // 16 signature bytes, 518 record bytes and CR LF: 16 + 518 + 2 = 536.
    ASSERT_EQ(f.size(), 536u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 16), "****2*6V010*****");
    EXPECT_EQ(std::string(f.begin() + 16, f.begin() + 30), "Default Preset");
    EXPECT_EQ(f[46], 0x18);
    EXPECT_EQ(f[47], 0x01);
    EXPECT_EQ(f[534], 0x0D);
    EXPECT_EQ(f[535], 0x0A);
}

TEST(PresetFile, RefusesWrongSizeAndEverySignatureByte) {
    const Bytes good = buildPresetFile(FactoryDefaults());
    const Byte* body = nullptr;
    EXPECT_EQ(checkPresetFile(good, &body), FileResult::Ok);
    // The body is a pointer into the file's own bytes, not a copy, so the buffer must outlive it.
    EXPECT_EQ(body, good.data() + 16);
    Bytes shorter(good.begin(), good.end() - 1), longer = good;
    longer.push_back(0);
    EXPECT_EQ(checkPresetFile(shorter, nullptr), FileResult::WrongSize);
    EXPECT_EQ(checkPresetFile(longer, nullptr), FileResult::WrongSize);
    for (int i = 0; i < 16; ++i) {
        Bytes bad = good;
        // Flipping a bit changes the byte whatever its value, so every position is really tested.
        bad[std::size_t(i)] ^= 0x20;
        EXPECT_EQ(checkPresetFile(bad, nullptr), FileResult::WrongSignature) << "byte " << i;
    }
}

// Opening a preset replaces only what the file holds. After the save, both stored and unstored
// fields are changed, to tell the two apart.
TEST(PresetFile, SaveModifyOpenRestoresStoredFieldsAndKeepsTheOthers) {
    TempDir dir;
    LUnitControl u;
    u.setGain(3, 123);
    u.setBandBypass(5, 2, true);
    u.live.setInputMuteMask(2);
    const PresetRecord saved = u.live;
    const std::string path = dir.file("show.prs");
    {
        const Bytes bytes = buildPresetFile(u.live);
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before it is read back.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    u.setGain(3, 5);
    u.setBandBypass(5, 2, false);
    u.live.setDelayUnit(2);
    u.live.setTestToneMode(3);
    u.live.setTestToneFreq(17);
    u.live.setEqBypassMask(0x21);

    Bytes file;
    ASSERT_TRUE(readWholeFile(path, file));
    const Byte* body = nullptr;
    ASSERT_EQ(checkPresetFile(file, &body), FileResult::Ok);
    applyPresetBody(body, u.live);
    EXPECT_EQ(u.gain(3), 123);
    EXPECT_TRUE(u.bandBypassed(5, 2));
    // Record bytes 2 to 519 are back as saved. The four fields checked next lie outside them and
    // keep what was set after the save.
    EXPECT_TRUE(
        std::equal(saved.bytes.begin() + 2, saved.bytes.begin() + 520, u.live.bytes.begin() + 2));
    EXPECT_EQ(u.live.delayUnit(), 2);
    EXPECT_EQ(u.live.testToneMode(), 3);
    EXPECT_EQ(u.live.testToneFreq(), 17);
    EXPECT_EQ(u.live.eqBypassMask(), 0x21);
}

TEST(UnitFile, LayoutWithFirstAndLastSlotUsed) {
    LUnitControl u;
    // Rising values would show a shifted or reordered header.
    for (int i = 0; i < 18; ++i) u.unitInfo[std::size_t(i)] = Byte(0xA0 + i);
    for (int i : {0, 29}) {
        u.slotUsed[std::size_t(i)] = 1;
        u.slots[std::size_t(i)].number = Byte(i + 1);
        u.slots[std::size_t(i)].image.fill(0x11);
        u.slots[std::size_t(i)].image[0] = 0xFF;
    }
    const Bytes f = buildUnitFile(u);
    ASSERT_EQ(f.size(), 15994u);
    EXPECT_EQ(f[16], 0xA0);
    EXPECT_EQ(f[34], 1);
    EXPECT_EQ(f[35], 0xFF);
    // The last record starts at 34 + 532 * 29 = 15462, with its number there and its mark at
    // 15463.
    EXPECT_EQ(f[34 + 532 * 29], 30);
    EXPECT_EQ(f[15463], 0xFF);
    EXPECT_EQ(f[564], 0x0D);
    EXPECT_EQ(f[565], 0x0A);
    // An empty slot is filled with 0x64 over all 530 bytes, number and mark included; only its
    // line end differs.
    for (int i = 1; i < 29; ++i)
        for (int b = 0; b < 530; ++b) ASSERT_EQ(f[std::size_t(34 + 532 * i + b)], 0x64) << i;

    UnitFileContent c;
    ASSERT_EQ(parseUnitFile(f, c), FileResult::Ok);
    EXPECT_EQ(c.header, u.unitInfo);
    EXPECT_EQ(c.storedCount(), 2);
    EXPECT_TRUE(c.stored(0));
    EXPECT_FALSE(c.stored(1));
    EXPECT_EQ(c.records[29][0], 30);
}

// A cut file would fill its last record with bytes that were never written: any size but the
// whole one is refused, however little is missing.
TEST(UnitFile, AnyOtherSizeOrAForeignSignatureIsRefused) {
    LUnitControl u;
    u.slotUsed[29] = 1;
    u.slots[29].number = 30;
    u.slots[29].image.fill(0xFF);
    const Bytes whole = buildUnitFile(u);
    UnitFileContent c;
    // One byte short, one byte long, and 15934 = 34 + 30 * 530, the size the file would have
    // without its line ends.
    for (std::size_t size :
         {std::size_t(15933), std::size_t(15934), std::size_t(15993), std::size_t(15995)}) {
        Bytes f = whole;
        f.resize(size, 0x0A);
        EXPECT_EQ(parseUnitFile(f, c), FileResult::WrongSize) << size;
    }
    Bytes foreign = whole;
    foreign[5] = 'x';
    EXPECT_EQ(parseUnitFile(foreign, c), FileResult::WrongSignature);
}

// Repeated endings shrink to one, and an ending all in capitals is replaced by the lower-case one.
// Mixed case does not count as the ending, so show.Prs gets another. A matching piece in a
// directory name is left alone.
TEST(FileName, FormingRule) {
    const struct {
        const char* chosen;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"a.prs.prs", "prs", "a.prs"},
        {"a", "prs", "a.prs"},
        {"show.Prs", "prs", "show.Prs.prs"},
        {"LIVE.PRS", "prs", "LIVE.prs"},
        {"/home/me/gigs.prs.d/show", "prs", "/home/me/gigs.prs.d/show.prs"},
        {"backup.unt", "unt", "backup.unt"},
    };
    for (const auto& c : cases) EXPECT_EQ(formFileName(c.chosen, c.ext), c.expected) << c.chosen;
}

TEST(FileIo, ReadsOnlyWhatExists) {
    TempDir dir;
    Bytes back;
    EXPECT_FALSE(readWholeFile(dir.file("nope.prs"), back));
    // On Linux a directory can be opened for reading, so a successful open is not enough to call
    // it a file.
    EXPECT_FALSE(readWholeFile(dir.path.string(), back));  // a directory
}
