// The lock setup and unlock dialogs against the simulator: a password set through one dialog is
// asked for by the other on the next connection; refused, accepted and unanswered passwords.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "dialog_screen.h"
#include "protocol/commands.h"
#include "ui/dialogs/factory_dialog.h"
#include "ui/dialogs/lock_setup_dialog.h"

using namespace orv;
using namespace orv::test;

namespace {

struct LockFixture : ::testing::Test {
    DialogSession s;
    TfmLockPassWord unlock{s.session};
    SimProcess sim;

    LockFixture() { s.screen.unlockDialog = &unlock; }
    ~LockFixture() override { s.session.Disconnect(); }

    void connect() {
        s.screen.dialogVisible = true;
        s.session.ConnectNet("127.0.0.1", sim.tcpPort());
    }
    bool online() {
        return waitFor([&] { return s.screen.loaded > 0; });
    }
    void typeInto(QLineEdit* edit, const QString& text) {
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(LockFixture, PasswordSetInUpperCaseIsAskedForOnTheNextConnection) {
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    connect();
    ASSERT_TRUE(online());

    // The password goes out at once on an idle link rather than behind a level query; the
    // editor disconnects 100 ms later either way.
    s.session.StopLevelPolling();
    TfmLockSetup setup(s.session);
    setup.open();
    EXPECT_EQ(setup.windowTitle(), "Lock Setting");
    EXPECT_EQ(setup.passwordEdit()->text(), "0000");
    EXPECT_EQ(setup.passwordEdit()->selectedText(), "0000");
    typeInto(setup.passwordEdit(), "ab1");
    EXPECT_EQ(setup.passwordEdit()->text(), "AB1");
    // The dialog closes and the editor disconnects, each 100 ms after the password went out.
    ASSERT_TRUE(waitFor([&] { return !setup.isVisible() && s.session.link() == nullptr; }));
    EXPECT_FALSE(s.session.online());

    const int loadedBefore = s.screen.loaded;
    // The simulator serves one editor at a time and may not have seen the first connection go
    // yet (more likely on a loaded machine): a connection it turns away at once is made again.
    bool asked = false;
    for (int attempt = 0; attempt < 20 && !asked; ++attempt) {
        const std::size_t scans = s.screen.scanResults.size();
        const int broken = s.screen.linkBroken;
        connect();
        ASSERT_TRUE(waitFor([&] {
            const auto& r = s.screen.scanResults;
            return unlock.isVisible() || (r.size() > scans && !r.back()) ||
                   s.screen.linkBroken > broken;
        }));
        asked = unlock.isVisible();
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(unlock.windowTitle(), "UnLock Setting");
    EXPECT_EQ(unlock.passwordEdit()->text(), "****");

    // A wrong password: told so, and the dialog waits for another try.
    typeInto(unlock.passwordEdit(), "zz");
    ASSERT_TRUE(waitFor([&] { return unlock.messageBox()->isVisible(); }));
    EXPECT_EQ(unlock.messageBox()->text(), "Password Error!!");
    EXPECT_TRUE(unlock.isVisible());
    EXPECT_EQ(unlock.passwordEdit()->text(), "****");
    EXPECT_EQ(unlock.passwordEdit()->selectedText(), "****");
    unlock.messageBox()->accept();
    // The next try is typed straight into the field.
    EXPECT_TRUE(waitFor([&] { return unlock.passwordEdit()->hasFocus(); }));

    // The password as typed in lower case is the one that was set.
    typeInto(unlock.passwordEdit(), "ab1");
    ASSERT_TRUE(waitFor([&] { return !unlock.isVisible(); }));
    EXPECT_EQ(s.screen.unlock,
              (std::vector<LDeviceScreen::Unlock>{LDeviceScreen::Unlock::Refused,
                                                  LDeviceScreen::Unlock::Accepted}));
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > loadedBefore; }));
    EXPECT_TRUE(s.session.online());
}

TEST_F(LockFixture, NoVerdictTimesOutAndDisconnects) {
    ASSERT_TRUE(sim.start({"--lock", "AB12", "--silent", "45"})) << sim.errorText().toStdString();
    connect();
    ASSERT_TRUE(waitFor([&] { return unlock.isVisible(); }));
    QTest::mouseClick(unlock.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !unlock.isVisible(); }, 10000));
    EXPECT_TRUE(unlock.messageBox()->isVisible());
    EXPECT_EQ(unlock.messageBox()->text(), "Check Time Out!");
    EXPECT_EQ(s.session.link(), nullptr);
    EXPECT_FALSE(s.session.online());
    unlock.messageBox()->accept();
}

TEST_F(LockFixture, CancelInTheUnlockDialogLeavesTheEditorOffLine) {
    ASSERT_TRUE(sim.start({"--lock", "AB12"})) << sim.errorText().toStdString();
    connect();
    ASSERT_TRUE(waitFor([&] { return unlock.isVisible(); }));
    QTest::keyClick(&unlock, Qt::Key_Escape);
    EXPECT_FALSE(unlock.isVisible());
    EXPECT_EQ(s.session.link(), nullptr);
    EXPECT_FALSE(s.session.online());
    EXPECT_TRUE(s.screen.unlock.empty());
}

TEST_F(LockFixture, FactoryDialogSendsTheResetOnlyOnOk) {
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    connect();
    ASSERT_TRUE(online());
    TfmFactory factory(s.session);
    factory.open();
    EXPECT_EQ(factory.messageLabel()->text(), "Are you Sure to Return Factory Default?");
    QTest::mouseClick(factory.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(factory.isVisible());
    EXPECT_EQ(s.session.transferStep(), TransferStep::None);

    factory.open();
    QTest::mouseClick(factory.okButton(), Qt::LeftButton);
    EXPECT_FALSE(factory.isVisible());
    EXPECT_EQ(s.session.transferStep(), TransferStep::FactoryReset);
    // The unit acknowledges and its parameters are read again.
    const int loadedBefore = s.screen.loaded;
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > loadedBefore; }));
}

}  // namespace
