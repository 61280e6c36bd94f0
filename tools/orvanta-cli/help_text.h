#pragma once
// The --help texts of the tool and of each subcommand.

#include <string>

namespace orv::cli {

// Topic "" (the tool), "unit", "preset" or a subcommand such as "unit backup". An unknown topic
// gives the tool's text.
std::string helpText(const std::string& topic);

}  // namespace orv::cli
