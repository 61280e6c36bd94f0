/*
 * Checks the language menu through a small window with a menu bar and one caption label.
 * Triggering an entry is expected to change the current language, move the check mark and emit
 * languageChanged, whose handler logs the language and re-captions the window. The log and the
 * label text together show whether a pick had an effect and how often. The current language is
 * shared by the whole process, so the fixture sets English before each test and again after it.
 */
#include "ui/language/language_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <vector>

#include "ui/language/apply_language.h"
#include "ui/language/language.h"

namespace orv {
namespace {

// The menu wired as the main window wires it: a switch re-captions the window.
class LanguageMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // English must be current before the menu is built: the tests expect the mark on English
        // without calling syncMark first.
        SetCurrentLanguage(Language::English);
        menu = new QMenuBar(&window);
        QMenu* languageSel = menu->addMenu("LanguageSel");
        languageSel->setObjectName("LanguageSel");
        languages = new LanguageMenu(languageSel);
        QObject::connect(languages, &LanguageMenu::languageChanged, &window, [this](Language l) {
            switches.push_back(l);
            ApplyLanguage(&window, LanguageScreenState{});
        });
        // No language uses "sentinel" as this caption, so the text survives only while
        // ApplyLanguage has not run. The object name is what lets ApplyLanguage find the label.
        label = new QLabel("sentinel", &window);
        label->setObjectName("lbGainInput");
    }
    void TearDown() override { SetCurrentLanguage(Language::English); }

    QAction* entry(Language l) const { return languages->entry(l); }

    QWidget window;
    QMenuBar* menu = nullptr;
    LanguageMenu* languages = nullptr;
    QLabel* label = nullptr;
    std::vector<Language> switches;
};

TEST_F(LanguageMenuTest, EntriesCarryTheirTagsAndTheMarkSitsOnTheCurrentLanguage) {
    struct Case {
        Language language;
        const char* name;
        int tag;
        bool visible;
        bool checked;
        const char* caption;
    };
    const Case cases[] = {
        {Language::ChineseGB, "ChineseSimplified", 0, true, false, "中文"},
        {Language::ChineseBIG5, "ChineseTraditional", 1, false, false, "Troditional Chinese"},
        {Language::English, "English", 2, true, true, "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = entry(c.language);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), c.name);
        EXPECT_EQ(action->data().toInt(), c.tag);
        EXPECT_EQ(action->isVisible(), c.visible);
        EXPECT_EQ(action->isChecked(), c.checked);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
    }
    // The hidden entry cannot take a check mark at all, so it can never compete with the two real
    // languages for it.
    EXPECT_FALSE(entry(Language::ChineseBIG5)->isCheckable());
}

TEST_F(LanguageMenuTest, PickingTheMarkedLanguageReappliesNothing) {
    // Triggering a checked action could toggle it off; the mark has to stay where it is and no
    // signal may go out.
    entry(Language::English)->trigger();
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(label->text(), "sentinel");
    EXPECT_TRUE(entry(Language::English)->isChecked());
    EXPECT_EQ(CurrentLanguage(), Language::English);
}

TEST_F(LanguageMenuTest, PickingTheOtherLanguageSwitchesMarksAndReappliesOnce) {
    entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(switches, std::vector<Language>{Language::ChineseGB});
    EXPECT_EQ(CurrentLanguage(), Language::ChineseGB);
    EXPECT_TRUE(entry(Language::ChineseGB)->isChecked());
    EXPECT_FALSE(entry(Language::English)->isChecked());
    EXPECT_EQ(label->text(), "输入");
    EXPECT_EQ(languages->marked(), Language::ChineseGB);

    // The menu's own captions followed; the menu title reads in the other language, with its
    // access key in that language's form.
    EXPECT_EQ(menu->findChild<QMenu*>("LanguageSel")->title(), "&Language");

    // Putting the sentinel back makes a second re-captioning visible: picking Chinese again must
    // leave both the text and the log of one switch alone.
    label->setText("sentinel");
    entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(switches.size(), 1u);
    EXPECT_EQ(label->text(), "sentinel");

    entry(Language::English)->trigger();
    EXPECT_EQ(switches.back(), Language::English);
    EXPECT_EQ(label->text(), "Input");
}

TEST_F(LanguageMenuTest, TheTraditionalEntryIsNeverSelectable) {
    // A hidden entry cannot be clicked, so trigger() is called directly to show that even then
    // nothing changes.
    entry(Language::ChineseBIG5)->trigger();
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_TRUE(entry(Language::English)->isChecked());
}

TEST_F(LanguageMenuTest, SyncMarkFollowsALanguageSetElsewhere) {
    // SetCurrentLanguage does not involve the menu, so syncMark has to bring the mark over. The
    // trigger that follows then counts as picking the marked language and emits nothing.
    SetCurrentLanguage(Language::ChineseGB);
    languages->syncMark();
    EXPECT_TRUE(entry(Language::ChineseGB)->isChecked());
    EXPECT_FALSE(entry(Language::English)->isChecked());
    entry(Language::ChineseGB)->trigger();
    EXPECT_TRUE(switches.empty());
}

}  // namespace
}  // namespace orv
