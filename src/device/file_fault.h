#pragma once
// What is wrong with a file that a file codec refused, in the words the tool prints after the
// file's path.

#include <cstddef>
#include <string>

#include "model/file_codec.h"

namespace orv {

// "not a preset file (535 bytes, a preset file has 536)", "... of this unit (wrong signature)".
// `kind` is "preset file" or "unit file".
std::string fileFaultText(FileResult result, std::size_t size, const std::string& kind,
                          std::size_t expectedSize);

// Why files cannot be saved in the folder `dir` ("" is the current one): "no such folder", "not a
// folder", "the folder cannot be written"; nullptr when they can.
const char* folderFault(const std::string& dir);

// Why a file cannot be saved at `path` before anything is written: "" when its folder is there,
// else "cannot be written (no such folder: DIR)" and the like.
std::string outputFolderFault(const std::string& path);

// The preset file at `path` read and checked whole: `file` holds it and `body` points at its 520
// record bytes; false with the reason in plain words in `reason` ("no such file", "not a preset
// file (535 bytes, a preset file has 536)").
bool readPresetFile(const std::string& path, Bytes& file, const Byte** body, std::string& reason);

// The preset file at `path` read and checked whole into `rec` (factory values where the file
// holds none); false with "PATH: reason" in `error`. The one reading of a preset file for the
// command line, the fleet and the device jobs.
bool loadPresetFile(const std::string& path, PresetRecord& rec, std::string& error);

// "PATH: cannot be written (REASON)", the words for a save that failed.
std::string saveFailedText(const std::string& path, const std::string& reason);

}  // namespace orv
