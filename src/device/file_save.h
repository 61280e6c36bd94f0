#pragma once
// Writing a whole file so that a failed or killed save never leaves a partial one: the bytes go
// to an exclusively created temporary file beside the target, are flushed to the disk, and only
// then replace the target by a rename. The codecs of src/model build the bytes; this writes them.

#include <string>

#include "model/file_codec.h"

namespace orv {

// False when the file cannot be written; the old file (if any) is then untouched and no
// temporary file is left behind. `reason`, when given, says why in plain words.
bool saveFile(const std::string& path, const Bytes& data, std::string* reason = nullptr);

}  // namespace orv
