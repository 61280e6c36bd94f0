/*
 * Checks that ApplyLanguage finds controls under a window by object name and gives them the
 * captions their rules pick for the current language. FakeMainWindow is built from the rule list
 * itself, so a new rule gets a control without further work here. A test sets the process-wide
 * language, calls ApplyLanguage with the connection state and the shown channels, and then reads
 * the controls back; any property a caption depends on has to be set before that call. The fixture
 * puts the language back to English afterwards. Two plain tests cover the rule list and the access
 * key helper.
 */
#include "ui/language/apply_language.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

#include "../../support/menu_text.h"
#include "controls/peq_allpass.h"
#include "ui/language/caption_rules.h"
#include "ui/language/language.h"
#include "ui/language/language_table.h"
#include "ui/language/mnemonics.h"

namespace orv {
namespace {

// The text that labels, buttons and menu entries start with. Finding it after ApplyLanguage means
// the control was passed over.
const QString kDesign = QStringLiteral("design");

// As the user reads it: a menu entry's access key left out.
QString caption(const QObject* control) {
    // Labels, buttons and actions have a text property, but a QMenu has a title instead. The
    // control must not be null, which is what FakeMainWindow gives for an unknown name.
    if (control->metaObject()->indexOfProperty("text") >= 0)
        return test::shownText(control->property("text").toString());
    return test::shownText(control->property("title").toString());
}

// A main window with one control for every caption rule: menu entries as actions (submenus as
// menus) in a menu bar, the rest as labels, checkable buttons and band tables inside nested panels.
class FakeMainWindow {
  public:
    FakeMainWindow() {
        auto* bar = new QMenuBar(&window);
        QMenu* menu = bar->addMenu(kDesign);
        // Two levels of panels, so a search that stopped at the window's direct children would
        // miss these controls.
        auto* page = new QWidget(new QWidget(&window));
        const QStringList submenus = {"File", "LanguageSel", "Help", "Connect"};
        for (const CaptionRule& rule : CaptionRules()) {
            const QString& name = rule.objectName;
            QObject* control = nullptr;
            // The kind of control follows from the name. Submenus are tested first because their
            // names also begin with a capital and would otherwise become actions.
            if (submenus.contains(name)) {
                control = bar->addMenu(kDesign);
            } else if (name.front().isUpper()) {
                control = menu->addAction(kDesign);
            } else if (name.startsWith("peq")) {
                control = new TMyPEQAllpass(page);
            } else if (name.startsWith("l")) {
                control = new QLabel(kDesign, page);
            } else {
                auto* button = new QPushButton(kDesign, page);
                // Polarity captions depend on whether the button is down, and Qt ignores setting
                // checked on a button that is not checkable.
                button->setCheckable(true);
                control = button;
            }
            control->setObjectName(name);
            // The pointers here do not own anything: the controls belong to the window through
            // their parents.
            controls.insert(name, control);
        }
    }

    QObject* operator[](const QString& name) const { return controls.value(name); }

    QWidget window;
    QHash<QString, QObject*> controls;
};

class ApplyLanguageTest : public ::testing::Test {
  protected:
    // Runs after a failed test as well, so a test that ends in Chinese does not change the
    // captions the next one sees.
    void TearDown() override { SetCurrentLanguage(Language::English); }
};

TEST(CaptionRulesTest, EveryRuleNamesItsOwnControl) {
    QSet<QString> names;
    for (const CaptionRule& rule : CaptionRules()) names.insert(rule.objectName);
    // The set drops duplicates, so equal sizes mean that no two rules share a name. The fixed
    // total below has to be changed whenever a rule is added or removed.
    EXPECT_EQ(names.size(), qsizetype(CaptionRules().size()));
    EXPECT_EQ(names.size(), 241);  // 39 menu entries and 202 window controls
}

// One window goes through both languages in turn, so the second pass also shows that captions
// already set are replaced.
TEST_F(ApplyLanguageTest, EveryKeyedControlShowsItsTextInEitherLanguage) {
    FakeMainWindow fake;
    struct Case {
        Language language;
        const LLanguageTable* table;
    };
    for (const Case& c :
         {Case{Language::English, &EnglishTable()}, Case{Language::ChineseGB, &ChineseTable()}}) {
        SetCurrentLanguage(c.language);
        ApplyLanguage(&fake.window, LanguageScreenState{});
        for (const CaptionRule& rule : CaptionRules()) {
            // The other kinds take their text from the screen state or a button's position and
            // have no single key to look up.
            if (rule.kind != CaptionKind::Key) continue;
            EXPECT_EQ(caption(fake[rule.objectName]), c.table->lookup(rule.key))
                << rule.objectName.toStdString();
        }
    }
    EXPECT_EQ(caption(fake["File"]), "文件");
    // The language menu is labelled in the language not in use, here English while the window is
    // Chinese.
    EXPECT_EQ(caption(fake["LanguageSel"]), "Language");
    EXPECT_EQ(caption(fake["lbEqOut6"]), ChineseTable().lookup("SID_EQ_PARAM_TITLE"));
}

TEST_F(ApplyLanguageTest, StateDependentCaptions) {
    struct Case {
        Language language;
        LanguageScreenState state;
        bool polarityDown;
        const char* connected;
        const char* linkButton;
        const char* gateName;
        const char* compName;
        const char* polarity;
    };
    // The state is the connection, the gate's channel and the compressor's channel. Channel 0 is
    // In A and 1 is In B; an output's number is its channel minus 1, so 4 gives Out 3 and 7 gives
    // Out 6.
    const Case cases[] = {
        {Language::English,
         {false, 0, 4},
         false,
         "Connect",
         "OffLine",
         "In A  Gate",
         "Out 3  Compressor",
         "Normal"},
        {Language::English,
         {true, 1, 2},
         true,
         "Disconnect",
         "OnLine",
         "In B  Gate",
         "Out 1  Compressor",
         "Inverse"},
        {Language::ChineseGB,
         {false, 1, 7},
         true,
         "连接机器",
         "未连机",
         "In B  噪声门",
         "Out 6  压缩器",
         "反相"},
        {Language::ChineseGB,
         {true, 0, 4},
         false,
         "断开机器",
         "已连机",
         "In A  噪声门",
         "Out 3  压缩器",
         "正相"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compName);
        FakeMainWindow fake;
        for (const char* name : {"rzbPhaseBackupInB", "rzbPhaseBackupOut4", "rzbPhaseOut2"}) {
            // Set before ApplyLanguage, which picks the polarity caption from the button's
            // position at that moment.
            fake[name]->setProperty("checked", c.polarityDown);
        }
        SetCurrentLanguage(c.language);
        ApplyLanguage(&fake.window, c.state);
        EXPECT_EQ(caption(fake["Connected"]), QString::fromUtf8(c.connected));
        EXPECT_EQ(caption(fake["rzbMenuLink"]), QString::fromUtf8(c.linkButton));
        EXPECT_EQ(caption(fake["lbGateName"]), QString::fromUtf8(c.gateName));
        EXPECT_EQ(caption(fake["lbCompName"]), QString::fromUtf8(c.compName));
        for (const char* name : {"rzbPhaseBackupInB", "rzbPhaseBackupOut4", "rzbPhaseOut2"}) {
            EXPECT_EQ(caption(fake[name]), QString::fromUtf8(c.polarity)) << name;
        }
        // Polarity buttons that are up read "Normal" whatever the others show.
        EXPECT_EQ(caption(fake["rzbPhaseOut1"]), LookupText("SID_PHASE_OFF"));
    }
}

TEST_F(ApplyLanguageTest, BandTablesShowTheTypeNamesAndBypassCaption) {
    FakeMainWindow fake;
    auto* table = static_cast<TMyPEQAllpass*>(fake["peqPeqOut4"]);
    // Type 5 is the sixth name in the list. Row 2 is given a selection so that replacing the names
    // could disturb it, while row 0 keeps its starting type.
    table->SetTypeValue(2, 5);
    SetCurrentLanguage(Language::ChineseGB);
    ApplyLanguage(&fake.window, LanguageScreenState{});
    const QStringList names = {"参量均衡", "低架滤波", "高架滤波", "高切滤波",
                               "低切滤波", "移相1阶",  "移相2阶"};
    for (int row : {0, 2}) {
        QStringList shown;
        for (int i = 0; i < table->typeList(row)->count(); ++i) {
            shown.append(table->typeList(row)->itemText(i));
        }
        EXPECT_EQ(shown, names) << row;
        EXPECT_EQ(table->bypassButton(row)->text(), "旁路") << row;
    }
    EXPECT_EQ(table->GetTypeValue(2), 5);  // the row keeps its selection
}

TEST_F(ApplyLanguageTest, SkipsAbsentControlsDialogsAndOtherNames) {
    QWidget window;
    auto* input = new QLabel(kDesign, &window);
    input->setObjectName("lbGainInput");
    auto* other = new QLabel("ID : 1", &window);
    other->setObjectName("lbShowIdNumber");
    auto* bare = new QWidget(&window);  // a band-table name on another kind of widget
    bare->setObjectName("peqPeqOut1");

    // A dialog parented to the window, with controls that share main-window names.
    auto* dialog = new QDialog(&window);
    auto* store = new QPushButton(kDesign, dialog);
    store->setObjectName("bStore");
    auto* dialogLabel = new QLabel(kDesign, dialog);
    dialogLabel->setObjectName("lbGainInput");

    SetCurrentLanguage(Language::ChineseGB);
    ApplyLanguage(&window, LanguageScreenState{});
    EXPECT_EQ(input->text(), "输入");
    EXPECT_EQ(other->text(), "ID : 1");
    EXPECT_EQ(store->text(), kDesign);
    EXPECT_EQ(dialogLabel->text(), kDesign);

    // A null window must be accepted and do nothing; the test passes by getting past this call and
    // the plain widget with a band table's name.
    ApplyLanguage(nullptr, LanguageScreenState{});
}

// English puts the mark before a letter of the text, and Chinese adds the letter in brackets at
// the end but before trailing dots. For Export Report the key R is taken at the start of Report,
// not at the r inside Export.
TEST_F(ApplyLanguageTest, MenuEntriesCarryTheirAccessKeyInEachLanguagesForm) {
    struct Case {
        const char* name;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"File", "&File", "文件(&F)"},
        {"Exit", "E&xit", "退出(&X)"},
        // A letter that begins a word is taken there, not where it first occurs.
        {"ExportReport", "Export &Report...", "导出交付报告(&R)..."},
        // The caption that reads in the other language takes that language's form.
        {"LanguageSel", "语言(&L)", "&Language"},
        {"English", "&English", "&English"},
        {"ChineseSimplified", "中文(&C)", "中文(&C)"},
        // Not a menu entry: the text stands as it is.
        {"lPreset", "Preset", "预设"},
    };
    for (Language language : {Language::English, Language::ChineseGB}) {
        FakeMainWindow fake;
        SetCurrentLanguage(language);
        ApplyLanguage(&fake.window, LanguageScreenState{});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QObject* control = fake[c.name];
            // Read raw, since caption() would take out the access key that is being compared.
            const QString shown = control->metaObject()->indexOfProperty("text") >= 0
                                      ? control->property("text").toString()
                                      : control->property("title").toString();
            EXPECT_EQ(shown,
                      QString::fromUtf8(language == Language::English ? c.english : c.chinese));
        }
    }
}

// Qt takes a single & as the access key mark, so one that belongs to the text is doubled. The
// added letter is shown as a capital even when the key is given in lower case.
TEST(MnemonicsTest, AnAmpersandInTheTextStaysVisible) {
    EXPECT_EQ(WithMnemonic("Save A&B", QChar('S')), "&Save A&&B");
    EXPECT_EQ(WithMnemonic("保存 A&B", QChar('S')), "保存 A&&B(&S)");
    // A letter the text lacks is added after it.
    EXPECT_EQ(WithMnemonic("Out3", QChar('x')), "Out3(&X)");
}

}  // namespace
}  // namespace orv
