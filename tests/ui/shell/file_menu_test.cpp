// The File menu's preset files and the unit-file download, driven through the real file dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/peq_allpass.h"
#include "device/file_save.h"
#include "dsp/eq_import.h"
#include "dsp/plot.h"
#include "model/file_codec.h"
#include "model/protection_profile.h"
#include "model/unit_control.h"
#include "shell_fixture.h"
#include "ui/dialogs/download_dialog.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

struct FileMenu : ::testing::Test {
    ShellWindow s;
    TfmMain& w = *s.w;
    QTemporaryDir dir;
    FileMenuActions* files() { return w.findChild<FileMenuActions*>(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static void choose(QFileDialog* d, const QString& file) { chooseFile(d, file); }
    QString shownMessage() {
        TfmInformation* info = w.dialogs().information;
        if (!waitFor([&] { return info->isVisible(); }, 2000)) return {};
        const QString key = info->messageKey();
        info->accept();
        return key;
    }
    void save(const QString& file) {
        w.menu().save->trigger();
        choose(files()->savePresetDialog(), file);
    }
    void open(const QString& file) {
        w.menu().open->trigger();
        // An edit made while the dialog is up is the user's: sent and recorded as any other.
        EXPECT_FALSE(w.session().showingModel());
        choose(files()->openPresetDialog(), file);
        EXPECT_FALSE(w.session().showingModel());
    }
};

TEST_F(FileMenu, ASavedPresetOpensAgainAndRestoresTheModel) {
    save(path("show"));
    Bytes file;
    ASSERT_TRUE(readWholeFile(path("show.prs").toStdString(), file));
    EXPECT_EQ(file.size(), kPresetFileSize);
    EXPECT_EQ(file, buildPresetFile(w.model().live));

    const PresetRecord saved = w.model().live;
    w.model().setGain(0, 17);
    w.model().setDelay(4, 900);
    open(path("show.prs"));
    EXPECT_EQ(w.model().gain(0), saved.input(0).gain());
    EXPECT_EQ(w.model().delay(4), saved.output(2).delay());
}

// The opened file's bands reach Out2's band table, its curve and the Gain page's copy of it.
TEST_F(FileMenu, AnOpenedPresetShowsItsBandsAndCurves) {
    PresetRecord rec = FactoryDefaults();
    rec.output(1).setBand(0, {180, 170, 20, 0});  // +6 dB peak at 1 kHz
    rec.output(1).setBand(1, {240, 170, 20, 0});  // +12 dB at 1 kHz, but bypassed
    rec.setBandBypassMask(1, 0b10);
    Bytes file = buildPresetFile(rec);
    QFile out(path("bands.prs"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    out.close();
    open(path("bands.prs"));

    const int at1kHz = ResponseGrid::indexOfHz(1000.0);
    const auto& sum = w.plot(1).Section(curve_layout::kSumSlot).Response;
    EXPECT_NEAR(sum[std::size_t(at1kHz)], 6.0, 0.05);
    EXPECT_EQ(w.plot(6).Section(curve_layout::kOverlayBase + 3).Response, sum);
    EXPECT_NEAR(w.plot(0).Section(curve_layout::kSumSlot).Response[std::size_t(at1kHz)], 0.0, 1e-9);
    TMyPEQAllpass* table = w.outputPage(1)->bandTable();
    EXPECT_EQ(table->edit(0, TMyPEQAllpass::Field::Gain)->text(), "6dB");
    EXPECT_EQ(table->edit(0, TMyPEQAllpass::Field::Freq)->text(), "1.00KHz");
    EXPECT_TRUE(table->GetBypassValue(1));
    EXPECT_TRUE(table->bypassButton(1)->isChecked());
    EXPECT_FALSE(table->GetBypassValue(0));
}

// The message keeps its words and names the file and what is wrong with it.
TEST_F(FileMenu, AFileThatCannotBeReadOrIsNoPresetChangesNothing) {
    Bytes good = buildPresetFile(w.model().live);
    Bytes shortFile(good.begin(), good.end() - 1);
    Bytes badSignature = good;
    badSignature[3] ^= 1;
    ASSERT_TRUE(saveFile(path("short.prs").toStdString(), shortFile));
    ASSERT_TRUE(saveFile(path("bad.prs").toStdString(), badSignature));
    w.model().setGain(2, 42);
    const PresetRecord before = w.model().live;
    const struct {
        const char* name;
        const char* detail;
    } cases[] = {
        {"short.prs", "short.prs: not a preset file (535 bytes, a preset file has 536)"},
        {"bad.prs", "bad.prs: not a preset file of this unit (wrong signature)"},
        {"missing.prs", "missing.prs: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(path(c.name));
        TfmInformation* info = w.dialogs().information;
        ASSERT_TRUE(waitFor([&] { return info->isVisible(); }, 2000));
        EXPECT_EQ(info->messageLabel()->text(),
                  QStringLiteral("Open File Error !!\n") + QString::fromLatin1(c.detail));
        EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_FILE");
        EXPECT_TRUE(w.model().live.bytes == before.bytes);
    }
}

// A value the unit does not take is refused with the field and value named: the model (and so
// the unit) gets none of the file.
TEST_F(FileMenu, APresetWithAValueBeyondItsRangeIsRefusedNamingIt) {
    PresetRecord rec = FactoryDefaults();
    rec.output(2).setBand(1, {16248, 170, 20, 0});
    rec.input(0).setGate({49, 499, 52067, 40});
    ASSERT_TRUE(saveFile(path("odd.prs").toStdString(), buildPresetFile(rec)));
    w.model().setGain(2, 42);
    const PresetRecord before = w.model().live;
    open(path("odd.prs"));
    EXPECT_EQ(w.dialogs().information->messageDetail(),
              "odd.prs: ina.gate.hold = 52067 (range 9..998) (+1)");
    EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_FILE");
    EXPECT_EQ(w.model().live.bytes, before.bytes);
}

// A file that would break the unit's protection profile is refused whole before any of it is
// sent; Override once... sends the whole file.
TEST_F(FileMenu, APresetThatWouldHurtADriverIsRefusedWholeUnlessOverridden) {
    ProtectionProfile profile;
    std::string error;
    ASSERT_TRUE(parseProtectionProfile("out5 hf max-gain=+0dB\n", profile, error)) << error;
    w.session().SetProtection(profile);
    PresetRecord rec = FactoryDefaults();
    rec.output(4).setGain(310);  // +3 dB
    rec.output(0).setGain(250);
    ASSERT_TRUE(saveFile(path("loud.prs").toStdString(), buildPresetFile(rec)));
    const PresetRecord before = w.model().live;

    open(path("loud.prs"));
    TfmProtectionRefused* refused = w.dialogs().protectionRefused;
    ASSERT_TRUE(refused->isVisible());
    EXPECT_TRUE(refused->messageLabel()->text().contains("Out5: the gain is +3.0dB"));
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().live.bytes, before.bytes) << "nothing of the file was taken";

    open(path("loud.prs"));
    ASSERT_TRUE(refused->isVisible());
    QTest::mouseClick(refused->overrideButton(), Qt::LeftButton);
    QTest::mouseClick(refused->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.model().gain(6), 310);
    EXPECT_EQ(w.model().gain(2), 250);
    EXPECT_FALSE(w.session().protection().empty()) << "the profile guards again after the file";
}

TEST_F(FileMenu, ASaveThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    // A regular file standing where the folder should be.
    QFile blocker(path("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    save(path("notafolder/show"));
    EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_SAVE");
    // The file and the system's reason under the message.
    EXPECT_TRUE(w.dialogs().information->messageDetail().startsWith("show.prs: "));
    EXPECT_FALSE(QFile::exists(path("notafolder/show.prs")));
}

TEST_F(FileMenu, CancelledDialogsChangeNothing) {
    w.menu().open->trigger();
    QFileDialog* d = files()->openPresetDialog();
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }, 5000));
    static_cast<QDialog*>(d)->reject();
    EXPECT_FALSE(w.session().showingModel());
    w.menu().save->trigger();
    static_cast<QDialog*>(files()->savePresetDialog())->reject();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(FileMenu, DownloadAndUploadOffLineAskToConnectFirst) {
    w.menu().download->trigger();
    EXPECT_EQ(shownMessage(), "SID_INFO_CON_FIRST");
    EXPECT_FALSE(files()->openUnitDialog()->isVisible());
    w.menu().upload->trigger();
    EXPECT_EQ(shownMessage(), "SID_INFO_CON_FIRST");
}

// A download starts by erasing the unit's presets: a file that is no unit file, or holds values
// the unit does not take, is refused with its reason and the download never starts.
TEST_F(FileMenu, DownloadRefusesAnythingButAUnitFileNamingWhy) {
    w.session().SetConnectionState(
        {.identified = true});  // on line as far as the menu asks; no link is open
    Bytes presetPadded = buildPresetFile(FactoryDefaults());
    presetPadded.resize(kUnitFileSize, 0);
    LUnitControl unit;
    unit.slotUsed[4] = 1;
    unit.slots[4].number = 5;
    std::copy(FactoryDefaults().bytes.begin(), FactoryDefaults().bytes.end(),
              unit.slots[4].image.begin());
    unit.slots[4].image[0] = 0xFF;
    unit.slots[4].image[60 + 70] = 0xFF;  // Out1's delay: 0x80FF samples
    unit.slots[4].image[60 + 71] = 0x80;
    const Bytes whole = buildUnitFile(unit);
    const std::size_t u05 = kSignatureSize + kUnitInfoSize + 4 * kUnitRecordStride;
    Bytes moved = whole;
    moved[u05] = 7;  // U05's record numbered for U07
    ASSERT_TRUE(saveFile(path("padded.unt").toStdString(), presetPadded));
    ASSERT_TRUE(saveFile(path("range.unt").toStdString(), whole));
    ASSERT_TRUE(saveFile(path("cut.unt").toStdString(), Bytes(whole.begin(), whole.end() - 30)));
    ASSERT_TRUE(saveFile(path("moved.unt").toStdString(), moved));
    const struct {
        const char* file;
        const char* detail;
    } cases[] = {
        {"padded.unt",
         "padded.unt: not a unit file: record 1 (U01) has the mark 0x00, neither a stored "
         "preset's (0xFF) nor an empty slot's (0x64): the file is a preset file (.prs) followed "
         "by 15458 more bytes"},
        {"range.unt", "range.unt: record 5 (U05): out1.delay = 33023 (range 0..32640)"},
        {"cut.unt", "cut.unt: not a unit file (15964 bytes, a unit file has 15994)"},
        {"moved.unt",
         "moved.unt: not a unit file: record 5 (U05) is a stored preset numbered 7 in the place "
         "of U05"},
    };
    for (const auto& c : cases) {
        w.menu().download->trigger();
        choose(files()->openUnitDialog(), path(c.file));
        EXPECT_EQ(w.dialogs().information->messageDetail(), c.detail);
        EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_DOWNLAOD") << c.file;
        EXPECT_EQ(w.session().transferStep(), TransferStep::None) << c.file;
    }
}

// A good unit file is not sent at once: the question names the file and the unit's stored
// presets it replaces, and Cancel leaves the unit as it was.
TEST_F(FileMenu, DownloadAsksFirstAndCancelChangesNothing) {
    w.session().SetConnectionState({.identified = true});
    w.model().slotUsed[2] = 1;
    LUnitControl unit;
    ASSERT_TRUE(saveFile(path("show.unt").toStdString(), buildUnitFile(unit)));
    w.menu().download->trigger();
    choose(files()->openUnitDialog(), path("show.unt"));
    TfmDownload* ask = w.dialogs().download;
    ASSERT_TRUE(waitFor([&] { return ask->isVisible(); }, 5000));
    EXPECT_TRUE(ask->messageDetail().startsWith("show.unt\nU03 "))
        << ask->messageDetail().toStdString();
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(ask->isVisible());
    EXPECT_EQ(w.session().transferStep(), TransferStep::None);
}

// A filter list onto the shown output page: its bands through the page's edit path (the linked
// output follows), the quantisation in the message; a refused list changes nothing and names
// its line; the export writes what the import reads back.
TEST_F(FileMenu, ImportAndExportEqOnTheOutputPageShown) {
    w.rzbMenuOut1Click(w.functionBar()->pageButton(page::kGain));
    EXPECT_FALSE(w.menu().importEq->isEnabled());
    w.model().setLinkMask(3, 0x06);  // Out2 and Out3
    w.model().setLinkMask(4, 0x06);
    w.rzbMenuOut1Click(w.functionBar()->pageButton(page::kOut1 + 1));
    ASSERT_TRUE(w.menu().importEq->isEnabled());
    ASSERT_EQ(w.shownOutput(), 1);

    const char* list =
        "Preamp: -2.5 dB\nFilter  1: ON  PK  Fc 1000 Hz  Gain -3.0 dB  Q 1.41\n"
        "Filter  2: ON  HP  Fc 80 Hz\n";
    QFile f(path("room.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(list);
    f.close();
    const EqImport expected = ImportFilterList(ParseFilterList(list).list, 1, false);
    ASSERT_TRUE(expected.ok);
    w.menu().importEq->trigger();
    choose(files()->importEqDialog(), path("room.txt"));
    TfmInformation* info = w.dialogs().information;
    EXPECT_EQ(info->messageDetail(),
              QString::asprintf("%.2f dB / %.2f dB", expected.maxErrorDb, expected.rmsErrorDb));
    EXPECT_EQ(shownMessage(), "SID_INFO_EQ_IMPORTED");
    LUnitControl want;
    want.live = w.model().live;
    for (const ParamEdit& e : expected.edits) want.apply(e);
    for (int ch : {3, 4}) {
        EXPECT_EQ(w.model().band(ch, 0), want.band(3, 0));
        EXPECT_EQ(w.model().crossover(ch).lowCutSlope, 3);
        EXPECT_EQ(w.model().gain(ch), 255);
    }

    const PresetRecord before = w.model().live;
    const struct {
        const char* text;
        const char* detail;
    } refused[] = {
        {"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1\nFilter 2: ON XX Fc 50 Hz\n",
         "bad.txt: line 2: unknown filter type \"XX\""},
        // An empty file would flatten the output's EQ, and a gain of 1e20 dB draw no curve.
        {"", "bad.txt: no filter line"},
        {"Filter 1: OFF None\nFilter 2: OFF None\n",
         "bad.txt: no filter: every filter line is of type None"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 1e20 dB Q 1\n",
         "bad.txt: line 1: PK Fc 1000 Hz Gain 1e+20 dB Q 1 has no finite response"},
    };
    for (const auto& c : refused) {
        QFile bad(path("bad.txt"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(c.text);
        bad.close();
        w.menu().importEq->trigger();
        choose(files()->importEqDialog(), path("bad.txt"));
        EXPECT_TRUE(info->messageDetail().startsWith(c.detail))
            << info->messageDetail().toStdString();
        EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_EQ");
        EXPECT_EQ(w.model().live.bytes, before.bytes);
    }

    w.menu().exportEq->trigger();
    choose(files()->exportEqDialog(), path("out2"));
    QFile written(path("out2.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), ExportFilterList(w.model().live, 1).text);
}

TEST_F(FileMenu, ExportReportWritesThePdf) {
    w.menu().exportReport->trigger();
    choose(files()->exportReportDialog(), path("handover"));
    QFile written(path("handover.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(5), "%PDF-");
}

}  // namespace
}  // namespace orv::test
