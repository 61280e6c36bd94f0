#include "ui/shell/measurement_actions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <limits>

#include "dsp/eq_fit.h"
#include "dsp/response_grid.h"
#include "model/file_codec.h"
#include "model/scales.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/editors/output_measurement.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/shell/edit_menu.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

namespace orv {

namespace {
// Measurements exported at fine resolution run to a few megabytes.
constexpr std::size_t kCurveMaxBytes = 16 << 20;
}  // namespace

MeasurementActions::MeasurementActions(TfmMain& main) : QObject(&main), main_(main) {
    for (int out = 0; out < 6; ++out)
        views_[std::size_t(out)] =
            std::make_unique<OutputMeasurement>(*main.outputPage(out), main.plot(out));
    MainMenu& m = main.menu();
    connect(m.importMeasurement, &QAction::triggered, this, &MeasurementActions::ImportMeasurement);
    connect(m.removeMeasurement, &QAction::triggered, this, &MeasurementActions::RemoveMeasurement);
    connect(m.fitTarget, &QAction::triggered, this, &MeasurementActions::FitToTarget);
    connect(m.file, &QMenu::aboutToShow, this, &MeasurementActions::enableEntries);
    connect(m.eq, &QMenu::aboutToShow, this, &MeasurementActions::enableEntries);
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (lastFolder_.isEmpty() || !QDir(lastFolder_).exists()) lastFolder_ = QDir::homePath();
}

MeasurementActions::~MeasurementActions() = default;

void MeasurementActions::enableEntries() {
    const int out = main_.shownOutput();
    MainMenu& m = main_.menu();
    m.importMeasurement->setEnabled(out >= 0);
    m.removeMeasurement->setEnabled(out >= 0 && view(out).has());
    m.fitTarget->setEnabled(out >= 0);
}

QFileDialog* MeasurementActions::fileDialog(QFileDialog*& made, const char* name) {
    if (made) return made;
    made = new QFileDialog(&main_);
    made->setObjectName(QString::fromLatin1(name));
    made->setNameFilters({QStringLiteral("*.txt *.csv *.frd"), QStringLiteral("*")});
    made->setOption(QFileDialog::DontUseNativeDialog);
    made->setAcceptMode(QFileDialog::AcceptOpen);
    made->setFileMode(QFileDialog::ExistingFile);
    made->setModal(true);
    QFileDialog* dialog = made;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        auto chosen = std::move(fileChosen_);
        fileChosen_ = nullptr;
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty() || !chosen) return;
        lastFolder_ = QFileInfo(files.first()).absolutePath();
        chosen(files.first());
    });
    return made;
}

void MeasurementActions::askFile(QFileDialog* d, std::function<void(const QString&)> chosen) {
    d->setDirectory(lastFolder_);
    fileChosen_ = std::move(chosen);
    d->open();
}

std::optional<Measurement> MeasurementActions::read(const QString& path) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    std::string error;
    if (!readFileStart(path.toStdString(), kCurveMaxBytes + 1, file, size, reason)) {
        error = reason;
    } else if (size > kCurveMaxBytes) {
        error = "too large for a measurement";
    } else {
        MeasurementParse p = ParseMeasurement(
            std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        if (p.ok) return std::move(p.m);
        error = p.error;
    }
    main_.dialogs().information->ShowMessage(
        "SID_INFO_ERROR_CURVE", QFileInfo(path).fileName() + ": " + QString::fromStdString(error),
        {});
    return std::nullopt;
}

std::optional<report::MeasuredCurves> MeasurementActions::reportCurves(int out) const {
    if (out < 0 || out >= kOutputCount || !view(out).has()) return std::nullopt;
    const OutputMeasurement::Curves c = view(out).curves(main_.model().live);
    const auto values = [&c](const GridCurve& g, bool shown) {
        std::vector<double> y(ResponseGrid::kPoints, std::numeric_limits<double>::quiet_NaN());
        if (!shown) return y;
        for (int i = std::max(g.lo, 0); i <= std::min(g.hi, ResponseGrid::kPoints - 1); ++i)
            y[std::size_t(i)] = g.db[std::size_t(i)] - c.offsetDb;
        return y;
    };
    return report::MeasuredCurves{values(c.measured, view(out).measuredShown()),
                                  values(c.target.curve, c.target.ok), values(c.predicted, true)};
}

void MeasurementActions::ImportMeasurement() {
    const int out = main_.shownOutput();
    if (out < 0) return;
    askFile(measurementDialog(), [this, out](const QString& path) {
        if (std::optional<Measurement> m = read(path))
            view(out).set(std::move(*m), QFileInfo(path).fileName());
    });
}

void MeasurementActions::RemoveMeasurement() {
    if (const int out = main_.shownOutput(); out >= 0) view(out).remove();
}

TfmFitTarget* MeasurementActions::fitDialog() {
    if (fitDialog_) return fitDialog_;
    fitDialog_ = new TfmFitTarget(&main_);
    connect(fitDialog_, &TfmFitTarget::changed, this, &MeasurementActions::applySettings);
    connect(fitDialog_, &TfmFitTarget::fitAsked, this, &MeasurementActions::fit);
    connect(fitDialog_, &TfmFitTarget::targetFileAsked, this, [this] {
        const int out = fitDialog_->output();
        askFile(targetDialog(), [this, out](const QString& path) {
            std::optional<Measurement> t = read(path);
            if (!t || out != fitDialog_->output()) return;
            targetFiles_[std::size_t(out)] = {std::move(t), QFileInfo(path).fileName()};
            fitDialog_->setTargetName(targetFiles_[std::size_t(out)].name);
            // Checking the file target draws it; when it was checked already, draw the new one.
            if (fitDialog_->fileButton()->isChecked())
                view(out).setTargetCurve(targetFiles_[std::size_t(out)].curve,
                                         targetFiles_[std::size_t(out)].name);
            fitDialog_->fileButton()->setChecked(true);
        });
    });
    return fitDialog_;
}

void MeasurementActions::FitToTarget() {
    const int out = main_.shownOutput();
    if (out < 0) return;
    if (!view(out).has()) {
        main_.dialogs().information->ShowMessage("SID_INFO_NO_MEASUREMENT", {});
        return;
    }
    showSettings(out);
    fitDialog()->open();
}

// The dialog starts from what the output's plot shows: its range, target and tilt.
void MeasurementActions::showSettings(int out) {
    const OutputMeasurement& v = view(out);
    FitSettings s = settings_[std::size_t(out)];
    s.loHz = v.loHz();
    s.hiHz = v.hiHz();
    s.tiltDbPerOctave = v.tilt();
    s.fileTarget = v.targetCurve().has_value();
    fitDialog()->setSettings(out, s, targetFiles_[std::size_t(out)].name);
}

void MeasurementActions::applySettings() {
    const int out = fitDialog_->output();
    OutputMeasurement& v = view(out);
    const FitSettings s = fitDialog_->settings();
    settings_[std::size_t(out)] = s;
    // Flat and back: the file stays chosen for the output until another one is.
    const TargetFile& file = targetFiles_[std::size_t(out)];
    if (s.fileTarget != v.targetCurve().has_value())
        v.setTargetCurve(s.fileTarget ? file.curve : std::nullopt, file.name);
    if (s.loHz < s.hiHz) v.setRange(s.loHz, s.hiHz);
    v.setTilt(s.tiltDbPerOctave);
}

void MeasurementActions::fit() {
    const int out = fitDialog_->output();
    applySettings();
    const FitSettings s = settings_[std::size_t(out)];
    OutputMeasurement& v = view(out);
    if (!v.has()) return;
    EqFitOptions o = v.fitOptions();
    o.maxBoostDb = s.maxBoostDb;
    o.maxCutDb = s.maxCutDb;
    o.lockedMask = s.lockedMask;
    const EqFit r = FitEq(main_.model().live, v.measurement(), v.fitTarget(), o);
    TfmInformation* info = main_.dialogs().information;
    if (!r.ok) {
        info->ShowMessage("SID_INFO_FIT_REFUSED", QString::fromStdString(r.error), {});
        return;
    }
    // The bands through the page's own edit path, as one undo step named after the output.
    const int ch = out + 2;
    main_.session().BeginStep(UndoStep::Whole::Copy);
    OutputPage* page = main_.outputPage(out);
    for (const ParamEdit& e : r.edits) page->emitEdit(e);
    main_.session().EndStep(false);
    if (EditMenu* edit = main_.editMenu())
        edit->nameLastStep(channelSuffix(ch) + QLatin1Char(' ') +
                           LookupText(QStringLiteral("SID_UNDO_FIT")));
    std::string detail =
        scales::format("%s - %s: %.2f / %.2f dB -> %.2f / %.2f dB",
                       scales::freqText(r.loHz).c_str(), scales::freqText(r.hiHz).c_str(),
                       r.before.rmsDb, r.before.maxDb, r.after.rmsDb, r.after.maxDb);
    if (r.rangeNarrowed) detail += "\n" + EqFitRangeNote(r);
    info->ShowMessage("SID_INFO_EQ_FITTED", QString::fromStdString(detail), {});
}

}  // namespace orv
