#pragma once
// What is wrong with a file that a file codec refused, in the words the tool prints after the
// file's path.

#include <cstddef>
#include <string>

#include "model/file_codec.h"

namespace orv::cli {

// "not a preset file (535 bytes, a preset file has 536)", "... of this unit (wrong signature)".
// `kind` is "preset file" or "unit file".
std::string fileFaultText(FileResult result, std::size_t size, const std::string& kind,
                          std::size_t expectedSize);

}  // namespace orv::cli
