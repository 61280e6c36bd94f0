/*
 * Carries out the File menu's commands, from the user's choice of a file to the device session, an
 * output page or the disk. ask() stores a continuation in a dialog's record and opens the dialog
 * without blocking; the dialog's finished signal later runs that continuation with the chosen path
 * or with nothing. Data to be saved is gathered before the dialog opens, so the file holds the
 * state at the moment of the command. Files read are checked in full before the model, the unit or
 * a page gets any of them. The dialogs share one last folder, which remember() updates.
 */
#include "ui/shell/file_menu_actions.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "device/file_fault.h"
#include "device/file_save.h"
#include "device/unit_text.h"
#include "dsp/eq_import.h"
#include "model/file_codec.h"
#include "model/param_ranges.h"
#include "model/unit_file_check.h"
#include "report/handover_report.h"
#include "ui/dialogs/download_dialog.h"
#include "ui/dialogs/file_dialog_room.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/editors/output_page.h"
#include "ui/language/language.h"
#include "ui/shell/measurement_actions.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

namespace orv {

FileMenuActions::FileMenuActions(TfmMain& main) : QObject(&main), main_(main) {
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    if (lastFolder_.isEmpty() || !QDir(lastFolder_).exists()) lastFolder_ = QDir::homePath();
}

// Accepted gives the pending answer the chosen path, rejected gives it nothing.
QFileDialog* FileMenuActions::dialog(FileDialog& d) {
    // Building once also means connecting once: a second connection would run the handler twice
    // for each closing.
    if (d.made) return d.made;
    auto* dialog = new QFileDialog(&main_);
    dialog->setObjectName(QString::fromLatin1(d.name));
    dialog->setNameFilter(QString::fromLatin1(d.filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(d.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a save name a file that does not exist yet. ExistingFile allows one existing
    // file, so the handler needs only the first selected path.
    dialog->setFileMode(d.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setModal(true);
    giveFileDialogRoom(dialog);
    // The handler keeps this address for the dialog's whole life, so a FileDialog passed here must
    // be a member of this object and never a local or a moved copy.
    Answer* answer = &d.answer;
    connect(dialog, &QDialog::finished, this, [dialog, answer](int result) {
        // The answer is taken out and its place cleared before it runs, so an answer that asks
        // with the same dialog again does not have its new answer wiped. A moved-from
        // std::function has no defined content, hence the explicit nullptr.
        Answer pending = std::move(*answer);
        *answer = nullptr;
        // A dialog that was opened through one of the accessors instead of ask() has no answer
        // waiting, and closing it does nothing.
        if (!pending) return;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            pending(files.first());
        else
            pending(std::nullopt);
    });
    d.made = dialog;
    return dialog;
}

// Returns as soon as the dialog is open. The answer runs later from the event loop, so it must
// hold its data by value and not refer to the caller's locals.
void FileMenuActions::ask(FileDialog& d, Answer answer) {
    QFileDialog* shown = dialog(d);
    shown->setDirectory(lastFolder_);
    // The dialog is reused, so the name from its last use is cleared.
    if (d.save) shown->selectFile(QString());
    d.answer = std::move(answer);
    shown->open();
}

// Keeps the folder only: /data/show/a.prs gives /data/show, where the next dialog of any kind
// starts.
void FileMenuActions::remember(const QString& path) {
    lastFolder_ = QFileInfo(path).absolutePath();
}

void FileMenuActions::Save() {
    const Bytes file = buildPresetFile(main_.model().live);
    ask(sdSavePreset_, [this, file](std::optional<QString> chosen) {
        if (!chosen) return;
        remember(*chosen);
        // The path from formFileName is the one written and the one named in an error; the folder
        // remembered comes from the path as chosen.
        const std::string path = formFileName(chosen->toStdString(), "prs");
        std::string reason;
        if (!saveFile(path, file, &reason)) saveFailed(path, reason);
    });
}

void FileMenuActions::Open() {
    ask(odOpenPreset_, [this](std::optional<QString> chosen) {
        if (chosen) openPresetChosen(*chosen);
    });
}

// Reads, checks the ranges, then hands the file to the guard. Each failed stage shows its message
// and returns with the model and the unit untouched.
void FileMenuActions::openPresetChosen(const QString& path) {
    remember(path);
    Bytes file;
    const Byte* body = nullptr;
    std::string reason;
    // A file that cannot be read or is not a preset file changes nothing.
    if (!readPresetFile(path.toStdString(), file, &body, reason)) {
        showFileError("SID_INFO_ERROR_FILE", path, reason, 1);
        return;
    }
    // A value the unit does not take is refused before the model or the unit sees any of them.
    PresetRecord rec;
    // The ranges are checked on a record of its own, so the live one stays as it is if the file is
    // refused.
    applyPresetBody(body, rec);
    const auto faults = rangeFaults(rec.bytes.data(), 2, kPresetFileRecordEnd);
    if (!faults.empty()) {
        showFileError("SID_INFO_ERROR_FILE", path, faults.front().text(), int(faults.size()));
        return;
    }
    // The session refreshes the screen once the file is in the model. The unit's protection
    // judges the whole file before any of it is sent.
    PresetRecord after = main_.model().live;
    // The file is laid over a copy of the live record, so the guard judges the state after
    // loading, with whatever the file does not set at its present value.
    applyPresetBody(body, after);
    main_.GuardLoad(
        after,
        [this, file] {
            // The sending may run after this method has returned. It therefore owns a copy of the
            // file and takes a new body pointer from that copy, not the local one.
            const Byte* kept = nullptr;
            if (checkPresetFile(file, &kept) == FileResult::Ok)
                main_.session().SendPresetFile(kept);
        },
        "open " + QFileInfo(path).fileName().toStdString());
}

void FileMenuActions::ImportEq() {
    // The output is fixed before the dialog opens, so the import goes to the page shown when the
    // command was given. A negative number means there is no output to act on.
    const int out = main_.shownOutput();
    if (out < 0) return;
    ask(odImportEq_, [this, out](std::optional<QString> chosen) {
        if (chosen) importEqChosen(*chosen, out);
    });
}

void FileMenuActions::importEqChosen(const QString& path, int out) {
    remember(path);
    // Filter lists are a few kilobytes; a longer file is no filter list.
    constexpr std::uintmax_t kMaxBytes = 1 << 20;
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    // One byte more than the limit is asked for, so a file of 1048576 bytes passes and one of
    // 1048577 is refused below.
    if (!readFileStart(path.toStdString(), kMaxBytes + 1, file, size, reason)) {
        showFileError("SID_INFO_ERROR_FILE", path, reason, 1);
        return;
    }
    if (size > kMaxBytes) {
        showFileError("SID_INFO_ERROR_FILE", path,
                      "too long for a filter list (" + std::to_string(size) + " bytes)", 1);
        return;
    }
    // The view points into the file's bytes and carries their length, as nothing ends them with a
    // zero; the buffer must live until the parse is done.
    const FilterListParse parsed =
        ParseFilterList(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    // After a failed parse this is only an empty result. The test below looks at parsed.ok first,
    // and the message then takes the parser's error instead of the importer's.
    const EqImport r = parsed.ok ? ImportFilterList(parsed.list, out, false) : EqImport{};
    TfmInformation* info = main_.dialogs().information;
    if (!parsed.ok || !r.ok) {
        info->ShowMessage("SID_INFO_ERROR_EQ",
                          QFileInfo(path).fileName() + ": " +
                              QString::fromStdString(parsed.ok ? r.error : parsed.error),
                          {});
        return;
    }
    // The page's own edit path: the model, link group, command and screen as for a band moved
    // by hand.
    OutputPage* page = main_.outputPage(out);
    for (const ParamEdit& e : r.edits) page->emitEdit(e);
    info->ShowMessage("SID_INFO_EQ_IMPORTED",
                      QString::asprintf("%.2f dB / %.2f dB", r.maxErrorDb, r.rmsErrorDb), {});
}

void FileMenuActions::ExportEq() {
    const int out = main_.shownOutput();
    if (out < 0) return;
    // The text is made now, not when the name is chosen, so later edits do not reach the file.
    const EqExport e = ExportFilterList(main_.model().live, out);
    ask(sdExportEq_, [this, text = e.text](std::optional<QString> chosen) {
        if (!chosen) return;
        remember(*chosen);
        const std::string path = formFileName(chosen->toStdString(), "txt");
        std::string reason;
        if (!saveFile(path, Bytes(text.begin(), text.end()), &reason)) saveFailed(path, reason);
    });
}

// Collects everything the report needs into one request, which the answer holds by value. The
// unit's facts are added only while the unit is identified; otherwise r.unit stays as it was
// created.
void FileMenuActions::ExportReport() {
    report::ReportRequest r;
    r.record = main_.model().live;
    r.language = CurrentLanguage() == Language::ChineseGB ? report::ReportLanguage::Chinese
                                                          : report::ReportLanguage::English;
    for (int k = 0; k < kOutputCount; ++k)
        r.measured[std::size_t(k)] =
            report::measuredCurves(main_.measurements().outputs(), k, r.record);
    LDeviceSession& session = main_.session();
    if (session.identified()) {
        report::UnitFacts unit;
        unit.version = QString::fromStdString(session.versionText());
        unit.unitId = session.unitId();
        // Slots count from 0 and the report's presets from 1, so slot 4 is listed as preset 5.
        for (int i = 0; i < kSlotCount; ++i)
            if (main_.model().slotUsed[std::size_t(i)])
                unit.stored.push_back({i + 1, fromUnitText(session.presetLists().storeName(i))});
        r.unit = unit;
        // Only 0..30 name a preset; the byte comes from the unit.
        if (session.currentPreset() >= 0 && session.currentPreset() <= kSlotCount)
            r.presetNumber = session.currentPreset();
    }
    ask(sdExportReport_, [this, r](std::optional<QString> chosen) {
        if (!chosen) return;
        remember(*chosen);
        const std::string path = formFileName(chosen->toStdString(), "pdf");
        std::string reason;
        if (!report::WriteReport(r, path, &reason)) saveFailed(path, reason);
    });
}

void FileMenuActions::Upload() {
    // The session returns a message key when it refuses and null when it does not, so null shows
    // nothing.
    if (const char* refused = main_.session().StartUnitUpload())
        main_.messages().ShowInformation(refused, nullptr);
}

void FileMenuActions::Download() {
    // Asked before the dialog opens, so that nobody picks a file for a unit that is not there.
    if (!main_.session().identified()) {
        main_.messages().ShowInformation("SID_INFO_CON_FIRST", nullptr);
        return;
    }
    ask(odOpenUnit_, [this](std::optional<QString> chosen) {
        if (chosen) openUnitChosen(*chosen);
    });
}

void FileMenuActions::openUnitChosen(const QString& path) {
    remember(path);
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    // One byte past a unit file's size tells a longer file, which is none.
    if (!readFileStart(path.toStdString(), kUnitFileSize + 1, file, size, reason)) {
        showFileError("SID_INFO_ERROR_FILE", path, reason, 1);
        return;
    }
    // The download starts by erasing the unit's presets: the whole file is checked first.
    UnitFileContent content;
    // Structure comes before ranges, because the range check works on the content this call fills
    // in.
    if (const std::string fault = loadUnitFile(file, size, content); !fault.empty()) {
        showFileError("SID_INFO_ERROR_DOWNLAOD", path, fault, 1);
        return;
    }
    const auto faults = unitFileRangeFaults(content, false);
    if (!faults.empty()) {
        showFileError("SID_INFO_ERROR_DOWNLAOD", path, faults.front().text(), int(faults.size()));
        return;
    }
    askDownload(path, content);
}

void FileMenuActions::askDownload(const QString& path, const UnitFileContent& content) {
    // What the unit holds now and the download replaces: its stored presets by number and name.
    LDeviceSession& session = main_.session();
    // Slot 4 with the name Club reads "U05 Club": the number is one higher and padded to two
    // digits.
    QStringList replaced;
    for (int i = 0; i < kSlotCount; ++i)
        if (main_.model().slotUsed[std::size_t(i)])
            replaced << QStringLiteral("U%1 %2")
                            .arg(i + 1, 2, 10, QLatin1Char('0'))
                            .arg(fromUnitText(session.presetLists().storeName(i)).trimmed());
    // The content is copied into the answer, since the reference belongs to the caller's local and
    // the question may outlast it.
    main_.dialogs().download->Ask(
        QFileInfo(path).fileName(), replaced, [this, content](TfmDownload::Answer a) {
            // Any answer other than the two below leaves this null, so nothing is started and no
            // message appears.
            const char* refused = nullptr;
            if (a == TfmDownload::Answer::Download)
                refused = main_.session().StartUnitDownload(content);
            else if (a == TfmDownload::Answer::BackUpFirst)
                refused = main_.session().StartBackupThenDownload(content);
            if (refused) main_.messages().ShowInformation(refused, nullptr);
        });
}

void FileMenuActions::saveFailed(const std::string& path, const std::string& reason) {
    main_.messages().ShowInformationDetail(
        "SID_INFO_ERROR_SAVE",
        QFileInfo(QString::fromStdString(path)).fileName().toStdString() + ": " + reason, nullptr);
}

void FileMenuActions::showFileError(const char* sidKey, const QString& path,
                                    const std::string& first, int count) {
    QString detail = QFileInfo(path).fileName() + ": " + QString::fromStdString(first);
    // The first fault is written out and the others are only counted: three faults add "(+2)", one
    // adds nothing.
    if (count > 1) detail += QString::asprintf(" (+%d)", count - 1);
    main_.dialogs().information->ShowMessage(sidKey, detail, {});
}

// Calls done on cancel as well, with nothing, so the caller learns of both outcomes. The path is
// passed on as chosen, without formFileName.
void FileMenuActions::AskUnitFileName(std::function<void(std::optional<std::string>)> done) {
    ask(sdSaveUnit_, [this, done = std::move(done)](std::optional<QString> chosen) {
        if (chosen) remember(*chosen);
        done(chosen ? std::optional<std::string>(chosen->toStdString()) : std::nullopt);
    });
}

}  // namespace orv
