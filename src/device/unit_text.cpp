#include "device/unit_text.h"

#include <QByteArray>
#include <QStringDecoder>

namespace orv {

QString unitTextToQString(const std::string& bytes) {
    QStringDecoder gbk("GBK");
    if (!gbk.isValid()) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return gbk.decode(QByteArray::fromStdString(bytes));
}

std::string unitTextToUtf8(const std::string& bytes) {
    return unitTextToQString(bytes).toStdString();
}

}  // namespace orv
