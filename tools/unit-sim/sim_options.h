#pragma once
// The simulator's command line: what the unit starts with, where it listens, and which faults it
// injects. Parsing is plain C++ so that every option can be checked without starting anything.

#include <optional>
#include <string>
#include <vector>

#include "fault_injector.h"

namespace orv::sim {

struct SimOptions {
    std::string listenHost = "127.0.0.1";
    int listenPort = 9761;
    bool pty = false;
    bool exitOnStdinEof = false;
    bool help = false;

    int unitId = 1;
    // --units N: N units, each with its own memory, on N consecutive ports from listenPort (any
    // free port each when it is 0); --ids gives each its unit ID, in order (and, alone, their
    // number). With --pty the pseudo-terminal is one bus to all of them.
    int units = 1;
    std::vector<int> ids;
    std::string version = "2*6 V010";
    std::optional<std::string> lockPassword;  // 1..4 characters, zero-padded to four
    std::vector<int> seededSlots;             // user preset numbers 1..30
    std::string unitFile;                     // .unt to start from
    std::string dumpUnitFile;                 // .unt written on exit

    FaultPlan faults;
};

// Parses the arguments after the program name. On failure returns nullopt and sets `error`.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);

// The text printed by --help: every option and the unit's behaviour where the editor leaves it
// open.
const char* simHelpText();

}  // namespace orv::sim
