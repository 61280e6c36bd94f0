#pragma once
// The entries of the language menu: "ChineseSimplified" (Tag 0), "ChineseTraditional" (Tag 1,
// hidden, never selectable) and "English" (Tag 2). The two selectable entries form an exclusive
// group whose radio mark sits on the current language. Picking the marked entry does nothing;
// picking the other switches the current language and emits languageChanged, on which the main
// window runs ApplyLanguage.

#include <QObject>

#include "ui/language/language.h"

class QAction;
class QActionGroup;
class QMenu;

namespace orv {

class LanguageMenu : public QObject {
    Q_OBJECT

  public:
    // Adds the three entries to `menu` (which also owns them), captioned in the current language
    // and with the mark on it. The entries' Tags are kept as QAction::data().
    explicit LanguageMenu(QMenu* menu);

    QAction* entry(Language language) const;
    Language marked() const { return marked_; }

    // Moves the mark to the current language, for a language set without the menu.
    void syncMark();

  Q_SIGNALS:
    // The current language has just been switched to `language`.
    void languageChanged(orv::Language language);

  private:
    void picked(QAction* action);

    QActionGroup* group_;
    QAction* entries_[3];  // by Tag
    Language marked_;
};

}  // namespace orv
