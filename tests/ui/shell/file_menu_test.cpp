// The File menu's preset files and the unit-file download, driven through the real file dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "controls/peq_allpass.h"
#include "dsp/plot.h"
#include "model/file_codec.h"
#include "model/unit_control.h"
#include "shell_fixture.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/shell/file_menu_actions.h"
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
        if (!QTest::qWaitFor([&] { return info->isVisible(); }, 2000)) return {};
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
        EXPECT_TRUE(w.session().SuppressSend);
        choose(files()->openPresetDialog(), file);
        EXPECT_FALSE(w.session().SuppressSend);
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
    const auto& sum = w.plot(1).Section(Plot::kSumSlot).Response;
    EXPECT_NEAR(sum[std::size_t(at1kHz)], 6.0, 0.05);
    EXPECT_EQ(w.plot(6).Section(Plot::kOverlayBase + 3).Response, sum);
    EXPECT_NEAR(w.plot(0).Section(Plot::kSumSlot).Response[std::size_t(at1kHz)], 0.0, 1e-9);
    TMyPEQAllpass* table = w.outputPage(1)->bandTable();
    EXPECT_EQ(table->edit(0, TMyPEQAllpass::Field::Gain)->text(), "6dB");
    EXPECT_EQ(table->edit(0, TMyPEQAllpass::Field::Freq)->text(), "1.00KHz");
    EXPECT_TRUE(table->GetBypassValue(1));
    EXPECT_TRUE(table->bypassButton(1)->isChecked());
    EXPECT_FALSE(table->GetBypassValue(0));
}

TEST_F(FileMenu, AFileThatCannotBeReadOrIsNoPresetChangesNothing) {
    Bytes good = buildPresetFile(w.model().live);
    Bytes shortFile(good.begin(), good.end() - 1);
    Bytes badSignature = good;
    badSignature[3] ^= 1;
    ASSERT_TRUE(writeFileAtomic(path("short.prs").toStdString(), shortFile));
    ASSERT_TRUE(writeFileAtomic(path("bad.prs").toStdString(), badSignature));
    w.model().setGain(2, 42);
    const PresetRecord before = w.model().live;
    for (const char* name : {"short.prs", "bad.prs", "missing.prs"}) {
        open(path(name));
        EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_FILE") << name;
        EXPECT_TRUE(w.model().live.bytes == before.bytes) << name;
    }
}

TEST_F(FileMenu, ASaveThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    // A regular file standing where the folder should be.
    QFile blocker(path("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    save(path("notafolder/show"));
    EXPECT_EQ(shownMessage(), "SID_INFO_ERROR_SAVE");
    EXPECT_FALSE(QFile::exists(path("notafolder/show.prs")));
}

TEST_F(FileMenu, CancelledDialogsChangeNothing) {
    w.menu().open->trigger();
    QFileDialog* d = files()->openPresetDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->isVisible(); }));
    static_cast<QDialog*>(d)->reject();
    EXPECT_FALSE(w.session().SuppressSend);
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

}  // namespace
}  // namespace orv::test
