// The child of the killed-save test: saves FOLDER/show.prs and FOLDER/show.unt the way the editor
// and the command-line tool do, alternating two versions of each, until it is killed. After the
// first pair it writes one byte to its standard output, so the test knows the loop is running.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "device/file_save.h"
#include "save_contents.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string preset = orv::formFileName(folder + "/show", "prs");
    const std::string unit = orv::formFileName(folder + "/show", "unt");
    const orv::Bytes presets[2] = {orv::test::presetFileVersion(0),
                                   orv::test::presetFileVersion(1)};
    const orv::Bytes units[2] = {orv::test::unitFileVersion(0), orv::test::unitFileVersion(1)};
    for (unsigned n = 1;; ++n) {
        if (!orv::saveFile(preset, presets[n % 2])) return 1;
        if (!orv::saveFile(unit, units[n % 2])) return 1;
        if (n == 1 && ::write(STDOUT_FILENO, "R", 1) != 1) return 1;
    }
}
