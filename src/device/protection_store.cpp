/*
 * Keeps protection profiles and load journals as text files, both named through unitConfigPath, so
 * that the same link and unit ID lead back to the same file. Writes go through writeConfigFile,
 * which makes the folder first and puts the path into the error. Reading is strict for a profile,
 * where an unreadable, oversized or malformed file is an error, and lenient for a journal, where a
 * damaged file still yields whatever could be read from it.
 */
#include "device/protection_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "device/file_save.h"
#include "model/file_codec.h"

namespace orv {

namespace {
constexpr std::size_t kProfileMaxBytes = 64 * 1024;

// A file name's part from a link name: letters, digits, '.' and '-' stay, the rest becomes '-'.
QString fileNamePart(const QString& text) {
    QString out;
    // isLetterOrNumber accepts letters of other scripts too, hence the limit of 128. Path
    // separators become '-' as well, so the name cannot lead into another folder: "hall/amp 1"
    // gives "hall-amp-1".
    for (const QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' ? c : QChar('-');
    return out;
}

// The file for the unit at `target` with `unitId` in the configuration folder's `folder`.
QString unitConfigPath(const LinkTarget& target, int unitId, const char* folder,
                       const char* extension) {
    QString link;
    switch (target.kind) {
        case LinkKindTag::Net:
            link = "tcp-" + fileNamePart(target.name) + "-" + QString::number(target.port);
            break;
        case LinkKindTag::Serial:
            // Only the last part of the device path is used: "/dev/ttyUSB0" gives
            // "serial-ttyUSB0".
            link = "serial-" + fileNamePart(QFileInfo(target.name).fileName());
            break;
        case LinkKindTag::Usb:
            // No link name goes in here, so units on USB are told apart by their ID alone.
            link = "usb";
            break;
        default:
            link = "none";
            break;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/orvanta/" + folder + "/" + link + "-id" + QString::number(unitId) + "." +
           extension;
}

// Writes `text` whole at `path`, making its folder first; false with the reason.
bool writeConfigFile(const QString& path, const std::string& text, std::string& error) {
    // mkpath makes missing parent folders too and succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        error = QFileInfo(path).path().toStdString() + ": the folder cannot be made";
        return false;
    }
    std::string reason;
    if (!saveFile(path.toStdString(), Bytes(text.begin(), text.end()), &reason)) {
        error = path.toStdString() + ": cannot be written (" + reason + ")";
        return false;
    }
    return true;
}

}  // namespace

QString protectionProfilePath(const LinkTarget& target, int unitId) {
    return unitConfigPath(target, unitId, "protection", "protect");
}

QString loadJournalPath(const LinkTarget& target, int unitId) {
    return unitConfigPath(target, unitId, "journal", "load");
}

// Writes three lines, "what", "muted" and "target". Outputs are counted from 1 in the file, so
// outputs 0 and 3 give "muted 1 4". The reader splits at line ends, so `what` has to be a single
// line.
bool writeLoadJournal(const QString& path, const LoadJournal& journal, std::string& error) {
    std::string text = "what " + journal.what + "\nmuted";
    for (int o : journal.mutedOnTheWay) text += " " + std::to_string(o + 1);
    text += "\ntarget ";
    static const char* const kHex = "0123456789abcdef";
    for (Byte b : journal.target.bytes) {
        // Two lowercase digits per byte, high half first: 0x4F becomes "4f". The reader accepts no
        // uppercase.
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    text += "\n";
    return writeConfigFile(path, text, error);
}

std::optional<LoadJournal> readLoadJournal(const QString& path) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!QFileInfo::exists(path) ||
        !readFileStart(path.toStdString(), kProfileMaxBytes, file, size, reason))
        return std::nullopt;
    LoadJournal j;
    bool haveTarget = false;
    const std::string text(file.begin(), file.end());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a line end runs to the end of the text; `pos` then lies past it and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("what ", 0) == 0) j.what = line.substr(5);
        if (line.rfind("muted", 0) == 0) {
            // Each digit stands for one output, so "muted 1 4" gives 0 and 3; blanks and digits
            // above kOutputCount are skipped.
            for (std::size_t k = 5; k < line.size(); ++k)
                if (line[k] >= '1' && line[k] <= '0' + kOutputCount)
                    j.mutedOnTheWay.push_back(line[k] - '1');
        }
        // The 7 is the length of "target ". A line cut short fails the length test and leaves the
        // target unknown.
        if (line.rfind("target ", 0) == 0 && line.size() == 7 + 2 * PresetRecord::kSize) {
            const auto nibble = [](char c) {
                return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            };
            haveTarget = true;
            for (std::size_t k = 0; k < PresetRecord::kSize && haveTarget; ++k) {
                const int hi = nibble(line[7 + 2 * k]), lo = nibble(line[8 + 2 * k]);
                // A bad digit ends the loop, but the bytes read so far stay in `target`, so it
                // counts only when targetKnown is set.
                if (hi < 0 || lo < 0) haveTarget = false;
                j.target.bytes[k] = Byte(hi * 16 + lo);
            }
        }
    }
    // A journal cut short or damaged still says a load did not finish; only where it went is
    // then unknown.
    j.targetKnown = haveTarget;
    return j;
}

void clearLoadJournal(const QString& path) {
    // The result is not looked at: a journal that is already gone is as good as one removed.
    QFile::remove(path);
}

bool loadProtectionProfile(const QString& path, ProtectionProfile& out, std::string& error,
                           bool mustExist) {
    // Emptied first, so that a missing file gives a profile without rules and not what the caller
    // had in `out`.
    out = {};
    if (!mustExist && !QFileInfo::exists(path)) return true;
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path.toStdString(), kProfileMaxBytes + 1, file, size, reason)) {
        error = path.toStdString() + ": " + reason;
        return false;
    }
    // Refused instead of parsed in part, since rules behind the cut would be lost unnoticed: 65536
    // bytes pass, 65537 do not.
    if (size > kProfileMaxBytes) {
        error = path.toStdString() + ": too large for a protection profile";
        return false;
    }
    if (!parseProtectionProfile(std::string(file.begin(), file.end()), out, reason)) {
        error = path.toStdString() + ": " + reason;
        return false;
    }
    return true;
}

bool saveProtectionProfile(const QString& path, const std::string& text, ProtectionProfile& out,
                           std::string& error) {
    // Parsed before the disk is touched, so text that is no profile leaves the stored file as it
    // was. What is written is `text` itself, not a new rendering of the parsed profile.
    if (!parseProtectionProfile(text, out, error)) return false;
    return writeConfigFile(path, text, error);
}

}  // namespace orv
