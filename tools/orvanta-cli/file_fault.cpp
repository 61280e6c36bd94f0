#include "file_fault.h"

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
    return "not a " + kind + " of this unit (wrong signature)";
}

}  // namespace orv::cli
