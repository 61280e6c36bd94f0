// Tuning an output from a measurement in the main window, off line: the measured and predicted
// curves on the output's plot, refused files, the range handles, and EQ > Fit to Target as one
// undo step within its limits and locked bands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cmath>

#include "controls/fft_draw_phase.h"
#include "controls/fit_range_handles.h"
#include "dsp/band_section.h"
#include "dsp/colours.h"
#include "dsp/eq_fit.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/scales.h"
#include "report/handover_report.h"
#include "shell_fixture.h"
#include "ui/dialogs/fit_target_dialog.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/editors/output_measurement.h"
#include "ui/editors/output_page.h"
#include "ui/language/language_menu.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/measurement_actions.h"
#include "ui/shell/shell_dialogs.h"

namespace orv::test {
namespace {

std::array<double, ResponseGrid::kPoints> drawnSum(const PresetRecord& rec, int out) {
    NullPlotCanvas canvas;
    Plot plot(canvas);
    LoadOutputCurve(plot, rec, out);
    return plot.Section(curve_layout::kSumSlot).Response;
}

// A loudspeaker-like measurement: 80 dB with a bump at 200 Hz and a dip at 3 kHz, 1/24 octave
// apart from 20 Hz to 20 kHz.
std::string measurementText() {
    std::string text = "* Measurement data measured by REW\nFreq(Hz) SPL(dB) Phase(degrees)\n";
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 24)) {
        const double bump = 5 * std::exp(-std::pow(std::log2(f / 200) * 2, 2));
        const double dip = -7 * std::exp(-std::pow(std::log2(f / 3000) * 3, 2));
        text += scales::format("%.3f %.3f 0\n", f, 80 + bump + dip);
    }
    return text;
}

struct MeasurementWindow : ::testing::Test {
    ShellWindow s;
    TfmMain& w = *s.w;
    QTemporaryDir dir;
    OutputMeasurement& view = w.measurements().view(0);
    OutputMeasurements& data = w.measurements().outputs();
    LMyFFTDrawPhase* plot = w.outputPage(0)->plot();

    MeasurementWindow() { w.rzbMenuOut1Click(w.functionBar()->pageButton(page::kOut1)); }
    QString write(const char* name, const std::string& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return path;
    }
    void import(const char* name, const std::string& text) {
        const QString path = write(name, text);
        w.menu().importMeasurement->trigger();
        chooseFile(w.measurements().measurementDialog(), path);
    }
    // The message shown, closed; its key and detail.
    std::pair<QString, QString> message() {
        TfmInformation* info = w.dialogs().information;
        if (!waitFor([&] { return info->isVisible(); }, 2000)) return {};
        const std::pair<QString, QString> shown{info->messageKey(), info->messageDetail()};
        info->accept();
        return shown;
    }
    bool curvesShown() const {
        return plot->HasPlot(curve_layout::kMeasuredCurve) &&
               plot->HasPlot(curve_layout::kPredictedCurve) &&
               plot->HasPlot(curve_layout::kTargetCurve);
    }
};

// The predicted curve is the measurement plus what the output's plot draws plus the output's
// gain, and follows a band edit once the curve is redrawn.
TEST_F(MeasurementWindow, ImportDrawsTheMeasuredAndPredictedCurvesThatFollowTheBands) {
    w.session().Edit(ParamEdit::gain(2, std::uint16_t(scales::channelGainToStep(-4.0))));
    w.session().Edit(ParamEdit::highPass(2, 60, 3));
    import("speaker.txt", measurementText());
    ASSERT_TRUE(data.has(0));
    EXPECT_TRUE(curvesShown());
    const Rgb out1 = channelColour(2);
    EXPECT_EQ(plot->PlotColour(curve_layout::kPredictedCurve), QColor(out1.r, out1.g, out1.b));
    EXPECT_TRUE(view.handles().handle(0)->isVisible());

    const GridCurve measured = MeasurementOnGrid(data.measurement(0));
    const auto expectPredicted = [&](const char* when) {
        const auto sum = drawnSum(w.model().live, 0);
        for (double hz : {50.0, 200.0, 1000.0, 3000.0, 12000.0}) {
            const auto i = std::size_t(std::lround(ResponseGrid::indexOfHz(hz)));
            EXPECT_NEAR(view.predicted().db[i], measured.db[i] + sum[i] - 4.0, 1e-9)
                << when << " at " << hz << " Hz";
        }
    };
    expectPredicted("after the import");

    PeqBand band = w.model().band(2, 1);
    band.gain = 180;  // +6 dB
    const std::size_t at1k = std::size_t(std::lround(ResponseGrid::indexOfHz(1000)));
    const double before = view.predicted().db[at1k];
    w.session().Edit(ParamEdit::bandOf(2, 1, band, false));
    ASSERT_TRUE(waitFor([&] { return view.predicted().db[at1k] != before; }, 2000));
    expectPredicted("after a band edit");
    // File > Export Report draws what the plot draws: less the target's level.
    const std::optional<report::MeasuredCurves> forReport =
        report::measuredCurves(data, 0, w.model().live);
    ASSERT_TRUE(forReport);
    EXPECT_NEAR(forReport->predicted[at1k], view.predicted().db[at1k] - view.target().meanDb, 1e-9);
    EXPECT_FALSE(report::measuredCurves(data, 1, w.model().live));

    // The phase plot shows no levels; back to dB, they return.
    child<QAbstractButton>(&w, "rzbPhaseModeOut1")->click();
    ASSERT_TRUE(waitFor([&] { return !plot->HasPlot(curve_layout::kPredictedCurve); }, 2000));
    EXPECT_FALSE(view.handles().handle(0)->isVisible());
    child<QAbstractButton>(&w, "rzbMagnitudeOut1")->click();
    ASSERT_TRUE(waitFor([&] { return curvesShown(); }, 2000));

    // Hidden, only the measured curve goes; removed, all three and the handles.
    view.measuredButton()->click();
    EXPECT_FALSE(plot->HasPlot(curve_layout::kMeasuredCurve));
    EXPECT_TRUE(plot->HasPlot(curve_layout::kPredictedCurve));
    view.measuredButton()->click();
    EXPECT_TRUE(curvesShown());
    view.removeButton()->click();
    EXPECT_FALSE(data.has(0));
    for (int n :
         {curve_layout::kMeasuredCurve, curve_layout::kTargetCurve, curve_layout::kPredictedCurve})
        EXPECT_FALSE(plot->HasPlot(n));
    EXPECT_FALSE(view.handles().handle(0)->isVisible());
    // The measurement is Out1's: Out2's page has none.
    EXPECT_FALSE(data.has(1));
}

// A refused file leaves the measurement there was, and the message says why as the reader
// does, naming the line.
TEST_F(MeasurementWindow, ARefusedFileChangesNothingAndNamesTheLine) {
    import("speaker.txt", measurementText());
    ASSERT_TRUE(data.has(0));
    const std::size_t points = data.measurement(0).freqHz.size();
    std::string falling = "100 80\n200 80\n150 80\n";
    for (int k = 0; k < 10; ++k) falling += scales::format("%d 80\n", 1000 + k);
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"20 80\n40 80\n80 80\n", "3 points"},
        {falling, "line 3"},
        {measurementText().insert(67, "1000 nan 0\n"), "line 3"},
    };
    for (const auto& c : cases) {
        import("bad.txt", c.text);
        const auto [key, detail] = message();
        const MeasurementParse p = ParseMeasurement(c.text);
        ASSERT_FALSE(p.ok);
        EXPECT_EQ(key, "SID_INFO_ERROR_CURVE");
        EXPECT_EQ(detail, QString::fromStdString("bad.txt: " + p.error));
        EXPECT_TRUE(detail.contains(c.says)) << detail.toStdString();
        EXPECT_EQ(data.measurement(0).freqHz.size(), points);
        EXPECT_EQ(data.name(0), "speaker.txt");
        EXPECT_TRUE(curvesShown());
    }
}

// Dragging a handle sets the range the target covers; the dialog starts from it.
TEST_F(MeasurementWindow, TheHandlesSetTheFitRange) {
    import("speaker.txt", measurementText());
    EXPECT_NEAR(view.target().loHz, 40, 0.2);
    // Band 1 starts at 40.3 Hz, on the low end's line: a press there still finds the plot.
    const QPoint band1 = plot->CurveArea().topLeft() + plot->GetBlockPos(0);
    EXPECT_EQ(plot->childAt(band1), nullptr);
    QWidget* low = view.handles().handle(0);
    const QPoint grip(low->width() / 2, 2);
    const auto send = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, low->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(low, &e);
    };
    send(QEvent::MouseButtonPress, grip);
    send(QEvent::MouseMove, grip + QPoint(60, 0));
    send(QEvent::MouseButtonRelease, grip + QPoint(60, 0));
    EXPECT_GT(data.settings(0).loHz, 60);
    EXPECT_NEAR(view.target().loHz, data.settings(0).loHz, data.settings(0).loHz * 0.01);
    // The high end cannot be pulled below the low one.
    QWidget* high = view.handles().handle(1);
    const QPoint at = high->mapFrom(plot, low->geometry().center());
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(4, 2), high->mapToGlobal(QPoint(4, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(high, &press);
    QMouseEvent move(QEvent::MouseMove, at, high->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(high, &move);
    EXPECT_GE(view.handles().hiIndex() - view.handles().loIndex(),
              FitRangeHandles::minimumGap() - 1e-9);

    w.menu().fitTarget->trigger();
    TfmFitTarget* d = w.measurements().fitDialog();
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }, 2000));
    EXPECT_NEAR(d->lowBox()->value(), data.settings(0).loHz, 0.5);
    d->reject();
}

// The fit: one undo step named after the output, bands within the limits, a locked band kept,
// the crossover kept, and the message with the figures FitEq gives.
TEST_F(MeasurementWindow, FitToTargetIsOneUndoStepWithinTheLimitsAndLockedBands) {
    w.session().Edit(ParamEdit::highPass(2, 40, 3));
    PeqBand locked = w.model().band(2, 2);
    locked.gain = 100;  // -2 dB
    w.session().Edit(ParamEdit::bandOf(2, 2, locked, false));
    import("speaker.txt", measurementText());
    const PresetRecord before = w.model().live;
    const CrossoverSettings crossover = w.model().crossover(2);
    const std::size_t steps = w.session().history().size();

    w.menu().fitTarget->trigger();
    TfmFitTarget* d = w.measurements().fitDialog();
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }, 2000));
    d->lockBox(2)->setChecked(true);
    d->boostBox()->setValue(3);
    d->cutBox()->setValue(4);
    d->tiltBox()->setValue(-0.5);
    EXPECT_DOUBLE_EQ(data.settings(0).tiltDbPerOctave, -0.5);  // the target follows the dialog
    QTest::mouseClick(d->fitButton(), Qt::LeftButton);

    EqFitOptions o = data.fitOptions(0);
    o.maxBoostDb = 3;
    o.maxCutDb = 4;
    o.lockedMask = 1u << 2;
    const EqFit expected = FitEq(before, data.measurement(0), data.fitTarget(0), o);
    ASSERT_TRUE(expected.ok) << expected.error;
    const auto [key, detail] = message();
    EXPECT_EQ(key, "SID_INFO_EQ_FITTED");
    // The figures, then the fit's notes (level, usable range, where the limits hold it back).
    std::string notes;
    for (const std::string& note : EqFitNotes(expected)) notes += "\n" + note;
    EXPECT_EQ(detail.toStdString(),
              scales::format("%s - %s: %.2f / %.2f dB -> %.2f / %.2f dB",
                             scales::freqText(expected.loHz).c_str(),
                             scales::freqText(expected.hiHz).c_str(), expected.before.rmsDb,
                             expected.before.maxDb, expected.after.rmsDb, expected.after.maxDb) +
                  notes);
    EXPECT_LT(expected.after.rmsDb, expected.before.rmsDb);

    EXPECT_EQ(w.session().history().size(), steps + 1);
    EXPECT_EQ(shownText(w.menu().undo), "Undo Out1 EQ fit");
    // The step's name follows a change of language.
    w.menu().language->entry(Language::ChineseGB)->trigger();
    EXPECT_EQ(shownText(w.menu().undo), QString::fromUtf8("撤销 Out1 EQ 拟合"));
    w.menu().language->entry(Language::English)->trigger();
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand got = w.model().band(2, b);
        EXPECT_EQ(got, expected.bands[std::size_t(b)]) << "band " << b + 1;
        EXPECT_GE(got.gain, 120 - 40) << "band " << b + 1;
        EXPECT_LE(got.gain, 120 + 30) << "band " << b + 1;
    }
    EXPECT_EQ(w.model().band(2, 2), locked);
    EXPECT_EQ(w.model().crossover(2).lowCutFreq, crossover.lowCutFreq);

    ASSERT_TRUE(w.session().Undo());
    EXPECT_TRUE(w.model().live == before);
}

// A target file chosen in the dialog is a shape: drawn (and fitted) at the measurement's mean
// level, as the flat target is, whatever level the file has; the file stays chosen for the
// output.
TEST_F(MeasurementWindow, ATargetFileAndTheFlatTarget) {
    import("speaker.txt", measurementText());
    std::string file;
    for (int k = 0; k < 12; ++k) file += scales::format("%g 75\n", 10.0 * std::pow(2.0, k));
    const QString target = write("house.txt", file);
    w.menu().fitTarget->trigger();
    TfmFitTarget* d = w.measurements().fitDialog();
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }, 2000));
    EXPECT_FALSE(d->fileButton()->isEnabled());
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    chooseFile(w.measurements().targetDialog(), target);
    EXPECT_TRUE(d->fileButton()->isChecked());
    const double fileMean = view.target().meanDb;
    d->flatButton()->click();
    EXPECT_FALSE(data.targetCurve(0));
    EXPECT_NEAR(view.target().meanDb, 80.0, 1.0);
    EXPECT_NEAR(fileMean, view.target().meanDb, 1e-9);
    d->fileButton()->click();
    EXPECT_TRUE(data.targetCurve(0));
    EXPECT_NEAR(view.target().meanDb, fileMean, 1e-9);
    d->reject();
    w.menu().removeMeasurement->trigger();
    EXPECT_FALSE(data.has(0));
    EXPECT_FALSE(plot->HasPlot(curve_layout::kTargetCurve));
}

// Without a measurement the fit has nothing to work from and says so.
TEST_F(MeasurementWindow, FitWithoutAMeasurementAsksForOne) {
    w.menu().fitTarget->trigger();
    EXPECT_EQ(message().first, "SID_INFO_NO_MEASUREMENT");
    EXPECT_FALSE(w.measurements().fitDialog()->isVisible());
}

}  // namespace
}  // namespace orv::test
