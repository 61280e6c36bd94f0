// Channel names: the GBK rules as a table, the single-name dialog from the matrix page and the
// name list, each change one channel-name edit through the session, shown on the matrix labels
// and as the hint of the page buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "device/unit_text.h"
#include "shell_fixture.h"
#include "ui/dialogs/channel_name_dialog.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// The limit of 64 bytes is far above what the short literals here need, so the text is converted
// without being cut.
std::string gbk(const char* utf8) {
    return toUnitText(QString::fromUtf8(utf8), 64);
}

// A double-byte character is kept whole or dropped whole, so the result may be shorter than the
// limit. With a limit of 14, "Bass1" takes 5 bytes and four Chinese characters take 8, giving 13;
// a fifth would need 15. A character GBK lacks costs one byte, as "?".
TEST(UnitText, CutsOnWholeCharactersAndMarksWhatGbkCannotHold) {
    const struct {
        const char* text;
        std::size_t maxBytes;
        const char* shown;  // what the unit will store, read back
        std::size_t bytes;
    } cases[] = {
        {"Sub", 8, "Sub", 3},
        {"ABCDEFGHIJ", 8, "ABCDEFGH", 8},
        {"八个双字节字符名称", 8, "八个双字", 8},
        {"ab中文字", 8, "ab中文字", 8},
        {"abc中文字", 8, "abc中文", 7},  // the third character would need bytes 8 and 9
        {"Bass1中音低音加强", 14, "Bass1中音低音", 13},
        {"Kick\xe0\xb8\x81", 8, "Kick?", 5},    // Thai
        {"\xf0\x9f\x98\x80Sub", 8, "?Sub", 4},  // outside the BMP: one "?" for the pair
        {"", 8, "", 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = toUnitText(QString::fromUtf8(c.text), c.maxBytes);
        EXPECT_EQ(bytes.size(), c.bytes) << c.text;
        EXPECT_EQ(fromUnitText(bytes), QString::fromUtf8(c.shown)) << c.text;
        // unitShownText has to agree with encoding and decoding in two steps, since it tells the
        // user beforehand what the unit will keep.
        EXPECT_EQ(unitShownText(QString::fromUtf8(c.text), c.maxBytes), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(gbk("中"), "\xd6\xd0");
}

// A name always fills 8 bytes. The expected strings are built with an explicit length because a
// plain literal would end at its first zero byte. Leading blanks are kept, but a name of nothing
// but blanks counts as no name and yields no value.
TEST(ChannelNameBytes, PaddedWithZerosAndNoNameRefused) {
    EXPECT_EQ(channelNameBytes(QStringLiteral("Sub")), std::string("Sub\0\0\0\0\0", 8));
    EXPECT_EQ(channelNameBytes(QStringLiteral("12345678")), std::string("12345678"));
    EXPECT_EQ(channelNameBytes(QStringLiteral(" Sub")), std::string(" Sub\0\0\0\0", 8));
    EXPECT_FALSE(channelNameBytes(QString()));
    EXPECT_FALSE(channelNameBytes(QStringLiteral("    ")));
}

// The main window, keeping every edit the session reports to its model's views.
struct RecordingMain : TfmMain {
    RecordingMain() : TfmMain(quietOptions()) {
        // Edits are recorded as the model's views hear of them, so the tests count what really
        // went through the session and not what a dialog meant to send.
        QObject::connect(
            &modelView(), &ModelPresenter::edited,
            [this](const ParamEdit& e, const std::vector<int>&) { edits.push_back(e); });
    }
    std::vector<ParamEdit> edits;
};

struct NameWindow {
    RecordingMain w;
    NameWindow() {
        SetCurrentLanguage(Language::English);
        w.show();
        (void)waitExposed(&w);
    }
    ~NameWindow() {
        w.QuitConfirmed = true;
        w.close();
    }
};

// Channels 0 and 1 are InA and InB and 2 to 7 are Out1 to Out6, so Out2 is channel 3 in the edit,
// in the model and among the page buttons.
TEST(ChannelNameDialog, RenamingOut2FromTheMatrixPageSendsOneEdit) {
    NameWindow s;
    RecordingMain& w = s.w;
    QTest::mouseClick(w.functionBar()->pageButton(page::kMatrix), Qt::LeftButton);
    auto* label = child<QLabel>(&w, "lbMatrixChNameOut2");
    ASSERT_TRUE(label);
    QTest::mouseClick(label, Qt::LeftButton);
    TfmChannelName& d = *w.dialogs().channelName;
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Channel Name");
    EXPECT_EQ(child<QLabel>(&d, "lbChannel")->text(), "Out2 :");
    EXPECT_EQ(d.nameEdit()->text(), "Out2");
    // The old name opens fully selected, so the keys typed next replace it instead of adding to
    // it.
    EXPECT_EQ(d.nameEdit()->selectedText(), "Out2");
    QTest::keyClicks(d.nameEdit(), "Sub");
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(w.edits.size(), 1u);
    EXPECT_EQ(w.edits[0], ParamEdit::channelName(3, std::string("Sub\0\0\0\0\0", 8)));
    EXPECT_EQ(label->text(), "Sub");
    EXPECT_EQ(w.functionBar()->pageButton(3)->toolTip(), "Sub");
    // The neighbouring output keeps its name, which would catch an index that is off by one.
    EXPECT_EQ(w.model().channelName(2), "Out1");
}

TEST(ChannelNameDialog, UnchangedBlankCancelledOrUnencodableNames) {
    NameWindow s;
    RecordingMain& w = s.w;
    TfmChannelName& d = *w.dialogs().channelName;
    // The cases share one window, so a stored name carries over to later cases; channel 4 can be
    // used twice because neither blanks nor Cancel change it. In the last case three Chinese
    // characters take 6 of the 8 bytes, leaving room for "Su".
    const struct {
        int ch;
        const char* typed;  // UTF-8, replaces the selected name
        bool ok;
        std::size_t edits;
        const char* stored;
    } cases[] = {
        {0, nullptr, true, 0, "InA"},  // OK as it stands
        {0, "", true, 0, "InA"},       // no name: the old one stays
        {4, "   ", true, 0, "Out3"},   // blanks only
        {4, "Mid", false, 0, "Out3"},  // Cancel
        {1, "Vox\xe0\xb8\x81", true, 1, "Vox?"},
        {7, "低音炮Sub1", true, 1, "低音炮Su"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count covers this one dialog run only.
        w.edits.clear();
        d.ask(c.ch);
        ASSERT_TRUE(d.isVisible());
        // A null pointer leaves the prefilled name untouched, while "" goes through insert, which
        // deletes the selection and so empties the field.
        if (c.typed) {
            d.nameEdit()->selectAll();
            d.nameEdit()->insert(QString::fromUtf8(c.typed));
        }
        QTest::mouseClick(c.ok ? d.okButton() : d.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(w.edits.size(), c.edits) << c.ch;
        // The model holds the name as unit bytes, so it is decoded before it is compared with
        // UTF-8 text.
        EXPECT_EQ(fromUnitText(w.model().channelName(c.ch)), QString::fromUtf8(c.stored)) << c.ch;
        if (c.ok) {
            EXPECT_EQ(d.nameEdit()->text(), QString::fromUtf8(c.stored))
                << "the field shows what the unit stores";
        }
    }
}

TEST(ChannelNameList, OnlyChangedNamesAreSent) {
    NameWindow s;
    RecordingMain& w = s.w;
    w.menu().chNameList->trigger();
    TfmChNameList& d = *w.dialogs().chNameList;
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Channel Name");
    EXPECT_EQ(d.okButton()->text(), "Set");
    // Expected factory names by channel: 0 and 1 give InA and InB, and from 2 on the number is ch
    // - 1, so channel 7 gives Out6.
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(d.nameEdit(ch)->text(), ch < 2 ? QStringLiteral("In%1").arg(QChar('A' + ch))
                                                 : QStringLiteral("Out%1").arg(ch - 1));
    EXPECT_EQ(d.nameEdit(1)->objectName(), "edMatrixChNameInB");
    EXPECT_EQ(d.nameEdit(7)->objectName(), "edMatrixChNameOut6");
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(w.edits.empty()) << "OK without edits sends nothing";

    w.menu().chNameList->trigger();
    // Of three rows touched only two count: the blank one at channel 5 is treated as no name, so
    // Out4 stays. The edits arrive in channel order, 2 and then 6.
    d.nameEdit(2)->setText(QStringLiteral("Left"));
    d.nameEdit(5)->setText(QStringLiteral("  "));
    d.nameEdit(6)->setText(QStringLiteral("Right"));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    ASSERT_EQ(w.edits.size(), 2u);
    EXPECT_EQ(w.edits[0].channel, 2);
    EXPECT_EQ(w.edits[1].channel, 6);
    EXPECT_EQ(w.model().channelName(5), "Out4");
    EXPECT_EQ(child<QLabel>(&w, "lbMatrixChNameOut5")->text(), "Right");
    EXPECT_EQ(w.functionBar()->pageButton(2)->toolTip(), "Left");

    // The two edits from before are still in the list, so an unchanged size of 2 means Cancel sent
    // nothing.
    w.menu().chNameList->trigger();
    d.nameEdit(3)->setText(QStringLiteral("Never"));
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(w.edits.size(), 2u);
}

// The output page names the output it shows beside its title, once the user has named it, and
// follows a rename while it is on screen.
TEST(ChannelNames, TheOutputPageTitleCarriesTheName) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // The name is written straight into the model, past the session, so showLinks has to be called
    // to bring it to the screen.
    w.model().setChannelName(3, "Sub");
    w.showLinks();
    QTest::mouseClick(w.functionBar()->pageButton(3), Qt::LeftButton);
    auto* name = child<QLabel>(&w, "lbFftChannelNameOut2");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Sub");
    // The title and the name are separate labels, and their rectangles must not overlap or one
    // would cover the other.
    EXPECT_FALSE(name->geometry().intersects(child<QLabel>(&w, "lbFftChannelOut2")->geometry()));
    w.model().setChannelName(3, "Bass");
    w.showLinks();
    EXPECT_EQ(name->text(), "Bass");
    QTest::mouseClick(w.functionBar()->pageButton(2), Qt::LeftButton);
    // Out1 still has its factory name, which would only repeat the title, so the name label stays
    // empty.
    EXPECT_TRUE(child<QLabel>(&w, "lbFftChannelNameOut1")->text().isEmpty());  // "Out1"
}

}  // namespace
}  // namespace orv::test
