// Saving a file: the whole new file or, when the save fails, the old one untouched and nothing
// else left in the folder.
#include "device/file_save.h"

#include <gtest/gtest.h>

#include <filesystem>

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
