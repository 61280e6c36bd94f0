/*
 * Converts names between the unit's GBK bytes and QString. Decoding is one codec call, while
 * encoding goes character by character and decodes each result again to see whether it survived.
 */
#include "device/unit_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace orv {

QString fromUnitText(const std::string& bytes) {
    QStringDecoder gbk("GBK");
    if (!gbk.isValid()) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return gbk.decode(QByteArray::fromStdString(bytes));
}

std::string unitTextToUtf8(const std::string& bytes) {
    return fromUnitText(bytes).toStdString();
}

std::string toUnitText(const QString& text, std::size_t maxBytes) {
    std::string out;
    qsizetype i = 0;
    while (i < text.size()) {
        // One whole character: a surrogate pair stays together.
        const qsizetype len =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        const QString ch = text.mid(i, len);
        i += len;
        // A new encoder for each character keeps hasError() about this character alone.
        QStringEncoder gbk("GBK");
        QByteArray bytes = gbk.isValid() ? QByteArray(gbk.encode(ch)) : ch.toLatin1();
        // A character that does not come back as itself has no GBK code.
        if (gbk.hasError() || bytes.isEmpty() || fromUnitText(bytes.toStdString()) != ch)
            bytes = QByteArrayLiteral("?");
        // Checked before appending: with a limit of 3, two double-byte characters give 2 bytes.
        // The loop ends there, so a shorter character further on is not pulled forward.
        if (out.size() + std::size_t(bytes.size()) > maxBytes) break;
        out.append(bytes.constData(), std::size_t(bytes.size()));
    }
    return out;
}

}  // namespace orv
