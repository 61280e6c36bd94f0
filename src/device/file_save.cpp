#include "device/file_save.h"

#include <QSaveFile>
#include <QString>

namespace orv {

bool saveFile(const std::string& path, const Bytes& data, std::string* reason) {
    QSaveFile file(QString::fromStdString(path));
    // The target is replaced by a rename: a folder or a device in its place is refused there.
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason) *reason = file.errorString().toStdString();
        return false;
    }
    const auto size = qint64(data.size());
    if (file.write(reinterpret_cast<const char*>(data.data()), size) != size) {
        if (reason) *reason = file.errorString().toStdString();
        return false;  // the destructor removes the temporary file
    }
    // commit() flushes to the disk, renames, and removes the temporary file when either fails.
    if (!file.commit()) {
        if (reason) *reason = file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace orv
