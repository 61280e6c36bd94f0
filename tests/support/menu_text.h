#pragma once
// A menu caption as the user reads it: without its access key, either the "(&F)" that follows a
// Chinese text or the '&' in an English word; "&&" is a shown '&'.

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QString>

namespace orv::test {

inline QString shownText(QString caption) {
    static const QRegularExpression appended(QStringLiteral("\\(&[A-Z0-9]\\)"));
    caption.remove(appended);
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

inline QString shownText(const QAction* entry) {
    return shownText(entry->text());
}

inline QString shownText(const QMenu* menu) {
    return shownText(menu->title());
}

}  // namespace orv::test
