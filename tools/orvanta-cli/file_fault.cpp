/*
 * Turns the fault of a file or its output folder into the words that follow a path in a message;
 * an empty string means no fault.
 */
#include "file_fault.h"

#include <filesystem>
#include <system_error>

namespace orv::cli {

std::string fileFaultText(FileResult result, std::size_t size, const std::string& kind,
                          std::size_t expectedSize) {
    switch (result) {
        case FileResult::Ok:
            return "";
        case FileResult::CannotRead:
            return "cannot be read";
        case FileResult::CannotWrite:
            return "cannot be written";
        case FileResult::WrongSize:
            return "not a " + kind + " (" + std::to_string(size) + " bytes, a " + kind + " has " +
                   std::to_string(expectedSize) + ")";
        case FileResult::WrongSignature:
            break;
    }
    // A wrong signature leaves the switch by break and ends here, so a value outside the enum also
    // gets a text.
    return "not a " + kind + " of this unit (wrong signature)";
}

std::string outputFolderFault(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "a.prs" has no parent part, and asking for the status of an empty path
    // would report a missing folder.
    if (parent.empty()) return "";  // the current folder
    std::error_code ec;
    const fs::file_status st = fs::status(parent, ec);
    if (!fs::exists(st)) return "cannot be written (no such folder: " + parent.string() + ")";
    if (!fs::is_directory(st)) return "cannot be written (not a folder: " + parent.string() + ")";
    return "";
}

std::string saveFailedText(const std::string& path, const std::string& reason) {
    return path + ": cannot be written (" + reason + ")";
}

}  // namespace orv::cli
