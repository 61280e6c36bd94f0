#pragma once
// The File menu's preset and unit files: Open and Save of preset files, the whole-unit Upload
// (ending in a unit file) and Download (starting from one). Each of the four file dialogs is
// created when first needed (a file dialog is costly to build and many sessions never open one)
// and opened with open(); what happens after a dialog runs when it reports its answer.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QFileDialog;

namespace orv {

class TfmMain;
struct UnitFileContent;

class FileMenuActions : public QObject {
    Q_OBJECT
  public:
    explicit FileMenuActions(TfmMain& main);

    void Open();
    void Save();
    void Upload();
    void Download();
    // The shown output page's EQ from a measurement program's filter list, through the page's
    // edit path, and to one.
    void ImportEq();
    void ExportEq();
    // The handover report of the parameters shown (and, on line, the unit's version, ID and
    // stored presets) in the current language.
    void ExportReport();
    // The unit file's name after a whole-unit upload (nothing: cancelled).
    void AskUnitFileName(std::function<void(std::optional<std::string>)> done);

    QFileDialog* openPresetDialog() { return dialog(odOpenPreset_); }
    QFileDialog* savePresetDialog() { return dialog(sdSavePreset_); }
    QFileDialog* openUnitDialog() { return dialog(odOpenUnit_); }
    QFileDialog* saveUnitDialog() { return dialog(sdSaveUnit_); }
    QFileDialog* importEqDialog() { return dialog(odImportEq_); }
    QFileDialog* exportEqDialog() { return dialog(sdExportEq_); }
    QFileDialog* exportReportDialog() { return dialog(sdExportReport_); }

  private:
    using Answer = std::function<void(std::optional<QString>)>;
    // One dialog and its pending answer.
    struct FileDialog {
        const char* name;
        const char* filter;
        bool save;
        QFileDialog* made = nullptr;
        Answer answer;
    };
    QFileDialog* dialog(FileDialog& d);
    // Opens the dialog in the last folder used (a save dialog with no name chosen yet); `answer`
    // runs when it closes.
    void ask(FileDialog& d, Answer answer);
    void openPresetChosen(const QString& path);
    void openUnitChosen(const QString& path);
    // The question before a checked unit file replaces everything on the unit.
    void askDownload(const QString& path, const UnitFileContent& content);
    // The save error with the file's name and the system's reason.
    void saveFailed(const std::string& path, const std::string& reason);
    // The message of `sidKey` with the file's name and the first of `count` faults.
    void showFileError(const char* sidKey, const QString& path, const std::string& first,
                       int count);
    void importEqChosen(const QString& path, int out);
    void remember(const QString& path);

    TfmMain& main_;
    FileDialog odOpenPreset_{"odOpenPreset", "*.prs", false, nullptr, {}};
    FileDialog sdSavePreset_{"sdSavePreset", "*.prs", true, nullptr, {}};
    FileDialog odOpenUnit_{"odOpenUnit", "*.unt", false, nullptr, {}};
    FileDialog sdSaveUnit_{"sdSaveUnit", "*.unt", true, nullptr, {}};
    FileDialog odImportEq_{"odImportEq", "*.txt", false, nullptr, {}};
    FileDialog sdExportEq_{"sdExportEq", "*.txt", true, nullptr, {}};
    FileDialog sdExportReport_{"sdExportReport", "*.pdf", true, nullptr, {}};
    QString lastFolder_;
};

}  // namespace orv
