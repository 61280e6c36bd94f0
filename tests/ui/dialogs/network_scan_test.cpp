// The connection dialog showing the session's scan: the candidates and their order, the steps
// shown, the ends of a scan (unit found, no device, link broken, demonstration) with the cause of
// each failed candidate, and the units of a site file with their last results.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "device/site_results.h"
#include "dialog_screen.h"
#include "model/file_codec.h"
#include "support/memory_hid_transport.h"
#include "ui/language/language.h"
#include "ui/language/language_table.h"

using namespace orv;
using namespace orv::test;

namespace {

// The dialog is declared after the session it refers to, so it is built later and destroyed
// earlier.
struct ScanFixture : ::testing::Test {
    DialogSession s;
    TfmNetwork dialog{s.session};

    // From here on the session's link-broken and hide calls reach the real dialog through the
    // forwarding screen, as well as being recorded where the screen records them.
    ScanFixture() { s.screen.network = &dialog; }
    // Disconnecting in the destructor body happens while the members still exist, so a call
    // forwarded by the screen still finds its dialog.
    ~ScanFixture() override { s.session.Disconnect(); }

    QString label(const char* name) { return dialog.findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    // Replaces the source of port names, so that the candidates don't depend on the serial ports
    // of the machine running the test.
    void ports(const QStringList& names) {
        dialog.setPortProvider([names] { return names; });
    }
    void startShown() {
        // open() shows the dialog without blocking. It comes first so that a later wait for the
        // dialog to be hidden means that the scan closed it, not that it was never shown.
        dialog.open();
        dialog.StartScan();
    }
};

void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

TEST_F(ScanFixture, UsbUnitThenTwoSerialPortsInNumberOrder) {
    // Port 1 never answers the identify command; port 2 is a working unit. The USB device is
    // plugged in but silent.
    SimProcess silent, unit;
    ASSERT_TRUE(silent.start({"--pty", "--silent", "16"})) << silent.errorText().toStdString();
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    QTemporaryDir dir;
    const QString port1 = dir.filePath("tty1"), port2 = dir.filePath("tty2");
    // Links give the pseudo-terminals names with known numbers; the names the system hands out
    // can't be foreseen.
    ASSERT_TRUE(QFile::link(silent.ptyPath(), port1));
    ASSERT_TRUE(QFile::link(unit.ptyPath(), port2));
    // The ports are offered in reverse, so the order seen below has to come from sorting by number
    // and not from the provider.
    ports({port2, port1});
    s.session.SetHidDevice(std::make_shared<MemoryHidTransport>());

    startShown();
    // Three candidates: the USB device and the two ports.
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
    // Finding the unit closes the dialog, but its parameters are waited for separately, as being
    // on line doesn't mean they have been read.
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0; }));
    // One result for each candidate in the order tried: USB silent, port 1 silent, port 2 found.
    EXPECT_EQ(s.screen.scanResults, (std::vector<bool>{false, false, true}));
}

TEST_F(ScanFixture, LinkLostOnLineShowsTheDialogInTheLinkBrokenState) {
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    ports({unit.ptyPath()});
    startShown();
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0 && !dialog.isVisible(); }));

    ASSERT_TRUE(unit.stop());
    // The dialog was hidden when the unit was found and the test doesn't reopen it, so the lost
    // link itself must bring it back.
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "Link Broken"; }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.findChild<QProgressBar*>("pbScan")->value(), 0);
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_FALSE(s.session.online());
    EXPECT_EQ(s.session.link(), nullptr);
}

TEST_F(ScanFixture, NoCandidatesEndsAtOnce) {
    // A name without a number is not taken as a candidate; with no USB device and no network
    // address set either, the scan has nothing to try.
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
    // The directory doesn't exist, so opening the port fails on whatever machine runs the test.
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
    // The system's reason varies, so the check is just that some text follows the 20 characters of
    // the port name, colon and space.
    EXPECT_EQ(s.session.serialOpenFailure().size() > QString("/nonexistent/ttyS4: ").size(), true);
    // A new scan starts without the old hint.
    ports({});
    // Even a scan with no ports at all must clear the hint, so it goes at the start of a scan and
    // not on success.
    dialog.StartScan();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(ScanFixture, FirstCandidateIsUsbElseAConfiguredNetworkUnit) {
    // Only the first step is looked at; the dialog is gone before any connect timer fires.
    const struct {
        bool usb;
        quint32 address;
        // The two serial ports count in each row. USB adds one and takes the place of the network
        // unit, so the first row gives 3 and not 4; without USB the address adds one; with
        // neither, 2 remain.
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
        // COM3 is offered first, yet the last row expects the scan to begin with COM1.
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
    // The setup button just emits a request; the dialog stays open, as the next click on it needs.
    EXPECT_EQ(setup.count(), 1);
    QTest::mouseClick(button("btnExit"), Qt::LeftButton);
    EXPECT_EQ(demo.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(s.session.online());
    EXPECT_EQ(s.session.link(), nullptr);
}

TEST_F(ScanFixture, EveryFailedCandidateIsNamedWithItsCauseAndALaterMessageReplacesThem) {
    // A network unit that does not answer (nothing listens on 127.0.0.3), then a serial port
    // that cannot be opened: both causes are shown, not only the port's.
    s.session.SetUnitAddress(0x7F000003);
    ports({"/nonexistent/ttyS0"});
    startShown();
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "Link Broken"; }));
    const QLabel* hint = dialog.findChild<QLabel*>("lblHint");
    const QStringList lines = hint->text().split('\n');
    // One line for each of the two failed candidates, then one of advice about the group that
    // gives access to serial ports.
    ASSERT_EQ(lines.size(), 3) << hint->text().toStdString();
    EXPECT_EQ(lines[0], "IP 127.0.0.3:9761: connection refused: nothing listens there");
    EXPECT_TRUE(lines[1].startsWith("/nonexistent/ttyS0: cannot be opened ("))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("dialout"));

    // On line with a unit on a pseudo-terminal, the link is lost later: the old causes go.
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    // Clearing the address takes the network unit out of the next scan, leaving the
    // pseudo-terminal as the one candidate.
    s.session.SetUnitAddress(0);
    ports({unit.ptyPath()});
    dialog.StartScan();
    EXPECT_FALSE(hint->isVisible()) << "a new scan starts without the old causes";
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0; }));
    ASSERT_TRUE(unit.stop());
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "Link Broken"; }));
    // The hint may name the new loss, so the test looks for traces of the old causes rather than
    // for an empty text.
    EXPECT_FALSE(hint->text().contains("ttyS0")) << hint->text().toStdString();
    EXPECT_FALSE(hint->text().contains("dialout")) << hint->text().toStdString();
}

TEST(CandidateFailureText, BothLanguagesFromTheirTables) {
    const CandidateFailure refused{{LinkKindTag::Net, "127.0.0.1", 9761},
                                   {ConnectCause::Refused, 0, {}}};
    const CandidateFailure other{{LinkKindTag::Serial, "/dev/ttyS1", 0},
                                 {ConnectCause::OtherUnit, 7, {}}};
    // Each lookup is bound to its own table, so both languages are tested without touching the
    // current one and no guard is needed.
    const auto english = [](const QString& k) { return EnglishTable().lookup(k); };
    const auto chinese = [](const QString& k) { return ChineseTable().lookup(k); };
    EXPECT_EQ(candidateFailureText(refused, 1, english),
              "IP 127.0.0.1:9761: connection refused: nothing listens there");
    EXPECT_EQ(candidateFailureText(refused, 1, chinese),
              "IP 127.0.0.1:9761: 连接被拒绝：该地址无设备监听");
    // The 7 is the ID that answered, from the failure itself; the 2 is the ID asked for, passed as
    // the second argument.
    EXPECT_EQ(candidateFailureText(other, 2, english),
              "/dev/ttyS1: a unit with ID 7 answered, not ID 2");
    EXPECT_EQ(candidateFailureText(other, 2, chinese),
              "/dev/ttyS1: 应答的是 ID 7 的设备，而不是 ID 2");
}

TEST_F(ScanFixture, SiteListShowsLastResultsAndConnectsToTheChosenUnit) {
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--id", "3"})) << unit.errorText().toStdString();
    const quint16 dead = deadPort();
    QTemporaryDir dir;
    const QString site = dir.filePath("hall.site");
    writeText(site, QString("# the hall\nmain tcp:127.0.0.1:%1 id=3\nspare tcp:127.0.0.1:%2\n")
                        .arg(unit.tcpPort())
                        .arg(dead));
    // Earlier results lie beside the site file under its name plus ".last". Having a line for
    // "spare" alone gives one unit with a past result and one without.
    writeText(site + ".last", "spare 2026-12-01T10:00:00Z failed an old cause\n");

    dialog.open();
    ASSERT_TRUE(dialog.OpenSite(site));
    auto* list = dialog.findChild<QTreeWidget*>("twSite");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "main");
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString("tcp:127.0.0.1:%1 id=3").arg(unit.tcpPort()));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "not tried yet");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "failed 2026-12-01T10:00:00Z: an old cause");

    // Choosing a unit connects to its link with its ID; the result is kept beside the site.
    dialog.ConnectSiteUnit(0);
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0; }));
    EXPECT_EQ(s.session.unitId(), 3);
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << "found: the dialog closes";
    EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith("ok "))
        << list->topLevelItem(0)->text(2).toStdString();

    s.session.Disconnect();
    dialog.open();
    dialog.ConnectSiteUnit(1);
    ASSERT_TRUE(waitFor([&] { return label("lblScan") == "No Device found."; }));
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_TRUE(list->topLevelItem(1)->text(2).startsWith("failed "));
    EXPECT_TRUE(list->topLevelItem(1)->text(2).contains("connection refused"))
        << list->topLevelItem(1)->text(2).toStdString();
    // Results are kept by unit name. "spare" was in the file already and "main" was added after
    // it; the new failure of "spare" replaces its old line in place, so there are two entries, not
    // three, and "spare" stays first.
    const std::vector<SiteResult> kept = readSiteResults(site.toStdString());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "spare");
    EXPECT_EQ(kept[1].name, "main");
    EXPECT_EQ(kept[1].result, "ok");
    EXPECT_NE(kept[0].cause.find("connection refused"), std::string::npos) << kept[0].cause;
}

TEST_F(ScanFixture, SiteFileWithABadLineIsRefusedWithItsNumber) {
    QTemporaryDir dir;
    const QString site = dir.filePath("bad.site");
    writeText(site, "good tcp:127.0.0.1\nbad ftp:somewhere\n");
    EXPECT_FALSE(dialog.OpenSite(site));
    EXPECT_TRUE(label("lblScan").startsWith("Site file error (line 2): "))
        << label("lblScan").toStdString();
    // The dialog was not opened, so isVisible() would be false whatever the list's state.
    // isVisibleTo() asks whether the list would appear along with the dialog.
    EXPECT_FALSE(dialog.findChild<QTreeWidget*>("twSite")->isVisibleTo(&dialog));
}

TEST_F(ScanFixture, UnitThatDoesNotComeBackAfterADownloadIsSaidPlainly) {
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--pty"})) << unit.errorText().toStdString();
    s.session.scan().setReconnect(2, 100);
    ports({unit.ptyPath()});
    startShown();
    ASSERT_TRUE(waitFor([&] { return s.screen.loaded > 0 && !dialog.isVisible(); }));

    LUnitControl empty;
    UnitFileContent file;
    // Building a file from an untouched model and parsing it back gives valid content to download
    // without a fixture file.
    ASSERT_EQ(parseUnitFile(buildUnitFile(empty), file), FileResult::Ok);
    // The unit is gone before the first try to reach it again: a loaded machine must not let
    // that try find it still there.
    const QString pty = unit.ptyPath();
    QString shown;
    bool stopped = false;
    QObject::connect(&s.session.scan(), &LConnectionScan::reconnectWaiting, &dialog, [&] {
        // The exchange lets the first signal through and blocks repeats while stop() runs. The
        // flag then takes the result of stop(), so a failed stop leaves it false and the wait
        // below isn't satisfied by it.
        if (!std::exchange(stopped, true)) {
            // The text is copied at the moment of the signal, as the label may have moved on to
            // the second try by the time the test looks.
            shown = label("lblScan");
            stopped = unit.stop();
        }
    });
    // A null return means that the download was started.
    ASSERT_EQ(s.session.StartUnitDownload(file), nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible() && stopped; })) << "the restart is shown";
    EXPECT_TRUE(shown.startsWith("The unit restarts after the download: connecting to " + pty +
                                 " again (1/2)"))
        << shown.toStdString();
    EXPECT_FALSE(button("btnOK")->isEnabled());

    // The button stays disabled while tries are still to come, so its return marks the end of
    // them. The wait is given 30 seconds, as it spans the remaining tries.
    ASSERT_TRUE(waitFor([&] { return button("btnOK")->isEnabled(); }, 30000));
    EXPECT_EQ(label("lblScan"), "The unit did not answer again after its restart.");
    const QLabel* hint = dialog.findChild<QLabel*>("lblHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().startsWith(pty + ": ")) << hint->text().toStdString();
    EXPECT_FALSE(s.session.online());
}

}  // namespace
