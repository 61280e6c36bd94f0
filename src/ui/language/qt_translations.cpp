/*
 * Swaps the one Qt translator kept here: the old one is removed first, then a catalogue is loaded
 * if the language has one, so a failed load leaves none installed.
 */
#include "ui/language/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace orv {

namespace {

// Qt's catalogue of the widgets' texts, by language; empty for none.
const char* qtCatalogue(Language language) {
    return language == Language::ChineseGB ? "qtbase_zh_CN" : "";
}

}  // namespace

bool UseQtTranslations(Language language) {
    // Owns the translator for as long as it is installed, because QCoreApplication does not take
    // ownership.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString catalogue = QString::fromLatin1(qtCatalogue(language));
    if (catalogue.isEmpty()) return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace orv
