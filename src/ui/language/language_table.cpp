#include "ui/language/language_table.h"

namespace orv {

LLanguageTable::LLanguageTable(std::span<const LanguageRow> rows) {
    lines_.reserve(2 + 2 * qsizetype(rows.size()));
    lines_.append(QString::fromUtf8(kTableFirstLine));
    for (const LanguageRow& row : rows) {
        lines_.append(QString::fromUtf8(row.key));
        lines_.append(QString::fromUtf8(row.text));
    }
    lines_.append(QString());

    // Walked backwards so that a line seen twice keeps its first place. Only lines that have a
    // successor can be found; the closing empty line has none.
    for (qsizetype i = lines_.size() - 2; i >= 0; --i) firstLine_.insert(lines_[i], i);
}

QString LLanguageTable::lookup(const QString& key) const {
    const auto it = firstLine_.constFind(key);
    if (it == firstLine_.cend()) return lines_.first();
    return lines_[*it + 1];
}

QStringList LLanguageTable::keys() const {
    QStringList out;
    for (qsizetype i = 1; i + 1 < lines_.size(); i += 2) out.append(lines_[i]);
    return out;
}

}  // namespace orv
