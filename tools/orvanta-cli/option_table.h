#pragma once
// Every subcommand of orvanta-cli and the options it takes: the one list that the parser admits
// options by, and that the help texts, the bash completion and the manual page are checked
// against, so none of them can offer what the tool refuses or miss what it takes.

#include <string>
#include <vector>

#include "cli_options.h"

namespace orv::cli {

// What follows an option on the command line.
enum class OptionValue { None, Free, File, Folder, Choice };

struct OptionSpec {
    const char* name;          // "--tcp", "-o"
    OptionValue value;         // None: a switch
    const char* alias = "";    // another spelling the parser takes ("--out" for "-o")
    const char* choices = "";  // Choice: the words, space-separated
    const char* sample = "";   // a value the parser takes, for the tests
};

struct SubcommandSpec {
    std::string name;  // "unit backup"
    Command command;
    int files;          // positional arguments it takes (with `many`: at least)
    bool many = false;  // more positional arguments may follow
    std::vector<OptionSpec> options;

    bool unitOptions() const { return name.rfind("unit ", 0) == 0; }
    bool fleet() const { return name.rfind("fleet ", 0) == 0; }
};

// Every subcommand, grouped as the tool's commands are (unit, fleet, preset).
const std::vector<SubcommandSpec>& subcommandTable();

// The subcommand `name`'s entry; nullptr for none.
const SubcommandSpec* findSubcommand(const std::string& name);

// Whether `subcommand` takes the option spelt `name` (either spelling).
bool takesOption(const std::string& subcommand, const std::string& name);

}  // namespace orv::cli
