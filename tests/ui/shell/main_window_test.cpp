// The main window on the offscreen platform: pages, captions, language, layout rule, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "controls/fft_draw_phase.h"
#include "controls/progress_bar.h"
#include "shell_fixture.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/lock_setup_dialog.h"
#include "ui/dialogs/memo_window.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language_menu.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// Reads the colour out of the button's style sheet text, not off the screen. A sheet that doesn't
// mention lime counts as white, an empty one too.
QString captionColour(QAbstractButton* b) {
    return b->styleSheet().contains(QStringLiteral("lime")) ? QStringLiteral("lime")
                                                            : QStringLiteral("white");
}

// Serves curve and parameter panels alike. QWidget::isVisible() is true only when the panel's
// parents are shown as well, so the main window has to be on screen; a panel that isn't found
// gives false.
bool curveShown(TfmMain& w, const char* name) {
    auto* panel = child<QWidget>(&w, name);
    return panel && panel->isVisible();
}

TEST(MainWindow, StartsOnTheGainPageAtTheDesignSize) {
    ShellWindow s;
    TfmMain& w = *s.w;
    EXPECT_EQ(w.windowTitle(), "Orvanta V1.0");
    EXPECT_EQ(w.size(), QSize(1118, 720));
    // Page numbers: 2 to 7 are Out1 to Out6, the same as their channel numbers, then 8 Comp, 9
    // Delay, 10 Gain, 11 Matrix, 12 Gate.
    EXPECT_EQ(w.currentPage(), 10);
    EXPECT_TRUE(curveShown(w, "rzgFftGain"));
    EXPECT_TRUE(curveShown(w, "rzgParamGain"));
    EXPECT_EQ(captionColour(w.functionBar()->pageButton(10)), "lime");
    EXPECT_EQ(child<QLabel>(&w, "lbShowIdNumber")->text(), "ID : 1");
    EXPECT_EQ(child<QLabel>(&w, "lbShowIp")->text(), "Disconnected");
    EXPECT_EQ(w.functionBar()->linkButton()->text(), LookupText("SID_OFFLINE"));
    // Every page button carries its page number and the panels the pages name are placed.
    for (const char* name : {"fftDrawGainOut", "ipGate", "ipComp", "plFftDelayOut", "pbMatrix",
                             "fftDrawOut6", "peqPeqOut4", "pbLevelBackupInB", "pbLevelGateInA",
                             "pbLevelCompOut6", "pbLimitOut2", "rzgPreset", "lbStatus"})
        EXPECT_NE(child<QWidget>(&w, name), nullptr) << name;
}

// One window goes through the pages in turn, so each click must also clear what the page before it
// left behind. Gain stands last because the window starts there: after Out6 its click is a real
// change of page.
TEST(MainWindow, EachPageButtonShowsItsOwnPanelsAndLeavesOneCaptionLime) {
    ShellWindow s;
    TfmMain& w = *s.w;
    const struct {
        int tag;
        const char* curve;
        const char* param;
    } pages[] = {{12, "rzgFftGate", "rzgParamGate"},  {8, "rzgFftComp", "rzgParamComp"},
                 {9, "rzgFftDelay", "rzgParamDelay"}, {11, "rzgFftMatrix", "rzgParamMatrix"},
                 {2, "rzgFftOut1", "rzgParamOut1"},   {7, "rzgFftOut6", "rzgParamOut6"},
                 {10, "rzgFftGain", "rzgParamGain"}};
    for (const auto& p : pages) {
        QTest::mouseClick(w.functionBar()->pageButton(p.tag), Qt::LeftButton);
        EXPECT_EQ(w.currentPage(), p.tag);
        EXPECT_TRUE(curveShown(w, p.curve)) << p.curve;
        EXPECT_TRUE(curveShown(w, p.param)) << p.param;
        int lime = 0, visiblePanels = 0;
        // Looks at all eleven page buttons, 2 to 12, and not just those in the table, so a lime
        // caption left on Out3, for example, is counted too.
        for (int tag = 2; tag <= 12; ++tag)
            lime += captionColour(w.functionBar()->pageButton(tag)) == "lime";
        // children() gives direct children only, so widgets nested inside a panel don't add to the
        // count. Two visible ones are the page's curve and parameter panels; a third would be left
        // over from the page before.
        for (QObject* o : w.workArea()->children())
            if (auto* wd = qobject_cast<QWidget*>(o); wd && wd->isVisible()) ++visiblePanels;
        EXPECT_EQ(lime, 1);
        EXPECT_EQ(visiblePanels, 2) << p.curve;
    }
}

TEST(MainWindow, AnOutputThatFollowsAnotherShowsItsLeadersPanelsUnderItsOwnName) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // Bits of an output's mask count from Out1, not from channel 0: Out1 is bit 0 and Out3, though
    // channel 4, is bit 2, so 1 + 4 = 0b101. The leader holds the whole group and the follower's
    // own mask is 0. No refresh follows these writes, so the click itself has to find the leader.
    w.model().setLinkMask(2, 0b101);  // Out1 leads Out1 and Out3
    w.model().setLinkMask(4, 0);
    QTest::mouseClick(w.functionBar()->pageButton(4), Qt::LeftButton);
    // The page number stays that of the button pressed, 4, while the panels are those of page 2.
    // Code that needs the panels must go through the leader and not take them from currentPage().
    EXPECT_EQ(w.currentPage(), 4);
    EXPECT_TRUE(curveShown(w, "rzgFftOut1"));
    EXPECT_TRUE(curveShown(w, "rzgParamOut1"));
    EXPECT_FALSE(curveShown(w, "rzgFftOut3"));
    EXPECT_EQ(child<QLabel>(&w, "lbFftChannelOut1")->text(), "Out3");
    EXPECT_EQ(child<QLabel>(&w, "lbGainNameOut1")->text(), "Out3");
    EXPECT_EQ(captionColour(w.functionBar()->pageButton(4)), "lime");
    // Out1 itself then shows the same panels under its own name.
    QTest::mouseClick(w.functionBar()->pageButton(2), Qt::LeftButton);
    // The group shares one set of panels, so their name labels have to be written on each page
    // change; otherwise "Out3" would still stand here.
    EXPECT_TRUE(curveShown(w, "rzgFftOut1"));
    EXPECT_EQ(child<QLabel>(&w, "lbFftChannelOut1")->text(), "Out1");
}

TEST(MainWindow, ABypassedEqIsWrittenOverItsCurve) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // Bit n is the output with index n, counted from 0: 0x0021 is 100001 in binary, bits 0 and 5,
    // so Out1 and Out6 are bypassed and the four between them must show no text.
    w.model().live.setEqBypassMask(0x0021);
    w.RefreshFromModel();
    for (int out = 0; out < 6; ++out)
        EXPECT_EQ(w.outputPage(out)->plot()->TextA(),
                  out == 0 || out == 5 ? QStringLiteral("BYPASS") : QString())
            << out;
    // The second pass checks the way back: a refresh has to take the text off again, not just put
    // it on.
    w.model().live.setEqBypassMask(0);
    w.RefreshFromModel();
    EXPECT_TRUE(w.outputPage(0)->plot()->TextA().isEmpty());
}

// The page button under the mouse keeps a dark panel, so its white caption stays readable.
TEST(MainWindow, APageButtonUnderTheMouseKeepsItsCaption) {
    ShellWindow s;
    QAbstractButton* b = s.w->functionBar()->pageButton(page::kGate);
    // The attribute is set by hand because no real pointer is over the button; Qt styles take the
    // hover state from it. grab() paints at once, so it can be cleared again right after.
    b->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = b->grab().toImage();
    b->setAttribute(Qt::WA_UnderMouse, false);
    // Samples the panel near the left edge at half height. Lightness runs from 0 to 255, so below
    // 128 means the darker half.
    EXPECT_LT(QColor(hovered.pixelColor(4, hovered.height() / 2)).lightness(), 128);
    int light = 0;
    // Counts bright pixels over the whole button. More than 10 are asked for, so one or two stray
    // light pixels don't pass for a caption.
    for (int y = 0; y < hovered.height(); ++y)
        for (int x = 0; x < hovered.width(); ++x)
            light += hovered.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(light, 10);  // the caption
}

TEST(MainWindow, AnOutputNoOneLeadsLeavesThePageAsItWas) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // An empty mask normally marks a follower, whose leader is found by its bit in another
    // output's mask. Out4 would be bit 3, which no mask but its own held, so there are no panels
    // to show.
    w.model().setLinkMask(5, 0);  // Out4: empty mask and in no other mask
    QTest::mouseClick(w.functionBar()->pageButton(5), Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), 10);
    EXPECT_TRUE(curveShown(w, "rzgFftGain"));
    // The button state must agree with the page after a refused change: Gain stays checked
    // although another page button was clicked.
    EXPECT_TRUE(w.functionBar()->pageButton(10)->isChecked());
    EXPECT_EQ(captionColour(w.functionBar()->pageButton(5)), "white");
}

TEST(MainWindow, TheLanguageSwitchRecaptionsAndTheMarkedLanguageAppliesNothing) {
    ShellWindow s;
    TfmMain& w = *s.w;
    MainMenu& m = w.menu();
    auto* preset = child<QLabel>(&w, "lPreset");
    const QString englishFile = shownText(m.file);

    m.language->entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(CurrentLanguage(), Language::ChineseGB);
    // Needed beside the next check: LookupText follows the current language, so the two sides
    // there would also agree if the switch had changed nothing.
    EXPECT_NE(shownText(m.file), englishFile);
    EXPECT_EQ(shownText(m.file), LookupText("SID_FILE"));
    EXPECT_EQ(preset->text(), LookupText("SID_PRESET"));
    EXPECT_EQ(w.functionBar()->linkButton()->text(), LookupText("SID_OFFLINE"));
    EXPECT_EQ(shownText(m.exit), LookupText("SID_EXIT"));
    // The Chinese text is spelled out here, so this check doesn't depend on the lookup the window
    // itself may use.
    EXPECT_EQ(child<QLabel>(&w, "lbShowIp")->text(), QString::fromUtf8("未连接"));
    // Qt's own dialogs and buttons follow: the file dialogs' columns, the standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
              QString::fromUtf8("修改日期"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));

    // Picking the language already marked touches no caption.
    preset->setText("untouched");
    // A recaption would overwrite the marker set on the label, so its survival shows that the
    // second pick did no work. The switch to English further down then replaces it.
    m.language->entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(preset->text(), "untouched");

    m.language->entry(Language::English)->trigger();
    EXPECT_EQ(shownText(m.file), englishFile);
    EXPECT_EQ(child<QLabel>(&w, "lbShowIp")->text(), "Disconnected");
    // translate() returns its source text when no installed translator knows it, so "Cancel" shows
    // that the Chinese one no longer answers.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(preset->text(), LookupText("SID_PRESET"));
}

// Captions that were cut or ran into a neighbour: each fits its control in both languages.
TEST(MainWindow, OutputPageCaptionsFitInBothLanguages) {
    ShellWindow s;
    TfmMain& w = *s.w;
    for (Language lang : {Language::English, Language::ChineseGB}) {
        w.menu().language->entry(lang)->trigger();
        for (int out = 1; out <= 6; ++out) {
            const QString sfx = QStringLiteral("Out%1").arg(out);
            for (const QString& name :
                 {QStringLiteral("vrbEqShowAll"), QStringLiteral("vrbEqReset"),
                  QStringLiteral("vrbEqBypass")}) {
                auto* b = w.findChild<QAbstractButton*>(name + sfx);
                ASSERT_TRUE(b);
                // Leaves 6 pixels beside the text for the button's border: a button 50 wide may
                // carry a text at most 44 wide.
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 6, b->width())
                    << (name + sfx).toStdString();
            }
            auto* heading = w.findChild<QLabel*>(QStringLiteral("lbGain") + sfx);
            auto* lamp = w.findChild<QWidget*>(QStringLiteral("pbLimit") + sfx);
            ASSERT_TRUE(heading && lamp);
            // geometry() is in the parent's coordinates, so this comparison holds only while
            // heading and lamp have the same parent. Moving one into another container calls for
            // mapping the rectangles first.
            EXPECT_FALSE(heading->geometry().intersects(lamp->geometry()));
            // Measures where the text ends, not where the label ends, since a label's size needn't
            // match its text.
            EXPECT_LE(heading->x() + heading->fontMetrics().horizontalAdvance(heading->text()),
                      heading->parentWidget()->width());
        }
    }
    // The current language is read through a free function and isn't tied to one window, so it is
    // put back for the tests that run afterwards.
    w.menu().language->entry(Language::English)->trigger();
}

TEST(MainWindow, HiddenMenuEntriesExistButAreNotShown) {
    ShellWindow s;
    MainMenu& m = s.w->menu();
    // isVisible() on an action is its own flag and needs no open menu. The Connect submenu is
    // hidden through its menuAction(), which stands for it in the parent menu.
    for (QAction* hidden : {m.factoryDefault, m.settingId, m.networkSetup, m.memoShow, m.hidData,
                            m.lockSetup, m.blockDiagram, m.connectHelp, m.connect->menuAction()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    for (QAction* shown : {m.open, m.save, m.upload, m.download, m.exit, m.link, m.copy, m.lock,
                           m.testTone, m.chNameList, m.rs232Code, m.about, m.connected})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // The hidden factory-default entry works off line: it asks to connect first.
    m.factoryDefault->trigger();
    TfmInformation* info = s.w->dialogs().information;
    EXPECT_TRUE(waitFor([&] { return info->isVisible(); }, 5000));
    // Compares the message key rather than the text shown, so the check holds in whichever
    // language is current.
    EXPECT_EQ(info->messageKey(), "SID_INFO_CON_FIRST");
    info->accept();
    // The hidden traffic windows and the lock setup open from their entries.
    ShellDialogs& d = s.w->dialogs();
    const struct {
        QAction* entry;
        QWidget* window;
    } opens[] = {{m.memoShow, d.memo},
                 {m.hidData, d.hidData},
                 {m.lockSetup, d.lockSetup},
                 {m.about, d.about}};
    for (const auto& o : opens) {
        o.entry->trigger();
        EXPECT_TRUE(waitFor([&] { return o.window->isVisible(); }, 5000))
            << o.entry->objectName().toStdString();
        o.window->hide();
    }
}

// The traffic log and the message list open from the keyboard although their own entries are
// hidden; the traffic log also has a Help entry.
TEST(MainWindow, TrafficLogAndMessageListOpenFromTheKeyboard) {
    ShellWindow s;
    MainMenu& m = s.w->menu();
    EXPECT_TRUE(m.trafficLog->isVisible());
    EXPECT_EQ(shownText(m.trafficLog), LookupText("SID_TRAFFIC_LOG"));
    // A window shortcut is matched only while its window is active, so the main window is
    // activated before the keys are sent.
    s.w->activateWindow();
    QTest::keyClick(s.w.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return s.w->dialogs().hidData->isVisible(); }, 5000));
    s.w->dialogs().hidData->hide();
    // Activated again because the traffic window just opened may have taken the focus.
    s.w->activateWindow();
    QTest::keyClick(s.w.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return s.w->dialogs().memo->isVisible(); }, 5000));
    s.w->dialogs().memo->hide();
}

TEST(MainWindow, ScrollBarsAppearOnlyBelowTheDesignSize) {
    ShellWindow s;
    TfmMain& w = *s.w;
    const struct {
        QSize size;
        bool horizontal, vertical;
    } cases[] = {{{1000, 600}, true, true},
                 {{1300, 600}, false, true},
                 {{1000, 900}, true, false},
                 {{1118, 720}, false, false},
                 {{1300, 900}, false, false}};
    // A bar that appears uses up room in the other direction. At 1300x600 the vertical bar fits
    // into the 182 spare pixels of width, and at 1000x900 the horizontal one into the 180 of
    // height, so no second bar follows.
    for (const auto& c : cases) {
        w.resize(c.size);
        // Lets the resize and the layout run before the bars are read.
        QApplication::processEvents();
        EXPECT_EQ(w.scrollArea()->horizontalScrollBar()->isVisible(), c.horizontal)
            << c.size.width();
        EXPECT_EQ(w.scrollArea()->verticalScrollBar()->isVisible(), c.vertical) << c.size.height();
    }
    // A vertical bar takes room from the width, so at exactly the design width the controls
    // no longer fit across: that is the only case where one short direction brings both bars.
    // Above the design size the extra height is kept and the preset bar follows the bottom.
    w.resize(1300, 900);
    QApplication::processEvents();
    // 900 - 720 = 180. The preset bar keeps its distance of 94 from the bottom, which gives y =
    // 806, and the parameter panel moves right by half the spare width, (1300 - 1118) / 2 = 91, so
    // the work area is centred and not stretched.
    EXPECT_EQ(w.ExtraHeight, 180);
    EXPECT_EQ(child<QWidget>(&w, "rzgPreset")->y(), 900 - 94);
    EXPECT_EQ(child<QWidget>(&w, "rzgParamGain")->x(), 3 + 91);
}

TEST(MainWindow, CancelInTheExitDialogKeepsEverything) {
    ShellWindow s;
    TfmMain& w = *s.w;
    // The gain and the page are changed first, so that a cancel which reset the window would show.
    w.model().setGain(3, 123);
    QTest::mouseClick(w.functionBar()->pageButton(12), Qt::LeftButton);
    // close() returns false because the request is turned down while the dialog asks; the window
    // closes later, from the dialog's answer.
    EXPECT_FALSE(w.close());
    TfmExit* exit = w.dialogs().exit;
    ASSERT_TRUE(waitFor([&] { return exit->isVisible(); }, 5000));
    QTest::mouseClick(exit->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(exit->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.QuitConfirmed);
    EXPECT_EQ(w.model().gain(3), 123);
    EXPECT_EQ(w.currentPage(), 12);

    // OK closes the window.
    w.close();
    ASSERT_TRUE(waitFor([&] { return exit->isVisible(); }, 5000));
    QTest::mouseClick(exit->okButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_TRUE(w.QuitConfirmed);
}

TEST(StartOptions, CommandLine) {
    const struct {
        QStringList args;
        bool ok;
        quint32 address;
        // Both ids are read as hexadecimal without a prefix, so "1234:abcd" gives 0x1234 and
        // 0xABCD; without the option the linkset constants apply. The zeros in refused rows are
        // never compared.
        std::uint16_t vid, pid;
    } cases[] = {
        {{"orvanta"}, true, 0, linkset::kUsbVendorId, linkset::kUsbProductId},
        {{"orvanta", "--unit-address", "127.0.0.1"},
         true,
         0x7F000001,
         linkset::kUsbVendorId,
         linkset::kUsbProductId},
        {{"orvanta", "--usb-id", "1234:abcd"}, true, 0, 0x1234, 0xABCD},
        {{"orvanta", "--unit-address", "127.0.0"}, false, 0, 0, 0},
        {{"orvanta", "--unit-address", "::1"}, false, 0, 0, 0},
        {{"orvanta", "--unit-address"}, false, 0, 0, 0},
        {{"orvanta", "--usb-id", "12345"}, false, 0, 0, 0},
        {{"orvanta", "--verbose"}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh options for each row, so the defaults are what is tested and nothing carries over
        // from the row before.
        StartOptions o;
        QString error;
        const bool ok = parseStartOptions(c.args, o, error);
        EXPECT_EQ(ok, c.ok) << c.args.join(' ').toStdString();
        // A refused command line has to come with a message. That covers a three-part address, an
        // IPv6 address, a missing value, an id without a colon and an unknown option.
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(o.unitAddress, c.address);
        EXPECT_EQ(o.usbId.vendorId, c.vid);
        EXPECT_EQ(o.usbId.productId, c.pid);
    }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST(MainWindow, LevelsReachEveryMeterOfTheirChannelAndResetClearsThem) {
    ShellWindow s;
    TfmMain& w = *s.w;
    LevelReading r;
    // Indexed by channel, InA and InB first and then Out1 to Out6, while the limiter list holds
    // outputs only: position[7] = 8 is Out6 and limiter[1] = 1 is Out2. The eight levels all
    // differ, so a meter wired to the wrong channel shows.
    r.position = {5, 9, 1, 2, 3, 4, 6, 8};
    r.limiter = {0, 1, 0, 0, 0, 0};
    w.levels().Levels(r);
    const struct {
        const char* meter;
        int position;
    } cases[] = {{"pbLevelBackupInA", 5},  {"pbLevelGateInA", 5}, {"pbLevelGateInB", 9},
                 {"pbLevelBackupOut1", 1}, {"pbLevelOut1", 1},    {"pbLevelCompOut6", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(child<LProgressBar>(&w, c.meter)->Position(), c.position) << c.meter;
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut2")->Position(), 1);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut1")->Position(), 0);
    // These two meters stood at 9 and 1 just before, so a 0 can only come from the reset.
    w.levels().MetersReset();
    EXPECT_EQ(child<LProgressBar>(&w, "pbLevelGateInB")->Position(), 0);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitCompOut2")->Position(), 0);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// The traffic window lets go of the log when it closes; it must still find the log when the main
// window is destroyed with the traffic window open.
TEST(MainWindow, GoesAwayWithItsTrafficWindowOpen) {
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto s = std::make_unique<ShellWindow>();
    s->w->menu().hidData->trigger();
    ASSERT_TRUE(waitFor([&] { return s->w->dialogs().hidData->isVisible(); }, 5000));
    // Makes sure the traffic window is really attached; without that the destruction below
    // wouldn't pass through its release of the log. Nothing is asserted after reset(): the test
    // passes by getting through it.
    EXPECT_TRUE(s->w->trafficLog().attached());
    s.reset();
}

// Setting a lock makes the unit drop the link: the editor says why it went off line.
TEST(MainWindow, SettingALockSaysWhyTheLinkCloses) {
    ShellWindow s;
    s.w->menu().lockSetup->trigger();
    TfmLockSetup* setup = s.w->dialogs().lockSetup;
    ASSERT_TRUE(waitFor([&] { return setup->isVisible(); }, 5000));
    // Presses OK through the button's click(), with no unit connected; the message must appear all
    // the same, and the setup window must be gone by then.
    setup->findChild<QPushButton*>("btnOK")->click();
    TfmInformation* info = s.w->dialogs().information;
    ASSERT_TRUE(waitFor([&] { return info->isVisible(); }, 5000));
    EXPECT_EQ(info->messageKey(), "SID_INFO_LOCK_SET");
    EXPECT_FALSE(setup->isVisible());
    info->accept();
}

}  // namespace
}  // namespace orv::test
