// What the main window shows of the state being edited, off line: the box of a dragged crossover
// marker, the limiter lamps' colours and the output meter's scale, the preset bar's "changed" mark,
// the transfer plots' axis titles, and dialogs that give their contents room.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeView>

#include "../../support/event_wait.h"
#include "controls/fft_draw_phase.h"
#include "controls/progress_bar.h"
#include "device/level_decoder.h"
#include "model/file_codec.h"
#include "shell_fixture.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/editors/crossover_editor.h"
#include "ui/editors/dynamics_page.h"
#include "ui/editors/output_page.h"
#include "ui/language/language_menu.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

// Pressing the high-pass marker while band 4 is chosen: the box is the crossover's own, with its
// frequency and slope, and follows the drag; choosing a band brings the band's box back.
TEST(ScreenLook, ADraggedCrossoverMarkerShowsItsOwnBox) {
    ShellWindow s;
    s.w->rzbMenuOut1Click(s.w->functionBar()->pageButton(2));
    OutputPage& out1 = *s.w->outputPage(0);
    LMyFFTDrawPhase* plot = out1.plot();
    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbEq4Out1"), Qt::LeftButton);
    ASSERT_TRUE(plot->BoxShown());
    ASSERT_TRUE(plot->BoxLines().isEmpty()) << "band 4's box";

    const QPoint hpf = plot->CurveArea().topLeft() + plot->GetBlockPos(10);
    mouse(plot, QEvent::MouseButtonPress, hpf);
    EXPECT_TRUE(plot->BoxShown());
    EXPECT_EQ(plot->BoxLines(), QStringList({"19.7Hz", "Bypass"}));
    mouse(plot, QEvent::MouseMove, hpf + QPoint(60, 0));
    const QString moved = out1.lowCut().field()->text().trimmed();
    ASSERT_NE(moved, "19.7Hz");
    EXPECT_TRUE(waitFor([&] { return plot->BoxLines().value(0) == moved; }, 5000));
    mouse(plot, QEvent::MouseButtonRelease, hpf + QPoint(60, 0));

    QTest::mouseClick(child<QAbstractButton>(s.w.get(), "rzbEq2Out1"), Qt::LeftButton);
    EXPECT_TRUE(plot->BoxLines().isEmpty());
    EXPECT_TRUE(plot->BoxShown());
}

// Limiter lamps: dark brown at rest, light orange while the limiter works. The output page's
// meter has its dB scale, clear of the meter, the lamp and the heading.
TEST(ScreenLook, LimiterLampsAndTheOutputMeterScale) {
    ShellWindow s;
    TfmMain& w = *s.w;
    LevelReading r;
    r.limiter = {1, 0, 0, 0, 0, 0};
    for (const char* name : {"pbLimitOut1", "pbLimitBackupOut1", "pbLimitCompOut1"}) {
        auto* lamp = child<LProgressBar>(&w, name);
        ASSERT_NE(lamp, nullptr) << name;
        ASSERT_EQ(lamp->segmentCount(), 1);
        EXPECT_EQ(lamp->segmentColor(0), QColor(155, 78, 0)) << name;
    }
    w.levels().Levels(r);
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitOut1")->segmentColor(0), QColor(255, 163, 70));
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitOut2")->segmentColor(0), QColor(155, 78, 0));
    // The lamps are not meters: the level of Out1 (0) leaves its lamp lit.
    EXPECT_EQ(child<LProgressBar>(&w, "pbLimitOut1")->Position(), 1);

    for (int out = 1; out <= 6; ++out) {
        const QString sfx = QStringLiteral("Out%1").arg(out);
        auto* scale = w.findChild<QWidget*>(QStringLiteral("lbScaleOut") + sfx);
        auto* limit = w.findChild<QLabel*>(QStringLiteral("lbScaleLimit") + sfx);
        ASSERT_TRUE(scale && limit);
        EXPECT_EQ(limit->text(), "Limit");
        for (const QString& other : {QStringLiteral("pbLevel"), QStringLiteral("pbLimit"),
                                     QStringLiteral("lbGain"), QStringLiteral("isGain")}) {
            auto* o = w.findChild<QWidget*>(other + sfx);
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(o->geometry().intersects(scale->geometry())) << other.toStdString();
            EXPECT_FALSE(o->geometry().intersects(limit->geometry())) << other.toStdString();
        }
        EXPECT_TRUE(scale->parentWidget()->rect().contains(scale->geometry()));
    }
}

// The mark is set by any edit and cleared by opening a file; it is a text in either language.
TEST(ScreenLook, PresetBarMarksAChangeSinceRecallOrOpen) {
    ShellWindow s;
    TfmMain& w = *s.w;
    QLabel* mark = w.findChild<PresetBar*>()->changedLabel();
    EXPECT_TRUE(mark->isHidden());
    child<QSlider>(&w, "isGainBackupOut1")->setValue(-40);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->text(), "* changed since recall or open");

    const Bytes file = buildPresetFile(w.model().live);
    const Byte* body = nullptr;
    ASSERT_EQ(checkPresetFile(file, &body), FileResult::Ok);
    w.session().SendPresetFile(body);
    EXPECT_TRUE(mark->isHidden());
    ASSERT_TRUE(w.session().Undo());
    EXPECT_FALSE(mark->isHidden()) << "an undo is a change too";

    w.menu().language->entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(mark->text(), QString::fromUtf8("* 调用或打开后已修改"));
    w.menu().language->entry(Language::English)->trigger();
}

// Both transfer plots say which axis is which, in the language shown.
TEST(ScreenLook, TransferPlotsNameTheirAxes) {
    ShellWindow s;
    TfmMain& w = *s.w;
    for (const char* name : {"Gate", "Comp"}) {
        auto* x = w.findChild<QLabel*>(QStringLiteral("lb%1AxisX").arg(QLatin1String(name)));
        auto* y = w.findChild<QLabel*>(QStringLiteral("lb%1AxisY").arg(QLatin1String(name)));
        ASSERT_TRUE(x && y) << name;
        EXPECT_TRUE(x->text().startsWith("Output level")) << name;
        EXPECT_TRUE(y->text().startsWith("Input level")) << name;
        auto* plot = w.findChild<QWidget*>(QStringLiteral("ip%1").arg(QLatin1String(name)));
        EXPECT_FALSE(plot->geometry().intersects(x->geometry()));
        EXPECT_FALSE(plot->geometry().intersects(y->geometry()));
    }
    w.menu().language->entry(Language::ChineseGB)->trigger();
    EXPECT_TRUE(
        w.findChild<QLabel*>("lbCompAxisX")->text().startsWith(QString::fromUtf8("输出电平")));
    EXPECT_TRUE(
        w.findChild<QLabel*>("lbCompAxisY")->text().startsWith(QString::fromUtf8("输入电平")));
    w.menu().language->entry(Language::English)->trigger();
}

// The link dialog's frames are as tall as they ask, and so are their buttons.
TEST(ScreenLook, LinkDialogFramesAreNotSquashed) {
    ShellWindow s;
    TfmLinkSel& d = *s.w->dialogs().linkSel;
    d.show();
    const auto boxes = d.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), kChannelCount);
    for (QGroupBox* box : boxes) {
        EXPECT_GE(box->height(), box->sizeHint().height()) << box->objectName().toStdString();
        for (QRadioButton* b : box->findChildren<QRadioButton*>()) {
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
            EXPECT_TRUE(box->contentsRect().contains(b->geometry()))
                << b->objectName().toStdString();
        }
    }
    d.reject();
}

// The open dialog's size column is wide enough for a size text ("119 bytes").
TEST(ScreenLook, FileDialogColumnsHaveRoomForTheirTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("speaker.prs"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(119, 'x'));
    f.close();
    ShellWindow s;
    QFileDialog* d = s.w->files().openPresetDialog();
    d->setDirectory(dir.path());
    d->open();
    auto* view = d->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor(
        [&] {
            const QModelIndex root = view->rootIndex();
            return view->isVisible() && view->model()->rowCount(root) > 0;
        },
        5000));
    const QModelIndex size = view->model()->index(0, 1, view->rootIndex());
    const QString text = size.data().toString();
    ASSERT_FALSE(text.isEmpty());
    const int needed = view->fontMetrics().horizontalAdvance(text);
    EXPECT_TRUE(waitFor([&] { return view->header()->sectionSize(1) > needed; }, 5000))
        << text.toStdString() << " in " << view->header()->sectionSize(1) << " px";
    d->reject();
}

}  // namespace
}  // namespace orv::test
