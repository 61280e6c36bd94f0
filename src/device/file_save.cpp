#include "device/file_save.h"

#include <QSaveFile>
#include <QString>

namespace orv {

namespace {

// The reason of a failed step, never empty: a short write leaves no error of its own.
std::string failureOf(const QSaveFile& file) {
    if (file.error() != QFileDevice::NoError) {
        const QString text = file.errorString();
        if (!text.isEmpty() && text != QLatin1String("Unknown error")) return text.toStdString();
    }
    return "the file was not written whole";
}

}  // namespace

bool saveFile(const std::string& path, const Bytes& data, std::string* reason) {
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered: every write reaches the file at once and its failure is seen here. A buffered
    // QSaveFile flushes only at commit, whose failure (a full disk) it then does not report.
    // The target is replaced by a rename: a folder or a device in its place is refused there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (reason) *reason = failureOf(file);
        return false;
    }
    // A write may take part of the bytes (the disk fills up on the way): the rest goes again, and
    // the next write then fails with the system's reason.
    const auto* next = reinterpret_cast<const char*>(data.data());
    qint64 left = qint64(data.size());
    while (left > 0) {
        const qint64 written = file.write(next, left);
        if (written <= 0) {
            if (reason) *reason = failureOf(file);
            return false;  // the destructor removes the temporary file
        }
        next += written;
        left -= written;
    }
    // commit() flushes to the disk, renames, and removes the temporary file when either fails.
    if (!file.commit()) {
        if (reason) *reason = failureOf(file);
        return false;
    }
    return true;
}

}  // namespace orv
