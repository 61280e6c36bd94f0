/*
 * Holds the table of subcommands with their options and answers lookups in it. Option lists shared
 * by several subcommands are defined once as constants, and joined strings them together into the
 * rows. findSubcommand scans the rows for a full name, and takesOption uses it to search one row's
 * options. The table is built on the first call of subcommandTable and does not change afterwards,
 * so a new subcommand or option is added here as data.
 */
#include "option_table.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace orv::cli {

namespace {

using V = OptionValue;

// Options shared by a group of subcommands.
const std::vector<OptionSpec> kConnectionOptions{
    {"--tcp", V::Free, "", "", "127.0.0.1"},
    {"--serial", V::File, "", "", "/dev/ttyUSB0"},
    {"--usb", V::None},
    {"--usb-id", V::Free, "", "", "0483:5750"},
    {"--id", V::Free, "", "", "3"},
    {"--password", V::Free, "", "", "AB12"},
    {"--password-stdin", V::None},
    {"--timeout", V::Free, "", "", "10"},
    {"--deadline", V::Free, "", "", "60"},
    {"--verbose", V::None},
};
// The fleet rows take no connection options: --timeout and --deadline are repeated here, and
// --passwords names a file where the unit rows have --password. --json is part of this list, so a
// fleet row must not add kJsonSwitch as well.
const std::vector<OptionSpec> kFleetOptions{
    {"--jobs", V::Free, "", "", "4"},          {"--only", V::Free, "", "", "a,b"},
    {"--passwords", V::File, "", "", "p.txt"}, {"--timeout", V::Free, "", "", "10"},
    {"--deadline", V::Free, "", "", "60"},     {"--json", V::None},
};
// The strings after the kind go by position: alias, choices, sample. An empty string keeps a
// place, as in --lang, which has choices but no alias.
const std::vector<OptionSpec> kReportOptions{
    {"-o", V::File, "--out", "", "r.pdf"},
    {"--lang", V::Choice, "", "en zh", "zh"},
    {"--title", V::Free, "", "", "Hall"},
};
const OptionSpec kJsonSwitch{"--json", V::None};
const OptionSpec kClampSwitch{"--clamp", V::None};
const std::vector<OptionSpec> kProtectOptions{
    {"--protect", V::File, "", "", "hall.protect"},
    {"--override-protection", V::None},
};
// The number of an output, counted from 1, not a file. The file to write is -o or --out, in
// kWriteOption.
const OptionSpec kOutputOption{"--output", V::Free, "", "", "2"};
const OptionSpec kWriteOption{"-o", V::File, "--out", "", "out.prs"};

// Copies the parts one after another, in the order given, and drops no duplicates. Each part is a
// whole list, so a single option is wrapped in braces of its own, as in {kClampSwitch}.
std::vector<OptionSpec> joined(std::initializer_list<std::vector<OptionSpec>> parts) {
    std::vector<OptionSpec> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

const std::vector<SubcommandSpec>& subcommandTable() {
    // A function-local static, built once on the first call. It copies the constants above, so
    // that call must not come from another file's static initialiser, which could run before they
    // are filled. The number in a row is the count of positional arguments and the flag after it
    // lets more follow: "unit get" with 0 and true takes none or more, "fleet set" with 2 and true
    // takes two or more.
    static const std::vector<SubcommandSpec> table{
        {"unit backup", Command::UnitBackup, 1, false, kConnectionOptions},
        {"unit restore", Command::UnitRestore, 1, false,
         joined({kConnectionOptions,
                 {kClampSwitch},
                 kProtectOptions,
                 {{"--source-silenced", V::None}}})},
        {"unit read", Command::UnitRead, 1, false, kConnectionOptions},
        {"unit apply", Command::UnitApply, 1, false,
         joined({kConnectionOptions, {kClampSwitch}, kProtectOptions})},
        {"unit info", Command::UnitInfo, 0, false, kConnectionOptions},
        {"unit get", Command::UnitGet, 0, true, joined({kConnectionOptions, {kJsonSwitch}})},
        {"unit set", Command::UnitSet, 1, true,
         joined({kConnectionOptions, {kClampSwitch}, kProtectOptions})},
        {"unit recall", Command::UnitRecall, 1, false,
         joined({kConnectionOptions, kProtectOptions})},
        {"unit resume", Command::UnitResume, 0, false,
         joined({kConnectionOptions, kProtectOptions, {{"--mute-broken", V::None}}})},
        {"unit report", Command::UnitReport, 0, false,
         joined({kConnectionOptions, kReportOptions})},
        {"fleet info", Command::FleetInfo, 1, false, kFleetOptions},
        {"fleet backup", Command::FleetBackup, 1, false,
         joined({{{"--out", V::Folder, "", "", "dir"}}, kFleetOptions})},
        {"fleet verify", Command::FleetVerify, 1, false,
         joined({{{"--against", V::Folder, "", "", "dir"}}, kFleetOptions})},
        {"fleet restore", Command::FleetRestore, 1, false,
         joined({{{"--from", V::Folder, "", "", "dir"},
                  kClampSwitch,
                  {"--override-protection", V::None},
                  {"--source-silenced", V::None}},
                 kFleetOptions})},
        {"fleet set", Command::FleetSet, 2, true,
         joined({{kClampSwitch, {"--override-protection", V::None}}, kFleetOptions})},
        {"preset show", Command::PresetShow, 1, false, {kJsonSwitch}},
        {"preset diff", Command::PresetDiff, 2, false, {{"--commands", V::None}}},
        {"preset response",
         Command::PresetResponse,
         1,
         false,
         {kOutputOption, {"--phase", V::None}, {"--csv", V::None}}},
        {"preset import-eq",
         Command::PresetImportEq,
         2,
         false,
         {kOutputOption, kWriteOption, kClampSwitch, {"--fit", V::None}}},
        {"preset export-eq", Command::PresetExportEq, 1, false, {kOutputOption}},
        {"preset fit-eq",
         Command::PresetFitEq,
         1,
         false,
         {kOutputOption,
          kWriteOption,
          {"--measurement", V::File, "", "", "m.txt"},
          {"--target", V::File, "", "", "flat"},
          {"--absolute-target", V::None},
          {"--tilt", V::Free, "", "", "-0.5"},
          {"--range", V::Free, "", "", "60-12000"},
          {"--max-boost", V::Free, "", "", "3"},
          {"--max-cut", V::Free, "", "", "9"},
          {"--bands", V::Free, "", "", "5"},
          {"--lock", V::Free, "", "", "3,5"},
          {"--apply-level", V::None},
          kJsonSwitch}},
        {"preset report", Command::PresetReport, 1, false, kReportOptions},
    };
    return table;
}

// The name must match in full, group word included: "unit backup" is found, "backup" is not.
const SubcommandSpec* findSubcommand(const std::string& name) {
    const auto& table = subcommandTable();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const SubcommandSpec& s) { return s.name == name; });
    // The pointer leads into the static table, so it stays valid while the program runs and the
    // caller does not free it.
    return it == table.end() ? nullptr : &*it;
}

bool takesOption(const std::string& subcommand, const std::string& name) {
    const SubcommandSpec* sub = findSubcommand(subcommand);
    // An unknown subcommand gives false before its options are touched. The test of *o.alias keeps
    // an empty name from matching an option that has no alias. For "preset report", "--out" is
    // found as the alias of "-o"; for "fleet backup", "--out" is the name itself and "-o" gives
    // false.
    return sub && std::any_of(sub->options.begin(), sub->options.end(), [&](const OptionSpec& o) {
               return name == o.name || (*o.alias && name == o.alias);
           });
}

}  // namespace orv::cli
