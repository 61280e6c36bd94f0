#pragma once
// The editor's current language and the lookup of "SID_" texts in it.
//
// Every user-visible text that changes with the language is looked up by key at the moment it is
// shown: LookupText("SID_EXIT") gives "Exit" in English and "取消" in Simplified Chinese. The
// language starts as English on every run and is not stored.

#include <QString>

namespace orv {

// The values are the Tags of the language menu entries.
enum class Language : int {
    ChineseGB = 0,    // Simplified Chinese
    ChineseBIG5 = 1,  // traditional Chinese: there is no table for it, so it is never selectable
    English = 2,
};

// "ChineseGB", "ChineseBIG5" or "English".
QString LanguageName(Language language);

// True for the languages that have a table (English and Simplified Chinese).
bool HasTable(Language language);

Language CurrentLanguage();

// Switches the current language. A language without a table is refused (returns false) and the
// current language stays as it was.
bool SetCurrentLanguage(Language language);

// The text of `key` in the current language. A key that is not in the table yields the table's
// first line (a comment line), which makes a missing key plain to see on screen.
QString LookupText(const QString& key);

}  // namespace orv
