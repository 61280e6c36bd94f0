// Saving a file: the whole new file or, when the save fails, the old one untouched and nothing
// else left in the folder.
#include "device/file_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/write_fault_posix.h"

using namespace orv;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path =
        fs::temp_directory_path() /
        ("orvanta-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(path)) ++n;
        return n;
    }
};

}  // namespace

TEST(FileSave, ReplacesTheWholeFile) {
    TempDir dir;
    const std::string path = dir.file("show.prs");
    ASSERT_TRUE(saveFile(path, Bytes(600, 0x11)));
    ASSERT_TRUE(saveFile(path, Bytes{1, 2, 3}));
    Bytes back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, (Bytes{1, 2, 3}));  // shorter: nothing of the old file remains
    EXPECT_EQ(dir.entries(), 1);
}

TEST(FileSave, FailedSaveLeavesOldFileIntact) {
    TempDir dir;
    const std::string path = dir.file("keep.prs");
    ASSERT_TRUE(saveFile(path, Bytes{1, 2, 3}));
    // A target that is a directory cannot be replaced: the save fails and nothing is left behind.
    fs::create_directories(dir.path / "adir");
    std::string reason;
    EXPECT_FALSE(saveFile(dir.file("adir"), Bytes{4, 5}, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(saveFile(dir.file("missing/sub.prs"), Bytes{4, 5}));
    Bytes back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.entries(), 2);  // keep.prs and adir, no temporary left
}

// A write that fails on the way (the disk fills up) fails the save with the system's reason; the
// old file stays as it was and no partial or temporary file is left. Sizes around the buffer a
// buffered writer would hold back until its commit, and a write cut inside the file.
TEST(FileSave, FailedWriteOnTheWayKeepsTheOldFile) {
    const struct {
        rlim_t limit;
        std::size_t size;
    } cases[] = {{0, 536}, {4096, 15994}, {4096, 4097}, {20000, 40000}, {16384, 16385}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("hall.unt");
        ASSERT_TRUE(saveFile(path, Bytes{7, 7, 7}));
        std::string reason;
        bool saved = false;
        {
            test::ScopedFileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.active());
            saved = saveFile(path, Bytes(c.size, 0x5a), &reason);
        }
        EXPECT_FALSE(saved) << c.size;
        EXPECT_EQ(reason, "File too large") << c.size;
        Bytes back;
        ASSERT_TRUE(readWholeFile(path, back));
        EXPECT_EQ(back, (Bytes{7, 7, 7})) << c.size;
        EXPECT_EQ(dir.entries(), 1) << c.size;
    }
}

// The same on a real full disk where the test may mount a small one.
TEST(FileSave, FullDiskIsSaidInTheSystemsWords) {
    TempDir dir;
    const fs::path mountPoint = dir.path / "tiny";
    fs::create_directories(mountPoint);
    test::ScopedTinyDisk disk(mountPoint.string(), 64);
    if (!disk.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const std::string path = (mountPoint / "hall.unt").string();
    ASSERT_TRUE(saveFile(path, Bytes(100, 1)));
    ASSERT_TRUE(saveFile((mountPoint / "filler").string(), Bytes(56 * 1024, 2)));
    std::string reason;
    EXPECT_FALSE(saveFile(path, Bytes(15994, 3), &reason));
    EXPECT_EQ(reason, "No space left on device");
    Bytes back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, Bytes(100, 1));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(mountPoint)) ++entries;
    EXPECT_EQ(entries, 2);
}
