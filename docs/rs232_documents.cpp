/*
 * Maps the language flag to a Qt resource URL without opening it.
 */
#include "rs232_documents.h"

namespace orv {

QUrl rs232DocumentUrl(bool chinese) {
    return QUrl(chinese ? QStringLiteral("qrc:/rs232/rs232_zh.html")
                        : QStringLiteral("qrc:/rs232/rs232_en.html"));
}

}  // namespace orv
