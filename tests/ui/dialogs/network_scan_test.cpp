// The connection dialog's scan: the candidates and their order, the steps shown, and the ends of
// a scan (unit found, no device, link broken, demonstration).
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "dialog_screen.h"
#include "link/memory_hid_transport.h"

using namespace orv;
using namespace orv::test;

namespace {

struct ScanFixture : ::testing::Test {
    DialogSession s;
    TfmNetwork dialog{s.session};

    ScanFixture() { s.screen.network = &dialog; }
    ~ScanFixture() override { s.session.Disconnect(); }

    QString label(const char* name) { return dialog.findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void ports(const QStringList& names) {
        dialog.setPortProvider([names] { return names; });
    }
    void startShown() {
        dialog.open();
        dialog.StartScan();
    }
};

}  // namespace

TEST_F(ScanFixture, UsbUnitThenTwoSerialPortsInNumberOrder) {
    // Port 1 never answers the identify command; port 2 is a working unit. The USB device is
    // plugged in but silent.
    SimProcess silent, unit;
    ASSERT_TRUE(silent.start({"--pty", "--silent", "16"})) << silent.errorText().toStdString();
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    QTemporaryDir dir;
    const QString port1 = dir.filePath("tty1"), port2 = dir.filePath("tty2");
    ASSERT_TRUE(QFile::link(silent.ptyPath(), port1));
    ASSERT_TRUE(QFile::link(unit.ptyPath(), port2));
    ports({port2, port1});
    s.session.SetHidDevice(std::make_shared<MemoryHidTransport>());

    startShown();
    EXPECT_EQ(dialog.CandidateCount(), 3);
    EXPECT_EQ(label("lblDeviceID"), "1/3");
    EXPECT_EQ(label("lblScan"), "Scan USB");
    EXPECT_FALSE(button("btnOK")->isEnabled());

    ASSERT_TRUE(waitFor([&] { return label("lblDeviceID") == "2/3"; }));
    EXPECT_EQ(label("lblScan"), "Scaning" + port1 + " ......");
    ASSERT_TRUE(waitFor([&] { return label("lblDeviceID") == "3/3"; }));
    EXPECT_EQ(label("lblScan"), "Scaning" + port2 + " ......");

    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << "found: the dialog closes";
    EXPECT_TRUE(s.session.online());
    EXPECT_EQ(s.session.portName(), port2);
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0; }));
    EXPECT_EQ(s.screen.scanResults, (std::vector<bool>{false, false, true}));
}

TEST_F(ScanFixture, LinkLostOnLineShowsTheDialogInTheLinkBrokenState) {
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    ports({unit.ptyPath()});
    startShown();
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0 && !dialog.isVisible(); }));

    ASSERT_TRUE(unit.stop());
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "Link Broken"; }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.findChild<QProgressBar*>("pbScan")->value(), 0);
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_FALSE(s.session.online());
    EXPECT_EQ(s.session.link(), nullptr);
}

TEST_F(ScanFixture, NoCandidatesEndsAtOnce) {
    ports({"COMX"});
    startShown();
    EXPECT_EQ(label("lblScan"), "No Device found.");
    EXPECT_EQ(label("lblDeviceID"), "");
    ASSERT_TRUE(waitFor([&] { return button("btnOK")->isEnabled(); }));
    EXPECT_TRUE(button("btnExit")->isEnabled());
    EXPECT_TRUE(button("btnId")->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(s.session.link(), nullptr);
}

TEST_F(ScanFixture, PortThatDoesNotOpenEndsInTheLinkBrokenState) {
    ports({"/nonexistent/ttyS4"});
    startShown();
    EXPECT_EQ(label("lblDeviceID"), "1/1");
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "Link Broken"; }));
    EXPECT_EQ(label("lblDeviceID"), "");
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_FALSE(dialog.Scanning());
    EXPECT_EQ(s.screen.linkBroken, 1);
    // The hint names the port, the system's reason and the group that gives access.
    const QLabel* hint = dialog.findChild<QLabel*>("lblHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("/nonexistent/ttyS4: ")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains("dialout"));
    EXPECT_EQ(s.session.serialOpenFailure().size() > QString("/nonexistent/ttyS4: ").size(), true);
    // A new scan starts without the old hint.
    ports({});
    dialog.StartScan();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(ScanFixture, FirstCandidateIsUsbElseAConfiguredNetworkUnit) {
    // Only the first step is looked at; the dialog is gone before any connect timer fires.
    const struct {
        bool usb;
        quint32 address;
        int count;
        const char* status;
    } cases[] = {
        {true, 0x7F000001, 3, "Scan USB"},
        {false, 0x7F000001, 3, "Scan Ethernet"},
        {false, 0, 2, "ScaningCOM1 ......"},
    };
    for (const auto& c : cases) {
        DialogSession local;
        TfmNetwork scan(local.session);
        scan.setPortProvider([] { return QStringList{"COM3", "COM1"}; });
        if (c.usb) local.session.SetHidDevice(std::make_shared<MemoryHidTransport>());
        local.session.SetUnitAddress(c.address);
        scan.StartScan();
        EXPECT_EQ(scan.CandidateCount(), c.count) << c.status;
        EXPECT_EQ(scan.findChild<QLabel*>("lblDeviceID")->text(), QString("1/%1").arg(c.count));
        EXPECT_EQ(scan.findChild<QLabel*>("lblScan")->text(), c.status);
    }
}

TEST_F(ScanFixture, DemonstrationLeavesTheEditorOffLine) {
    QSignalSpy demo(&dialog, &TfmNetwork::DemoChosen);
    QSignalSpy setup(&dialog, &TfmNetwork::SetupRequested);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "Connect");
    EXPECT_EQ(button("btnExit")->text(), "Demo");
    QTest::mouseClick(button("btnId"), Qt::LeftButton);
    EXPECT_EQ(setup.count(), 1);
    QTest::mouseClick(button("btnExit"), Qt::LeftButton);
    EXPECT_EQ(demo.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(s.session.online());
    EXPECT_EQ(s.session.link(), nullptr);
}
