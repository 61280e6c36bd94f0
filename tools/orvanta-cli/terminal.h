#pragma once
// Whether the standard error stream is a terminal (the one platform call of the tool).

namespace orv::cli {

bool standardErrorIsTerminal();

}  // namespace orv::cli
