#pragma once
// The File menu's preset and unit files: Open and Save of preset files, the whole-unit Upload
// (ending in a unit file) and Download (starting from one). The four file dialogs are created
// once and opened with open(); what happens after a dialog runs when it reports its answer.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QFileDialog;

namespace orv {

class TfmMain;

class FileMenuActions : public QObject {
    Q_OBJECT
  public:
    explicit FileMenuActions(TfmMain& main);

    void Open();
    void Save();
    void Upload();
    void Download();
    // The unit file's name after a whole-unit upload (nothing: cancelled).
    void AskUnitFileName(std::function<void(std::optional<std::string>)> done);

    QFileDialog* openPresetDialog() const { return odOpenPreset_; }
    QFileDialog* savePresetDialog() const { return sdSavePreset_; }
    QFileDialog* openUnitDialog() const { return odOpenUnit_; }
    QFileDialog* saveUnitDialog() const { return sdSaveUnit_; }

  private:
    using Answer = std::function<void(std::optional<QString>)>;
    QFileDialog* makeDialog(const char* name, const char* filter, bool save, Answer* answer);
    void openPresetChosen(const QString& path);
    void openUnitChosen(const QString& path);
    void remember(const QString& path);

    TfmMain& main_;
    QFileDialog* odOpenPreset_;
    QFileDialog* sdSavePreset_;
    QFileDialog* odOpenUnit_;
    QFileDialog* sdSaveUnit_;
    Answer openPresetAnswer_, savePresetAnswer_, openUnitAnswer_, saveUnitAnswer_;
    QString lastFolder_;
};

}  // namespace orv
