// The ID and address dialog: limits of the edits, refused IDs, and what Set applies.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "device/device_session.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/network_setup_dialog.h"

using namespace orv;

namespace {

// Drives the dialog for the unit ID and address through its widgets and checks what reaches the
// session, the message dialog and the change signals. NetworkSetup() opens the dialog with the
// session's stored values in the edits, so the tests call it before they touch an edit. Set then
// applies the values and closes, or refuses the ID and stays open, while Exit drops what was
// entered.
struct SetupFixture : ::testing::Test {
    LUnitControl model;
    LDeviceScreen screen;
    LDeviceSession session{model, screen};
    TfmInformation info;
    TfmNetworkSetup dialog{session, info};

    QLineEdit* edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void type(QLineEdit* e, const QString& text) {
        e->selectAll();
        // Key clicks of an empty text send nothing, so this Backspace is what empties the edit in
        // that case.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(SetupFixture, EditsClampOnEnter) {
    dialog.NetworkSetup();
    // An ID is held to 1 to 250 and an address part to 0 to 255, so 0 becomes 1 in edId but stays
    // 0 in edIp4. An empty ID becomes 1.
    const struct {
        const char* edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"edId", "0", "1"},      {"edId", "251", "250"}, {"edId", "999", "250"},
        {"edId", "", "1"},       {"edId", "7", "7"},     {"edIp1", "256", "255"},
        {"edIp2", "999", "255"}, {"edIp3", "12", "12"},  {"edIp4", "0", "0"},
    };
    for (const auto& c : cases) {
        QLineEdit* e = edit(c.edit);
        type(e, c.typed);
        EXPECT_EQ(e->text(), c.shown) << c.edit << " " << c.typed;
        EXPECT_EQ(e->selectedText(), c.shown) << "the clamped text is selected";
    }
    EXPECT_TRUE(dialog.isVisible()) << "Enter only clamps; it presses no button";
    // Only digits, three at most.
    type(edit("edId"), "1x2345");
    // The x is dropped, 1, 2 and 3 fill the edit, and 4 and 5 find no room. 123 is in range, so
    // Return leaves it as it is.
    EXPECT_EQ(edit("edId")->text(), "123");
}

TEST_F(SetupFixture, SetRefusesIdsOutsideOneTo250) {
    session.SetConnectionState(
        {.identified = true, .online = true});  // the address part is not applied on line
    for (const char* id : {"0", "251", ""}) {
        // 9 is neither the starting ID 1 nor an end of the range, so reading it back below shows
        // the stored ID was restored, not a clamped one.
        session.SetUnitId(9);
        dialog.NetworkSetup();
        // setText without Return skips the clamp, which would turn 0 into 1 and 251 into 250
        // before Set could refuse them.
        edit("edId")->setText(id);
        button("bnSet")->click();
        EXPECT_TRUE(info.isVisible()) << id;
        EXPECT_EQ(info.messageLabel()->text(), "ID Setting Error");
        EXPECT_EQ(session.unitId(), 9);
        EXPECT_EQ(edit("edId")->text(), "9");
        EXPECT_TRUE(dialog.isVisible()) << "nothing was applied, so the dialog stays open";
        info.okButton()->click();
        dialog.reject();
    }
}

TEST_F(SetupFixture, SetAppliesIdAndAddressOffLine) {
    QSignalSpy ids(&dialog, &TfmNetworkSetup::UnitIdChanged);
    QSignalSpy addresses(&dialog, &TfmNetworkSetup::AddressChanged);
    dialog.NetworkSetup();
    EXPECT_TRUE(edit("edId")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("gbIpSetting")->isVisibleTo(&dialog));
    type(edit("edId"), "250");
    const char* octets[] = {"127", "0", "0", "7"};
    for (int i = 0; i < 4; ++i) type(edit(QString("edIp%1").arg(i + 1).toLatin1()), octets[i]);
    QTest::mouseClick(button("bnSet"), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(session.unitId(), 250);
    // The first part goes into the top byte: 127, 0, 0, 7 give 7F 00 00 07.
    EXPECT_EQ(session.unitAddress(), 0x7F000007u);
    ASSERT_EQ(ids.count(), 1);
    EXPECT_EQ(ids.at(0).at(0).toInt(), 250);
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.at(0).at(0).toString(), "IP : 127.0.0.7");
    EXPECT_FALSE(dialog.AutoAddress());

    // Shown again, the dialog holds the stored values.
    dialog.NetworkSetup();
    EXPECT_EQ(edit("edIp1")->text(), "127");
    EXPECT_EQ(edit("edIp4")->text(), "7");
}

TEST_F(SetupFixture, OnLineNothingCanBeChangedAndExitRestoresTheId) {
    session.SetConnectionState({.identified = true, .online = true});
    dialog.NetworkSetup();
    EXPECT_FALSE(edit("edId")->isEnabled());
    EXPECT_FALSE(edit("edIp1")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QGroupBox*>("gbIpSetting")->isEnabled());
    // setText works on a disabled edit too, so this leaves a pending 42 that Exit has to drop.
    edit("edId")->setText("42");
    QTest::mouseClick(button("bnExit"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(edit("edId")->text(), "1");
    EXPECT_EQ(session.unitId(), 1);
}

}  // namespace
