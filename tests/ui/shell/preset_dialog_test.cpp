// The store and recall dialogs off line: lists from the session's names, the name dialog in both
// modes, the new name in both lists, and the refusals (off line, or while a transfer runs) that
// send nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "shell_fixture.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/preset_dialogs.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// A stored name is exactly 14 bytes: a shorter one is padded, a longer one cut, and one that is
// empty or only spaces leaves the previous name in place. A character the encoding lacks becomes a
// question mark.
TEST(PresetNameBytes, FourteenBytesPaddedWithSpaces) {
    const std::string previous = "Old Name      ";
    const struct {
        const char* typed;
        // The mixed name shows the cut: "Bass1" takes 5 bytes and four two-byte characters bring
        // it to 13. A fifth would need 15, so it is dropped whole and one space fills the last
        // byte.
        const char* stored;
    } cases[] = {
        {"Bass", "Bass          "},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMN"},
        {"Bass1中音低音加强", "Bass1\xd6\xd0\xd2\xf4\xb5\xcd\xd2\xf4 "},  // no half character
        {"", "Old Name      "},
        {"   ", "Old Name      "},
        {"Kick\xe0\xb8\x81", "Kick?         "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presetNameBytes(QString::fromUtf8(c.typed), previous), c.stored) << c.typed;
}

struct PresetWindow : ShellWindow {
    TfmPresetList& store() { return *w->dialogs().storePreset; }
    TfmPresetList& recall() { return *w->dialogs().recallPreset; }
    TfmStoreName& name() { return *w->dialogs().storeName; }
    // Reads the message and closes it, so that the next case of a loop can't pick up the key of
    // the one before. It doesn't wait: a message that isn't up yet gives an empty string.
    QString shownMessage() {
        TfmInformation* info = w->dialogs().information;
        if (!info->isVisible()) return {};
        const QString key = info->messageKey();
        info->accept();
        return key;
    }
};

// Empty slots read differently from used ones in both lists; F00 is always there.
TEST(PresetDialogs, EmptySlotsAreMarked) {
    PresetWindow s;
    s.w->model().slotUsed.fill(0);
    s.w->model().slotUsed[4] = 1;  // U05
    QTest::mouseClick(s.w->presetBar()->recallButton(), Qt::LeftButton);
    ASSERT_TRUE(s.recall().isVisible());
    QTableWidget* list = s.recall().list();
    // Rows of the recall list, where F00 comes first and row n is slotUsed[n - 1]: row 5 reads the
    // used entry 4, row 6 the empty entry 5. Row 0 has no entry, so it reads as used even with the
    // array cleared.
    const struct {
        int row;
        bool empty;
    } rows[] = {{0, false}, {5, false}, {1, true}, {6, true}, {30, true}};
    for (const auto& r : rows)
        for (int column : {0, 1}) {
            EXPECT_EQ(list->item(r.row, column)->font().italic(), r.empty) << r.row;
            // The tooltip goes with the italics: an empty slot has both, in both columns, and a
            // used one has neither.
            EXPECT_EQ(list->item(r.row, column)->toolTip().isEmpty(), !r.empty) << r.row;
        }
    s.recall().reject();
}

TEST(PresetDialogs, ListsShowTheSessionsNames) {
    PresetWindow s;
    // Both calls name slot U05: it is index 4 in the store list and 5 in the recall list, which
    // has F00 in front.
    s.w->session().presetLists().SetStoreListName(4, "Vocal Live    ");
    s.w->session().presetLists().SetRecallListName(5, "Vocal Live    ");
    QTest::mouseClick(s.w->presetBar()->storeButton(), Qt::LeftButton);
    ASSERT_TRUE(s.store().isVisible());
    EXPECT_EQ(s.store().windowTitle(), "Store Preset");
    QTableWidget* list = s.store().list();
    ASSERT_EQ(list->rowCount(), 30);
    EXPECT_EQ(list->item(0, 0)->text(), "U01");
    EXPECT_EQ(list->item(0, 1)->text(), "Default Preset");
    EXPECT_EQ(list->item(4, 1)->text(), "Vocal Live    ");
    EXPECT_EQ(list->item(29, 0)->text(), "U30");
    QTest::mouseClick(s.store().cancelButton(), Qt::LeftButton);
    QTest::mouseClick(s.w->presetBar()->recallButton(), Qt::LeftButton);
    ASSERT_TRUE(s.recall().isVisible());
    EXPECT_EQ(s.recall().windowTitle(), "Recall Preset");
    // One row more than the store list, because F00 can be recalled but is not offered for
    // storing.
    ASSERT_EQ(s.recall().list()->rowCount(), 31);
    EXPECT_EQ(s.recall().list()->item(0, 0)->text(), "F00");
    EXPECT_EQ(s.recall().list()->item(5, 0)->text(), "U05");
    EXPECT_EQ(s.recall().list()->item(5, 1)->text(), "Vocal Live    ");
}

TEST(PresetDialogs, StoreOffLineNamesTheRowsButIsRefused) {
    PresetWindow s;
    QTest::mouseClick(s.w->presetBar()->storeButton(), Qt::LeftButton);
    s.store().choose(0);
    ASSERT_TRUE(s.name().isVisible());
    EXPECT_EQ(s.name().title()->text(), "U01 : ");
    EXPECT_TRUE(s.name().nameEdit()->isEnabled());
    EXPECT_EQ(s.name().nameEdit()->selectedText(), "Default Preset");
    // Cancel leaves the list open for another choice.
    QTest::mouseClick(s.name().cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(s.name().isVisible());
    EXPECT_TRUE(s.store().isVisible());
    s.store().choose(0);
    // The old name is selected when the dialog opens, so typing replaces it; otherwise the text
    // would be added to "Default Preset".
    QTest::keyClicks(s.name().nameEdit(), "Bass");
    QTest::keyClick(s.name().nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(s.name().isVisible());
    EXPECT_FALSE(s.store().isVisible());
    const PresetLists& lists = s.w->session().presetLists();
    // The name is entered in both lists before the store is refused, at row 0 for storing and row
    // 1 for recalling, and it stays there after the refusal.
    EXPECT_EQ(lists.storeName(0), "Bass          ");
    EXPECT_EQ(lists.recallName(1), "Bass          ");
    EXPECT_EQ(s.shownMessage(), "SID_INFO_CON_FIRST");
    // The refusal leaves the preset in use at F00 and no transfer begun.
    EXPECT_EQ(s.w->session().currentPreset(), 0);
    EXPECT_EQ(s.w->presetBar()->numberLabel()->text(), "F00");
    EXPECT_EQ(s.w->session().transferStep(), TransferStep::None);
}

TEST(PresetDialogs, RecallOffLineIsRefused) {
    PresetWindow s;
    // The first and last rows of the recall list, so the factory slot and a user slot at the far
    // end are both refused.
    const struct {
        int row;
        const char* title;
    } cases[] = {{0, "F00 : "}, {30, "U30 : "}};
    for (const auto& c : cases) {
        QTest::mouseClick(s.w->presetBar()->recallButton(), Qt::LeftButton);
        s.recall().choose(c.row);
        ASSERT_TRUE(s.name().isVisible());
        EXPECT_EQ(s.name().title()->text(), c.title);
        // For a recall the same dialog only confirms the slot, so its name field can't be edited.
        EXPECT_FALSE(s.name().nameEdit()->isEnabled());
        QTest::mouseClick(s.name().okButton(), Qt::LeftButton);
        EXPECT_FALSE(s.recall().isVisible());
        EXPECT_EQ(s.shownMessage(), "SID_INFO_CON_FIRST") << c.row;
        EXPECT_EQ(s.w->session().transferStep(), TransferStep::None);
    }
}

// From the keyboard: the arrows move from the preset in use, Return opens the chosen slot's name
// dialog and Return there confirms it.
TEST(PresetDialogs, ArrowsPickASlotAndReturnConfirmsIt) {
    // Without a key press the recall list stands on F00, the preset in use, and three steps down
    // give U03. The store list has no F00 and stands on U01, so two steps reach the same slot.
    const struct {
        bool store;
        int downs;
        const char* title;
    } cases[] = {
        {false, 0, "F00 : "}, {false, 3, "U03 : "}, {true, 0, "U01 : "}, {true, 2, "U03 : "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets its own window, so neither the row nor a name left by the last case
        // affects where the arrows start.
        PresetWindow s;
        TfmPresetList& list = c.store ? s.store() : s.recall();
        QTest::mouseClick(
            c.store ? s.w->presetBar()->storeButton() : s.w->presetBar()->recallButton(),
            Qt::LeftButton);
        // The list holds the keyboard as soon as the dialog is up.
        ASSERT_TRUE(waitFor([&] { return list.list()->hasFocus(); }, 5000));
        for (int k = 0; k < c.downs; ++k) QTest::keyClick(list.list(), Qt::Key_Down);
        QTest::keyClick(list.list(), Qt::Key_Return);
        ASSERT_TRUE(s.name().isVisible());
        EXPECT_EQ(s.name().title()->text(), c.title);
        // Focus may reach the name dialog only after it is visible. The keys below go to whichever
        // widget holds the focus, so it has to be inside this dialog first.
        ASSERT_TRUE(waitFor(
            [&] {
                return QApplication::focusWidget() &&
                       s.name().isAncestorOf(QApplication::focusWidget());
            },
            5000));
        QWidget* focus = QApplication::focusWidget();
        // Only a store has a field to type in. In a recall the focus is on another widget of the
        // dialog, and Return must confirm from there too.
        if (c.store) {
            EXPECT_EQ(focus, s.name().nameEdit());
            QTest::keyClicks(focus, "Keys");
        }
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(s.name().isVisible());
        EXPECT_FALSE(list.isVisible());
        // Off line both are refused, after the store has named the chosen slot.
        EXPECT_EQ(s.shownMessage(), "SID_INFO_CON_FIRST");
        if (c.store) {
            // The store list starts at row 0, so the number of steps down is also the index of the
            // named slot.
            EXPECT_EQ(s.w->session().presetLists().storeName(c.downs), "Keys          ");
        }
    }
}

TEST(PresetDialogs, NothingStartsWhileATransferRuns) {
    PresetWindow s;
    // The step is set by hand to stand for a running copy; no data moves.
    s.w->session().SetTransferStep(TransferStep::Copy);
    QTest::mouseClick(s.w->presetBar()->storeButton(), Qt::LeftButton);
    s.store().choose(2);
    QTest::keyClicks(s.name().nameEdit(), "Late");
    QTest::mouseClick(s.name().okButton(), Qt::LeftButton);
    EXPECT_FALSE(s.store().isVisible());
    // Unlike the off line refusal, this one comes before the naming: "Late" is not entered and the
    // slot keeps its name. The running step must also come through unchanged.
    EXPECT_EQ(s.w->session().presetLists().storeName(2), "Default Preset");
    EXPECT_EQ(s.w->session().transferStep(), TransferStep::Copy);
    s.w->session().SetTransferStep(TransferStep::None);
}

}  // namespace
}  // namespace orv::test
