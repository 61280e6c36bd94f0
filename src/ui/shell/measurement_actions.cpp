/*
 * Turns the File and EQ menu entries for measurements into changes of one output's stored data. A
 * handler takes the output from the page shown, a file question or the fit dialog supplies the
 * rest, and the result goes into outputs_, whose changed callback redraws that output's view. File
 * questions do not block: askFile stores what to do next in fileChosen_, and the dialog's finished
 * signal runs it. The fit dialog is aimed at an output by showSettings before it opens; its
 * signals then lead to applySettings and fit, which read the output back from the dialog.
 */
#include "ui/shell/measurement_actions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <tuple>

#include "dsp/eq_fit.h"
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

// The output pages, their plots and the menu must exist before this runs, since the constructor
// reaches for all of them through main.
MeasurementActions::MeasurementActions(TfmMain& main) : QObject(&main), main_(main) {
    for (int out = 0; out < 6; ++out)
        views_[std::size_t(out)] =
            std::make_unique<OutputMeasurement>(*main.outputPage(out), main.plot(out), outputs_);
    // Set after the loop because the callback dereferences the view of the output it is given.
    outputs_.changed = [this](int out) { view(out).refresh(); };
    MainMenu& m = main.menu();
    connect(m.importMeasurement, &QAction::triggered, this, &MeasurementActions::ImportMeasurement);
    connect(m.removeMeasurement, &QAction::triggered, this, &MeasurementActions::RemoveMeasurement);
    connect(m.fitTarget, &QAction::triggered, this, &MeasurementActions::FitToTarget);
    // Enabled states are renewed only as one of these two menus opens, so they can be out of date
    // in between; the handlers therefore test the shown output again themselves.
    connect(m.file, &QMenu::aboutToShow, this, &MeasurementActions::enableEntries);
    connect(m.eq, &QMenu::aboutToShow, this, &MeasurementActions::enableEntries);
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents path can be empty or name a folder that does not exist; the home folder then
    // serves as the first place to look.
    if (lastFolder_.isEmpty() || !QDir(lastFolder_).exists()) lastFolder_ = QDir::homePath();
}

// Defined here, where OutputMeasurement is a complete type: the header only declares it, and
// destroying the unique_ptrs in views_ needs its definition.
MeasurementActions::~MeasurementActions() = default;

// A negative output means that no output page is shown. It is tested before has(out), so has never
// sees a negative index. Fit to Target stays enabled without a measurement, because FitToTarget
// answers that case with a message.
void MeasurementActions::enableEntries() {
    const int out = main_.shownOutput();
    MainMenu& m = main_.menu();
    m.importMeasurement->setEnabled(out >= 0);
    m.removeMeasurement->setEnabled(out >= 0 && outputs_.has(out));
    m.fitTarget->setEnabled(out >= 0);
}

// made refers to the member that keeps the dialog, so the first call builds it and later calls
// return the same one with its signal connected just once. The window is its Qt parent and deletes
// it.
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
        // The callback is taken out of fileChosen_ before anything else, so a cancelled question
        // leaves nothing behind for the next one, and a callback that asks for another file does
        // not have its new entry cleared afterwards.
        auto chosen = std::move(fileChosen_);
        fileChosen_ = nullptr;
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty() || !chosen) return;
        // Both file dialogs share this folder, and a cancelled dialog leaves it alone. Choosing
        // /data/room/out1.frd makes the next question start in /data/room.
        lastFolder_ = QFileInfo(files.first()).absolutePath();
        chosen(files.first());
    });
    return made;
}

// Returns at once; chosen runs later, from the finished handler, and only if a file was accepted.
// There is one slot for both dialogs, so one question can be pending at a time, and it is filled
// before the dialog opens.
void MeasurementActions::askFile(QFileDialog* d, std::function<void(const QString&)> chosen) {
    d->setDirectory(lastFolder_);
    fileChosen_ = std::move(chosen);
    d->open();
}

// An empty result means the user has already been told why, so callers just stop.
std::optional<Measurement> MeasurementActions::read(const QString& path) {
    MeasurementParse p = ReadMeasurementFile(path.toStdString());
    if (p.ok) return std::move(p.m);
    main_.dialogs().information->ShowMessage(
        "SID_INFO_ERROR_CURVE", QFileInfo(path).fileName() + ": " + QString::fromStdString(p.error),
        {});
    return std::nullopt;
}

// The output is fixed when the question is asked, and the file goes to that one whatever page is
// shown when the answer arrives.
void MeasurementActions::ImportMeasurement() {
    const int out = main_.shownOutput();
    if (out < 0) return;
    askFile(measurementDialog(), [this, out](const QString& path) {
        // A file that cannot be read leaves the output's present measurement in place.
        if (std::optional<Measurement> m = read(path))
            outputs_.setMeasurement(out, std::move(*m), QFileInfo(path).fileName().toStdString());
    });
}

void MeasurementActions::RemoveMeasurement() {
    if (const int out = main_.shownOutput(); out >= 0) outputs_.removeMeasurement(out);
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
            // The fit dialog may have been aimed at another output since the question was asked;
            // the curve is then dropped rather than shown under the wrong output's name and
            // settings.
            if (!t || out != fitDialog_->output()) return;
            const QString name = QFileInfo(path).fileName();
            // When the file target is on already, the new file is drawn at once; else checking
            // it turns it on.
            outputs_.setTargetFile(out, std::move(*t), name.toStdString());
            fitDialog_->setTargetName(name);
            fitDialog_->fileButton()->setChecked(true);
        });
    });
    return fitDialog_;
}

void MeasurementActions::FitToTarget() {
    const int out = main_.shownOutput();
    if (out < 0) return;
    if (!outputs_.has(out)) {
        main_.dialogs().information->ShowMessage("SID_INFO_NO_MEASUREMENT", {});
        return;
    }
    // Filled before it opens, because this also tells the dialog which output its later signals
    // are about.
    showSettings(out);
    fitDialog()->open();
}

// The dialog starts from what the output's plot shows: its range, target and tilt.
void MeasurementActions::showSettings(int out) {
    // Goes through fitDialog() and not the member, as this can be the first use and the dialog is
    // built on demand.
    fitDialog()->setSettings(out, outputs_.settings(out),
                             QString::fromStdString(outputs_.targetFileName(out)));
}

// Stores the dialog's choices for its output. The range needs the low end strictly below the high
// end: with 200 to 5000 Hz it passes through placeRange, while 5000 to 200 or 1000 to 1000 keeps
// the stored range and still takes the other choices.
void MeasurementActions::applySettings() {
    const int out = fitDialog_->output();
    const FitSettings& kept = outputs_.settings(out);
    FitSettings s = fitDialog_->settings();
    // A range that does not rise is not taken; one that does is what the handles can show.
    if (s.loHz < s.hiHz)
        std::tie(s.loHz, s.hiHz) = view(out).placeRange(s.loHz, s.hiHz);
    else
        std::tie(s.loHz, s.hiHz) = std::pair(kept.loHz, kept.hiHz);
    // Choices the dialog does not offer stay as they are.
    s.absoluteTarget = kept.absoluteTarget;
    s.bands = kept.bands;
    s.applyLevel = kept.applyLevel;
    // Flat and back: the file stays chosen for the output until another one is.
    outputs_.setSettings(out, s);
}

// Settings are stored first, so the fit works from what the dialog shows now. Without a
// measurement it ends there, and a refused fit gives a message and edits no band.
void MeasurementActions::fit() {
    const int out = fitDialog_->output();
    applySettings();
    if (!outputs_.has(out)) return;
    const EqFit r = outputs_.fit(out, main_.model().live);
    TfmInformation* info = main_.dialogs().information;
    if (!r.ok) {
        info->ShowMessage("SID_INFO_FIT_REFUSED", QString::fromStdString(r.error), {});
        return;
    }
    // The bands through the page's own edit path, as one undo step named after the output.
    const int ch = out + 2;
    // The edits must all lie between BeginStep and EndStep to be undone together.
    main_.session().BeginStep(UndoStep::Whole::Copy);
    OutputPage* page = main_.outputPage(out);
    for (const ParamEdit& e : r.edits) page->emitEdit(e);
    main_.session().EndStep(false);
    // Comes after EndStep, since the step to be named is the one just closed. Channels count the
    // two inputs first, so output 0 is channel 2.
    if (EditMenu* edit = main_.editMenu()) edit->nameLastStep(ch, "SID_UNDO_FIT");
    // Each pair is RMS and largest deviation, before and after the fit: 3.5 and 8 falling to 1.25
    // and 2.5 reads "3.50 / 8.00 dB -> 1.25 / 2.50 dB".
    std::string detail =
        scales::format("%s - %s: %.2f / %.2f dB -> %.2f / %.2f dB",
                       scales::freqText(r.loHz).c_str(), scales::freqText(r.hiHz).c_str(),
                       r.before.rmsDb, r.before.maxDb, r.after.rmsDb, r.after.maxDb);
    if (r.rangeNarrowed) detail += "\n" + EqFitRangeNote(r);
    for (const std::string& note : EqFitNotes(r)) detail += "\n" + note;
    info->ShowMessage("SID_INFO_EQ_FITTED", QString::fromStdString(detail), {});
}

}  // namespace orv
