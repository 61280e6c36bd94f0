// A save killed at any moment leaves the complete old file or the complete new one: a child
// process saves a preset file and a unit file over and over, alternating two versions, and is
// killed with SIGKILL at random moments.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "device/file_save.h"
#include "save_contents.h"

using namespace orv;
namespace fs = std::filesystem;

extern char** environ;

namespace {

// 0 or 1: which version the file holds; -1: neither (a torn or missing file).
int versionOf(const std::string& path, const Bytes (&versions)[2]) {
    Bytes now;
    if (!readWholeFile(path, now)) return -1;
    for (int v = 0; v < 2; ++v)
        if (now == versions[v]) return v;
    return -1;
}

}  // namespace

TEST(KilledSave, LeavesTheWholeOldOrTheWholeNewFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("orvanta-killed-save-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string preset = (dir / "show.prs").string(), unit = (dir / "show.unt").string();
    const Bytes presets[2] = {test::presetFileVersion(0), test::presetFileVersion(1)};
    const Bytes units[2] = {test::unitFileVersion(0), test::unitFileVersion(1)};
    ASSERT_TRUE(saveFile(preset, presets[0]));
    ASSERT_TRUE(saveFile(unit, units[0]));

    std::mt19937 random(std::random_device{}());
    // Kill moments after the child reports its loop running; a pair of saves takes about a
    // millisecond, more under the sanitizers.
    std::uniform_int_distribution<int> delayUs(0, 5000);
    int torn = 0, changes = 0, last[2] = {0, 0};
    std::string dirArg = dir.string();
    char program[] = ORVANTA_SAVE_LOOP_PATH;
    char* argv[] = {program, dirArg.data(), nullptr};
    for (int kill = 0; kill < 100; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        ASSERT_EQ(spawned, 0);
        char byte = 0;
        const ssize_t got =
            read(ready[0], &byte, 1);  // blocks until the loop runs or the child ends
        close(ready[0]);
        if (got != 1) {
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            FAIL() << "the save loop did not start";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
        const int now[2] = {versionOf(preset, presets), versionOf(unit, units)};
        for (int f = 0; f < 2; ++f) {
            if (now[f] < 0) {
                ++torn;
                ADD_FAILURE() << (f == 0 ? preset : unit) << " is torn after kill " << kill;
                continue;
            }
            changes += now[f] != last[f];
            last[f] = now[f];
        }
    }
    EXPECT_EQ(torn, 0);
    // The temporary of a save has no name until it is complete (O_TMPFILE where the file system
    // has it); it is then linked under an exclusive name beside the target and renamed over it.
    // A kill between those two steps leaves that temporary behind: a whole file, under the
    // target's name and a unique suffix, never anything torn or under another name.
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "show.prs" || name == "show.unt") continue;
        ++leftovers;
        const bool isPreset = name.rfind("show.prs.", 0) == 0;
        EXPECT_TRUE(isPreset || name.rfind("show.unt.", 0) == 0) << name;
        EXPECT_GE(
            isPreset ? versionOf(e.path().string(), presets) : versionOf(e.path().string(), units),
            0)
            << name << " is not a whole file";
    }
    if (leftovers > 0)
        std::printf("%d temporary file(s) left by a kill between link and rename\n", leftovers);
    // The child did save between kills: the files went back and forth.
    EXPECT_GT(changes, 10);
    fs::remove_all(dir);
}
