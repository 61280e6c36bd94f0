/*
 * Fills a menu with one entry per language and ties the radio mark to the current language. The
 * Tag links it all: it indexes the key table and the entry array, casts to the Language value and
 * travels in the action's data. A user's pick arrives through the group's triggered signal and
 * changes the language before languageChanged goes out, so listeners already look up texts in the
 * new one.
 */
#include "ui/language/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace orv {

namespace {

struct EntryInfo {
    const char* objectName;
    const char* key;
};

// Indexed by Tag.
constexpr EntryInfo kEntries[3] = {
    {"ChineseSimplified", "SID_CHINESE_SIMPLIFIED"},
    {"ChineseTraditional", "SID_CHINESE_TRODITIONAL"},
    {"English", "SID_ENGLISH"},
};

}  // namespace

LanguageMenu::LanguageMenu(QMenu* menu)
    : QObject(menu), group_(new QActionGroup(menu)), marked_(CurrentLanguage()) {
    group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int tag = 0; tag < 3; ++tag) {
        auto* action = new QAction(LookupText(QString::fromLatin1(kEntries[tag].key)), menu);
        action->setObjectName(QString::fromLatin1(kEntries[tag].objectName));
        action->setData(tag);
        menu->addAction(action);
        entries_[tag] = action;
        if (!HasTable(Language(tag))) {
            // No table exists for it: kept in the menu, hidden and without a handler.
            action->setVisible(false);
            action->setEnabled(false);
            continue;
        }
        action->setCheckable(true);
        group_->addAction(action);
    }
    syncMark();
    connect(group_, &QActionGroup::triggered, this, &LanguageMenu::picked);
}

QAction* LanguageMenu::entry(Language language) const {
    const int tag = int(language);
    return tag >= 0 && tag < 3 ? entries_[tag] : nullptr;
}

// Checking an action from code emits toggled, not triggered, so the mark moves without
// languageChanged.
void LanguageMenu::syncMark() {
    marked_ = CurrentLanguage();
    entries_[int(marked_)]->setChecked(true);
}

void LanguageMenu::picked(QAction* action) {
    const auto language = Language(action->data().toInt());
    // An exclusive group still reports triggered for its checked entry.
    if (language == marked_) return;  // already the current language: nothing to re-apply
    if (!SetCurrentLanguage(language)) return;
    marked_ = language;
    Q_EMIT languageChanged(language);
}

}  // namespace orv
