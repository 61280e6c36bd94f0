#pragma once
// The preset subcommands, which work on files alone: show, diff and response.

#include <ostream>

#include "cli_options.h"

namespace orv::cli {

// Runs a preset subcommand; returns the exit code. Errors go to `err`, naming the file.
int runPresetCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace orv::cli
