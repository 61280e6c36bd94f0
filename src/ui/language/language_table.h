#pragma once
// One language's text table: an ordered list of lines. The first line is a comment, then each key
// line is followed by exactly one text line, and the last line is empty. A lookup finds the first
// line equal to the key (comment and text lines included) and returns the line after it; a key
// that is not found yields the table's first line.

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

namespace orv {

// One key and its text, as the tables are written in the source (UTF-8).
struct LanguageRow {
    const char* key;
    const char* text;
};

class LLanguageTable {
  public:
    explicit LLanguageTable(std::span<const LanguageRow> rows);

    // The text after the first line equal to `key`, else the first line of the table.
    QString lookup(const QString& key) const;

    // Every line in stored order: the comment, key/text pairs, the closing empty line.
    const QStringList& lines() const { return lines_; }

    // The key lines in stored order, duplicates included.
    QStringList keys() const;

  private:
    QStringList lines_;
    QHash<QString, qsizetype> firstLine_;  // line text -> index of its first occurrence
};

// The first line of both tables.
inline constexpr const char* kTableFirstLine =
    "//---------------------- Menu ------------------------";

const LLanguageTable& EnglishTable();
const LLanguageTable& ChineseTable();

}  // namespace orv
