#pragma once
// The command line of orvanta-cli: what to do, where the unit is and which files to use. Parsing
// is a plain function so that every rule can be checked without starting the tool.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "device/connection.h"
#include "link/link_settings.h"

namespace orv::cli {

// Exit codes: the unit refused or did not answer, or a file could not be saved (a full disk);
// bad arguments or files.
constexpr int kExitOk = 0, kExitUnit = 1, kExitUsage = 2;
constexpr int kExitSaveFailed = 1;

constexpr int kDefaultTimeoutSeconds = 30;
// The environment variable a password may come from, so that it never shows in the process list.
constexpr const char* kPasswordVariable = "ORVANTA_PASSWORD";
// Fleet commands: the variable of unit NAME is this followed by the name in upper case, with
// '-' and '.' written as '_'.
constexpr const char* kFleetPasswordPrefix = "ORVANTA_PASSWORD_";
constexpr int kDefaultJobs = 16;

enum class Command {
    Help,
    UnitBackup,
    UnitRestore,
    UnitRead,
    UnitApply,
    UnitInfo,
    UnitGet,
    UnitSet,
    UnitReport,
    UnitRecall,
    UnitResume,
    PresetShow,
    PresetDiff,
    PresetResponse,
    PresetImportEq,
    PresetExportEq,
    PresetFitEq,
    FleetInfo,
    FleetBackup,
    FleetVerify,
    FleetRestore,
    FleetSet,
    PresetReport,
};

enum class LinkChoice { None, Tcp, Serial, Usb };

struct Options {
    Command command = Command::Help;
    // For Help: "", "unit", "preset" or the subcommand ("unit backup", "preset show", ...).
    std::string helpTopic;

    LinkChoice link = LinkChoice::None;
    std::string host;  // an IPv4 or IPv6 address
    std::uint16_t port = linkset::kNetPort;
    std::string device;  // serial device path
    linkset::UsbId usbId;
    int unitId = 1;
    std::optional<std::string> password;  // upper case, at most four characters
    bool passwordFromStdin = false;       // --password-stdin: the first line of standard input
    bool verbose = false;
    // A unit command fails when nothing moves on for this long (no reply, no step): time
    // without progress, so a slow unit that keeps answering is waited for.
    int timeoutSeconds = kDefaultTimeoutSeconds;
    // A cap on the whole command however it moves on; 0: none.
    int deadlineSeconds = 0;

    std::vector<std::string> files;
    bool json = false;
    bool commands = false;  // preset diff: the commands instead of the fields
    int output = 0;         // 1..6 for preset response, import-eq and export-eq
    bool phase = false;
    bool csv = false;
    std::string outFile;  // -o for preset import-eq
    // apply, set, restore, recall: the unit's protection profile, and leave to break it (reported).
    std::string protectFile;
    bool overrideProtection = false;
    // restore onto a unit with a profile: the user has silenced the source.
    bool sourceSilenced = false;
    int preset = 0;           // recall: 0 (F00) .. 30
    bool muteBroken = false;  // resume: mute what breaks a rule instead of finishing the load
    bool clamp = false;       // import-eq, apply, restore, set: bring values the unit cannot hold
                              // into its range instead of refusing them
    bool fit = false;         // import-eq: fit the list's summed response with the seven bands

    // fit-eq: the measurement, the target ("" flat, else a file), tilt, range and limits.
    std::string measurementFile;
    std::string targetFile;
    bool absoluteTarget =
        false;  // the target file at its own levels, not moved to the measurement's
    double tiltDbPerOctave = 0;
    double rangeLoHz = 40, rangeHiHz = 16000;
    double maxBoostDb = 6, maxCutDb = 12;
    int bands = 7;              // how many of the bands not locked the fit may use
    std::uint8_t lockMask = 0;  // --lock: bit b, band b + 1 stays as it is
    bool applyLevel = false;    // the output gain takes the level offset

    // fleet: files[0] is the site file (set: the settings follow it).
    std::string fleetDir;           // --out, --against or --from
    int jobs = kDefaultJobs;        // units at work at the same time
    std::vector<std::string> only;  // --only NAME,NAME: these units of the site alone
    std::string passwordsFile;      // --passwords FILE: "NAME PASSWORD" lines, mode 0600
    // Said when a unit is locked and no password was given; empty: the unit commands' hint.
    std::string lockHint;
    // preset report / unit report: the language ("en" or "zh") and a title instead of the
    // report's own; the file comes with -o.
    std::string language = "en";
    std::string title;

    bool isUnitCommand() const {
        return command == Command::UnitBackup || command == Command::UnitRestore ||
               command == Command::UnitRead || command == Command::UnitApply ||
               command == Command::UnitInfo || command == Command::UnitGet ||
               command == Command::UnitSet || command == Command::UnitReport ||
               command == Command::UnitRecall || command == Command::UnitResume;
    }
    bool isReport() const {
        return command == Command::PresetReport || command == Command::UnitReport;
    }
    // The file a command writes ("" when it writes none): its folder is checked before any work.
    std::string outputPath() const;
    bool isFleetCommand() const {
        return command == Command::FleetInfo || command == Command::FleetBackup ||
               command == Command::FleetVerify || command == Command::FleetRestore ||
               command == Command::FleetSet;
    }
};

struct ParseResult {
    bool ok = false;
    Options options;
    std::string error;  // what is wrong, when !ok
};

// `args` are the arguments after the program name.
ParseResult parseArguments(const std::vector<std::string>& args);

// The password of a unit command when --password did not give it: the first line of `input` with
// --password-stdin, else the value of the environment variable (`fromEnvironment`, may be null).
// False, with `error` set, when the password found is not 1 to 4 characters.
bool resolvePassword(Options& options, const char* fromEnvironment, std::istream& input,
                     std::string& error);

// "HOST[:PORT]": an IPv4 address, an IPv6 address (with a port written as [ADDR]:PORT).
bool parseHostPort(const std::string& text, std::string& host, std::uint16_t& port);

// The link the options name (kind None when they name none).
LinkTarget linkTargetOf(const Options& o);
// The connection as messages name it: "TCP 127.0.0.1:9761", "serial /dev/ttyUSB0", "USB".
std::string connectionName(const LinkTarget& target);
std::string connectionName(const Options& o);

}  // namespace orv::cli
