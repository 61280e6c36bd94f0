/*
 * Maps menu entry names to access letters and writes the letter into a caption with Qt's '&'
 * marker. MenuCaption looks the letter up by object name and hands it with the text to
 * WithMnemonic; a name without a letter gets its text back untouched, so an '&' in it is not
 * doubled. The marker goes inside the word when the text is Latin-1 and contains the letter,
 * otherwise in brackets at or near the end.
 */
#include "ui/language/mnemonics.h"

#include <QHash>

namespace orv {

namespace {

struct MenuKeyRow {
    const char* objectName;
    char letter;
};

// One letter per entry, unique among the entries shown in the same menu.
constexpr MenuKeyRow kMenuKeys[] = {
    // The menu bar.
    {"File", 'F'},
    {"Edit", 'E'},
    {"EqMenu", 'Q'},
    {"PageMenu", 'P'},
    {"Link", 'I'},
    {"Copy", 'C'},
    {"Lock", 'O'},
    {"Protection", 'R'},
    {"TestTone", 'T'},
    {"ChNameList", 'N'},
    {"LanguageSel", 'L'},
    {"Help", 'H'},
    {"About", 'A'},
    // File.
    {"Open", 'O'},
    {"Save", 'S'},
    {"ImportEq", 'I'},
    {"ExportEq", 'E'},
    {"ImportMeasurement", 'M'},
    {"RemoveMeasurement", 'V'},
    {"ExportReport", 'R'},
    {"Upload", 'U'},
    {"Download", 'D'},
    {"Exit", 'X'},
    // Edit.
    {"Undo", 'U'},
    {"Redo", 'R'},
    {"AbSetA", 'A'},
    {"AbSetB", 'B'},
    {"AbSwitch", 'W'},
    {"AbSave", 'S'},
    {"EqBypassShown", 'E'},
    // EQ.
    {"FitTarget", 'F'},
    // Page.
    {"NextPage", 'N'},
    {"PrevPage", 'P'},
    {"PageGain", 'G'},
    {"PageGate", 'A'},
    {"PageComp", 'C'},
    {"PageDelay", 'D'},
    {"PageMatrix", 'M'},
    {"PageOut1", '1'},
    {"PageOut2", '2'},
    {"PageOut3", '3'},
    {"PageOut4", '4'},
    {"PageOut5", '5'},
    {"PageOut6", '6'},
    // Language.
    {"ChineseSimplified", 'C'},
    {"English", 'E'},
    // Help.
    {"Rs232Code", 'R'},
    {"TrafficLog", 'T'},
};

bool beyondLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xff) return true;
    return false;
}

// Where `letter` begins a word, else where it first occurs; -1 when it does not occur.
qsizetype letterPlace(const QString& text, QChar letter) {
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].toUpper() != letter.toUpper()) continue;
        // A word start wins over an earlier hit inside a word: for 'E', "Reset EQ" gives 6, not 1.
        if (i == 0 || text[i - 1].isSpace()) return i;
        if (first < 0) first = i;
    }
    return first;
}

}  // namespace

QChar MenuLetter(const QString& objectName) {
    // Built once, on the first call; a name listed twice would keep its later letter, since insert
    // overwrites.
    static const QHash<QString, QChar> letters = [] {
        QHash<QString, QChar> h;
        for (const MenuKeyRow& row : kMenuKeys)
            h.insert(QString::fromLatin1(row.objectName), QChar::fromLatin1(row.letter));
        return h;
    }();
    return letters.value(objectName);
}

QString WithMnemonic(const QString& text, QChar letter) {
    QString out = text;
    // Doubling must come before the mark is added, or the mark itself would be doubled and show as
    // a plain '&'.
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (letter.isNull()) return out;
    const qsizetype at = beyondLatin1(out) ? -1 : letterPlace(out, letter);
    if (at >= 0) return out.insert(at, QLatin1Char('&'));
    const QString key = QStringLiteral("(&%1)").arg(letter.toUpper());
    const QString dots = QStringLiteral("...");
    // For 'F', "文件..." has size 5, so the key goes in at 2: "文件(&F)...".
    if (out.endsWith(dots)) return out.insert(out.size() - dots.size(), key);
    return out + key;
}

QString MenuCaption(const QString& objectName, const QString& text) {
    const QChar letter = MenuLetter(objectName);
    return letter.isNull() ? text : WithMnemonic(text, letter);
}

}  // namespace orv
