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
            break;
    }
    return "not a " + kind + " of this unit (wrong signature)";
}

const char* folderFault(const std::string& dir) {
    const QFileInfo info(QString::fromStdString(dir.empty() ? "." : dir));
    return !info.exists()       ? "no such folder"
           : !info.isDir()      ? "not a folder"
           : !info.isWritable() ? "the folder cannot be written"
                                : nullptr;
}

std::string outputFolderFault(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (const char* why = folderFault(parent))
        return std::string("cannot be written (") + why + ": " + (parent.empty() ? "." : parent) +
               ")";
    return "";
}

std::string saveFailedText(const std::string& path, const std::string& reason) {
    return path + ": cannot be written (" + reason + ")";
}

bool loadPresetFile(const std::string& path, PresetRecord& rec, std::string& error) {
    // One byte past a preset file's size is enough to tell a longer file.
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path, kPresetFileSize + 1, file, size, reason)) {
        error = path + ": " + reason;
        return false;
    }
    const Byte* body = nullptr;
    const FileResult result =
        size == kPresetFileSize ? checkPresetFile(file, &body) : FileResult::WrongSize;
    if (result != FileResult::Ok) {
        error =
            path + ": " + fileFaultText(result, std::size_t(size), "preset file", kPresetFileSize);
        return false;
    }
    rec = FactoryDefaults();
    applyPresetBody(body, rec);
    return true;
}

}  // namespace orv
