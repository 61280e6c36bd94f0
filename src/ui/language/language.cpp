#include "ui/language/language.h"

#include <atomic>

#include "ui/language/language_table.h"

namespace orv {

namespace {

// Read and written on the UI thread; atomic so that a stray read elsewhere is not a data race.
std::atomic<Language> current{Language::English};

}  // namespace

QString LanguageName(Language language) {
    switch (language) {
        case Language::ChineseGB:
            return QStringLiteral("ChineseGB");
        case Language::ChineseBIG5:
            return QStringLiteral("ChineseBIG5");
        case Language::English:
            break;
    }
    return QStringLiteral("English");
}

bool HasTable(Language language) {
    return language == Language::English || language == Language::ChineseGB;
}

Language CurrentLanguage() {
    return current.load(std::memory_order_relaxed);
}

bool SetCurrentLanguage(Language language) {
    if (!HasTable(language)) return false;
    current.store(language, std::memory_order_relaxed);
    return true;
}

QString LookupText(const QString& key) {
    const LLanguageTable& table =
        CurrentLanguage() == Language::ChineseGB ? ChineseTable() : EnglishTable();
    return table.lookup(key);
}

}  // namespace orv
