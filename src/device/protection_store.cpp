#include "device/protection_store.h"

#include <QDir>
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
    for (const QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' ? c : QChar('-');
    return out;
}
}  // namespace

QString protectionProfilePath(const LinkTarget& target, int unitId) {
    QString link;
    switch (target.kind) {
        case LinkKindTag::Net:
            link = "tcp-" + fileNamePart(target.name) + "-" + QString::number(target.port);
            break;
        case LinkKindTag::Serial:
            link = "serial-" + fileNamePart(QFileInfo(target.name).fileName());
            break;
        case LinkKindTag::Usb:
            link = "usb";
            break;
        default:
            link = "none";
            break;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/orvanta/protection/" + link + "-id" + QString::number(unitId) + ".protect";
}

bool loadProtectionProfile(const QString& path, ProtectionProfile& out, std::string& error,
                           bool mustExist) {
    out = {};
    if (!mustExist && !QFileInfo::exists(path)) return true;
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    if (!readFileStart(path.toStdString(), kProfileMaxBytes + 1, file, size, reason)) {
        error = path.toStdString() + ": " + reason;
        return false;
    }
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
    if (!parseProtectionProfile(text, out, error)) return false;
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

}  // namespace orv
