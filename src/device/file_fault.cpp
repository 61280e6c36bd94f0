/*
 * Words the reasons a file or folder is refused, and reads preset files on top of those words.
 * loadPresetFile() goes through readPresetFile(), which checks the size before the content and
 * gets its refusal text from fileFaultText(). The reason stays without a path until
 * loadPresetFile() puts the path in front.
 */
#include "device/file_fault.h"

#include <QFileInfo>
#include <QString>
#include <filesystem>

namespace orv {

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
            // Leaves the switch so that the last return also covers a value without a case.
            break;
    }
    return "not a " + kind + " of this unit (wrong signature)";
}

const char* folderFault(const std::string& dir) {
    // An empty path names nothing to QFileInfo, so "" is looked up as ".".
    const QFileInfo info(QString::fromStdString(dir.empty() ? "." : dir));
    return !info.exists()       ? "no such folder"
           : !info.isDir()      ? "not a folder"
           : !info.isWritable() ? "the folder cannot be written"
                                : nullptr;
}

std::string outputFolderFault(const std::string& path) {
    // A bare file name has an empty parent, which is checked and shown as ".".
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (const char* why = folderFault(parent))
        return std::string("cannot be written (") + why + ": " + (parent.empty() ? "." : parent) +
               ")";
    return "";
}

std::string saveFailedText(const std::string& path, const std::string& reason) {
    return path + ": cannot be written (" + reason + ")";
}

bool readPresetFile(const std::string& path, Bytes& file, const Byte** body, std::string& reason) {
    // One byte past a preset file's size is enough to tell a longer file.
    std::uintmax_t size = 0;
    if (!readFileStart(path, kPresetFileSize + 1, file, size, reason)) return false;
    // A file of another size never reaches checkPresetFile().
    const FileResult result =
        size == kPresetFileSize ? checkPresetFile(file, body) : FileResult::WrongSize;
    if (result == FileResult::Ok) return true;
    reason = fileFaultText(result, std::size_t(size), "preset file", kPresetFileSize);
    return false;
}

bool loadPresetFile(const std::string& path, PresetRecord& rec, std::string& error) {
    Bytes file;
    const Byte* body = nullptr;
    std::string reason;
    if (!readPresetFile(path, file, &body, reason)) {
        error = path + ": " + reason;
        return false;
    }
    // Set after the checks, so a refused file leaves `rec` as it was. `body` points into `file`,
    // which must live until the record is filled.
    rec = FactoryDefaults();
    applyPresetBody(body, rec);
    return true;
}

}  // namespace orv
