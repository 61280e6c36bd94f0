#include "help_text.h"

#include <map>

namespace orv::cli {

namespace {

constexpr const char* kConnection = R"(
Connection (one of):
  --tcp HOST[:PORT]     the unit's IP address; port 9761 unless given ([::1]:PORT for IPv6)
  --serial DEVICE       a serial port such as /dev/ttyUSB0 or COM3
  --usb                 the first USB unit found (--usb-id VVVV:PPPP for other IDs)
Options:
  --id N                unit ID 1..254 (default 1)
  --password PASS       the unit's lock password (1..4 characters) when the unit is locked;
                        visible to other users in the process list, so prefer one of:
  --password-stdin      read the password from the first line of standard input
                        (or set the environment variable ORVANTA_PASSWORD)
  --timeout SECONDS     give up when nothing moves on for this long (default 30)
  --verbose             print the traffic log on standard error
Exit codes: 0 done; 1 the unit refused, did not answer or the connection failed; 2 bad
arguments or files (also a restore that had to skip records of its file).
)";

constexpr const char* kTool =
    R"(orvanta-cli: back up, restore and inspect Orvanta loudspeaker processors.

Usage:
  orvanta-cli unit backup   CONNECTION [--id N] OUT.unt   the whole unit to a unit file
  orvanta-cli unit restore  CONNECTION [--id N] IN.unt    a unit file back onto a unit
  orvanta-cli unit read     CONNECTION [--id N] OUT.prs   the live parameters to a preset file
  orvanta-cli unit apply    CONNECTION [--id N] IN.prs    a preset file onto the live parameters
  orvanta-cli unit info     CONNECTION [--id N]           version, lock, stored presets
  orvanta-cli preset show     FILE.prs [--json]           every field with its step and value
  orvanta-cli preset diff     A.prs B.prs [--commands]    the fields that differ
  orvanta-cli preset response FILE.prs --output N [--phase] [--csv]   an output's curve

CONNECTION is --tcp HOST[:PORT], --serial DEVICE or --usb.
"orvanta-cli unit --help", "orvanta-cli preset --help" or "--help" after a subcommand tell more;
"orvanta-cli --version" prints the tool's version.
Exit codes: 0 done; 1 the unit refused, did not answer or the connection failed; 2 bad
arguments or files.
)";

const std::map<std::string, std::string>& texts() {
    static const std::map<std::string, std::string> table{
        {"unit", std::string(R"(orvanta-cli unit SUBCOMMAND CONNECTION [options] [FILE]

Subcommands:
  backup OUT.unt   reads the information block and every stored preset into a unit file;
                   nothing is written unless the whole backup arrived
  restore IN.unt   resets the unit, writes the file's presets and restarts the unit
  read OUT.prs     writes the live parameters as a preset file
  apply IN.prs     sends every value of a preset file, as the editor's Open does
  info             prints the version, the lock state, the running preset and the stored presets
)") + kConnection},
        {"unit backup", std::string(R"(orvanta-cli unit backup CONNECTION [--id N] OUT.unt

Reads the unit's information block and every stored preset and writes them as a unit file.
The file is written only when the whole backup has arrived. A name without ".unt" gets it.
A unit without stored presets has nothing to back up and is refused.
)") + kConnection},
        {"unit restore", std::string(R"(orvanta-cli unit restore CONNECTION [--id N] IN.unt

Resets the unit to its factory state, writes the information block and every preset stored in
the unit file, then restarts the unit (the connection closes). A failed restore says how many
presets were written. Records whose slot number is not 1..30 are skipped, and of two records
with one slot number the later one is kept: the report names them and the exit code is 2.
)") + kConnection},
        {"unit read", std::string(R"(orvanta-cli unit read CONNECTION [--id N] OUT.prs

Reads the unit's live parameters and writes them as a preset file. A name without ".prs"
gets it.
)") + kConnection},
        {"unit apply", std::string(R"(orvanta-cli unit apply CONNECTION [--id N] IN.prs

Sends every value of a preset file to the unit's live parameters, in the order the editor's
Open sends them, and waits until the unit has answered them all. A failed apply says how many
commands were sent.
)") + kConnection},
        {"unit info", std::string(R"(orvanta-cli unit info CONNECTION [--id N]

Prints the unit's version, ID, lock state, running preset and the names of its stored presets.
)") + kConnection},
        {"preset", R"(orvanta-cli preset SUBCOMMAND FILE... [options]

Subcommands:
  show FILE.prs [--json]            every field: its step and its value with the unit
  diff A.prs B.prs [--commands]     the fields that differ, by channel and name
  response FILE.prs --output N [--phase] [--csv]
                                    output N's curve (1..6) on the 4096-point grid
Exit codes: 0 done; 2 bad arguments or files.
)"},
        {"preset show", R"(orvanta-cli preset show FILE.prs [--json]

Prints every field of a preset file by channel: the stored step and the value it stands for,
with its unit. --json prints the same as one JSON object. Names are stored in the GBK code
page and printed as UTF-8.
)"},
        {"preset diff", R"(orvanta-cli preset diff A.prs B.prs [--commands]

Prints each field whose value differs between the two files: channel, field, and the value
in A and in B. Prints "no differences" when there are none. The exit code is 0 either way.
--commands prints instead the commands that take a unit holding A to B, as the editor's undo
and A/B switch send them: only what differs, one command for a linked group, in the order the
unit takes a whole preset. One line each: what it sets, then the packet for unit ID 1.
)"},
        {"preset response", R"(orvanta-cli preset response FILE.prs --output N [--phase] [--csv]

Prints the response of output N (1..6) as the editor draws it: the seven EQ bands (bypassed
bands flat) and both crossover filters, on the 4096-point grid from 1 Hz to 48 kHz.
One line per point: frequency in Hz and magnitude in dB (--phase: phase in degrees).
--csv prints a header line and comma-separated values.
)"},
    };
    return table;
}

}  // namespace

std::string helpText(const std::string& topic) {
    const auto it = texts().find(topic);
    return it == texts().end() ? kTool : it->second;
}

}  // namespace orv::cli
