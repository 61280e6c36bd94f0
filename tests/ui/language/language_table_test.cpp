/*
 * Checks the English and Chinese text tables, first as raw lists of lines and then through lookup
 * in the current language. A table is one flat list in which a key is followed by its text, and
 * lookup returns the line after the first match, or the table's first line when there is none.
 * Duplicate keys, missing keys and searches for a text all follow from that one rule. Lookups go
 * through a process-wide current language, which the fixture puts back to English after each test.
 */
#include "ui/language/language_table.h"

#include <gtest/gtest.h>

#include <QSet>

#include "ui/language/caption_rules.h"
#include "ui/language/language.h"

namespace orv {
namespace {

class LanguageTableTest : public ::testing::Test {
  protected:
    void TearDown() override { SetCurrentLanguage(Language::English); }

    // Leaves the given language selected; callers that need another one pass it on their next
    // call, and TearDown restores English.
    static QString lookupIn(Language language, const QString& key) {
        SetCurrentLanguage(language);
        return LookupText(key);
    }
};

TEST_F(LanguageTableTest, TablesAreCommentThenKeyTextPairsThenEmptyLine) {
    for (const LLanguageTable* table : {&EnglishTable(), &ChineseTable()}) {
        const QStringList& lines = table->lines();
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.first(), QString::fromUtf8(kTableFirstLine));
        EXPECT_EQ(lines.last(), QString());
        // The 2 stands for the opening comment and the closing empty line, and each key adds
        // itself and its text: 244 keys make 490 lines.
        EXPECT_EQ(lines.size(), 2 + 2 * table->keys().size());
        for (const QString& key : table->keys())
            EXPECT_TRUE(key.startsWith("SID_")) << key.toStdString();
    }
}

TEST_F(LanguageTableTest, BothTablesHoldTheSameKeysInTheSameOrder) {
    const QStringList keys = EnglishTable().keys();
    EXPECT_EQ(ChineseTable().keys(), keys);
    // keys() lists repeated keys each time they occur, so these 244 entries name 242 different
    // keys.
    EXPECT_EQ(keys.size(), 244);
    EXPECT_EQ(keys.first(), "SID_FILE");
    EXPECT_EQ(keys.last(), "SID_SITE_FAILED");

    // Exactly two keys are written twice.
    QSet<QString> seen;
    QStringList twice;
    for (const QString& key : keys) {
        // A key is noted at every occurrence after its first, so one written three times would
        // appear twice in the list and fail the comparison. The order is that of the repeats, not
        // of the first occurrences.
        if (seen.contains(key)) twice.append(key);
        seen.insert(key);
    }
    EXPECT_EQ(twice, QStringList({"SID_EXIT", "SID_NUMBER"}));
}

TEST_F(LanguageTableTest, LookupGivesTheTextOfTheCurrentLanguage) {
    struct Case {
        const char* key;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        // Written twice: the first entry wins, never "Information" / "  Number".
        {"SID_EXIT", "Exit", "退出"},
        // Words that once said something else: Exit was "Cancel", feet were "inch".
        {"SID_UNIT_FT", "ft", "英尺"},
        {"SID_NUMBER", "Number :", "ID 位址:"},
        // The menu caption reads in the other language so that either reader can find it.
        {"SID_LANGUAGE", "语言", "Language"},
        {"SID_FILE", "File", "文件"},
        {"SID_INPUT_ID", " Input ID Number", " 输入 ID"},
        {"SID_PARAM_KEY", "Frequency  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )",
         "频率 ( ← / → )     频宽(＋/－)     增益 (  ↑ / ↓  )"},
        {"SID_EQ_PARAM_TITLE",
         " PEQ       Frequency              Q                    Gain "
         "                Type                Bypass",
         " 均衡        頻率                  Q值                 增益        "
         "         類型                 旁路"},
        {"SID_INFO_ERROR_DOWNLAOD", "Download File Error !!", "下载档案不符 !!"},
        {"SID_FACTORY_DEFAULT", "Are you Sure to Return Factory Default?",
         "确定要恢复机器出厂设置?"},
        {"SID_INFO_ERROR_SAVE", "Save File Error !!", "保存档案错误 !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each key is read in both languages in turn, so a lookup that ignored the switch would
        // fail on one of the two lines.
        EXPECT_EQ(lookupIn(Language::English, c.key), QString::fromUtf8(c.english));
        EXPECT_EQ(lookupIn(Language::ChineseGB, c.key), QString::fromUtf8(c.chinese));
    }
}

TEST_F(LanguageTableTest, SecondEntriesOfDuplicateKeysExistButAreNeverReturned) {
    struct Case {
        const LLanguageTable* table;
        const char* key;
        const char* second;
    };
    const Case cases[] = {
        {&EnglishTable(), "SID_EXIT", "Information"},
        {&ChineseTable(), "SID_EXIT", "讯息"},
        {&EnglishTable(), "SID_NUMBER", "  Number"},
        {&ChineseTable(), "SID_NUMBER", "     代码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QStringList& lines = c.table->lines();
        const qsizetype first = lines.indexOf(c.key);
        // The search resumes one line past the first hit. A key that occurs once gives -1 here,
        // and a key that is absent gives -1 both times, so the assertion stops the test before
        // second + 1 is used as an index.
        const qsizetype second = lines.indexOf(c.key, first + 1);
        ASSERT_GT(second, first);
        EXPECT_EQ(lines[second + 1], QString::fromUtf8(c.second));
        EXPECT_NE(c.table->lookup(c.key), QString::fromUtf8(c.second));
    }
}

// Matching is exact: the wrong case or a trailing space is enough to miss. The fallback is the
// same first line in both languages, so a missing text shows up as that line rather than as an
// empty caption.
TEST_F(LanguageTableTest, MissingKeyGivesTheTablesFirstLine) {
    const QString firstLine = QString::fromUtf8(kTableFirstLine);
    // "" matches only the closing empty line, which has no text after it.
    for (const char* key : {"SID_NOT_THERE", "sid_exit", "SID_EXIT ", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(lookupIn(Language::English, key), firstLine);
        EXPECT_EQ(lookupIn(Language::ChineseGB, key), firstLine);
    }
}

TEST_F(LanguageTableTest, EveryLineTakesPartInTheSearch) {
    // The tables are searched as plain lines: a text or comment line is found like a key.
    EXPECT_EQ(EnglishTable().lookup("Exit"), "SID_SET");
    // The first line matches itself at index 0, so the answer is the line after it, which is the
    // first key. In the same way "Exit", the text of SID_EXIT, leads to the key written after it.
    EXPECT_EQ(ChineseTable().lookup(QString::fromUtf8(kTableFirstLine)), "SID_FILE");
}

TEST_F(LanguageTableTest, EveryKeyTheMainWindowAsksForIsInBothTables) {
    // These keys are listed by hand and the seven EQ type keys, 0 to 6, are built by number; the
    // rest come from the caption rules, so a new rule is covered without touching this test.
    QStringList asked = {"SID_CONNECT", "SID_OFFLINE", "SID_PHASE_OFF", "SID_EQ_BYPASS"};
    for (int type = 0; type < 7; ++type) asked.append(QStringLiteral("SID_EQ_TYPE%1").arg(type));
    for (const CaptionRule& rule : CaptionRules()) asked.append(rule.key);
    // Both tables have to be checked, because a key missing from just one would show its first
    // line only after a switch to that language.
    for (const LLanguageTable* table : {&EnglishTable(), &ChineseTable()}) {
        const QStringList keys = table->keys();
        for (const QString& key : asked) EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    }
}

TEST_F(LanguageTableTest, OnlyLanguagesWithATableCanBeSelected) {
    EXPECT_TRUE(SetCurrentLanguage(Language::ChineseGB));
    // A refused language returns false and leaves the previous choice in force, which is why
    // Chinese is selected first: staying on it differs from falling back to English.
    EXPECT_FALSE(SetCurrentLanguage(Language::ChineseBIG5));
    EXPECT_EQ(CurrentLanguage(), Language::ChineseGB);
    EXPECT_TRUE(SetCurrentLanguage(Language::English));
    EXPECT_EQ(CurrentLanguage(), Language::English);

    EXPECT_EQ(LanguageName(Language::English), "English");
    EXPECT_EQ(LanguageName(Language::ChineseGB), "ChineseGB");
    EXPECT_EQ(LanguageName(Language::ChineseBIG5), "ChineseBIG5");
}

}  // namespace
}  // namespace orv
