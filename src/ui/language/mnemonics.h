#pragma once
// The access keys of the menu bar and its entries, so that Alt+letter opens a menu and a letter
// picks an entry in both languages. Each entry keeps one letter in either language, so that a
// user's fingers do not change with the language: English underlines the letter in the word
// ("&File"), Chinese adds it after the text as Chinese programs do ("文件(&F)").

#include <QChar>
#include <QString>

namespace orv {

// The access key of the menu entry (QAction or QMenu) named `objectName`; a null QChar for names
// that have none (hidden entries and controls outside the menus).
QChar MenuLetter(const QString& objectName);

// `text` with `letter` as its access key: an '&' already in the text is doubled so that it shows;
// a text with characters beyond Latin-1 gets "(&L)" at its end (before a closing "..."), other
// texts mark the letter in place, at the start of a word where it begins one.
QString WithMnemonic(const QString& text, QChar letter);

// The menu entry's caption: `text` with the entry's access key, or `text` as it stands when the
// entry has none.
QString MenuCaption(const QString& objectName, const QString& text);

}  // namespace orv
