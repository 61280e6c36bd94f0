#pragma once
// Tuning an output from a measurement: File > Import Measurement and Remove Measurement, and
// EQ > Fit to Target, all on the output page shown. Each output's measurement, target and range
// live in the window's OutputMeasurements for as long as the window lives (they are not part of
// a preset); this class reads the files, drives the dialog and hands changes to the pages' views.
// The fit sets the seven bands through the session's edit path as one undo step, as EQ Reset
// does.

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "dsp/measurement.h"
#include "dsp/output_measurements.h"
#include "ui/dialogs/fit_target_dialog.h"

class QFileDialog;

namespace orv {

class OutputMeasurement;
class TfmMain;

class MeasurementActions : public QObject {
    Q_OBJECT
  public:
    explicit MeasurementActions(TfmMain& main);
    ~MeasurementActions() override;

    void ImportMeasurement();
    void RemoveMeasurement();
    void FitToTarget();

    // Every output's measurement, target and fit settings.
    OutputMeasurements& outputs() { return outputs_; }
    const OutputMeasurements& outputs() const { return outputs_; }

    OutputMeasurement& view(int out) const { return *views_[std::size_t(out)]; }
    QFileDialog* measurementDialog() { return fileDialog(measurementDialog_, "odMeasurement"); }
    QFileDialog* targetDialog() { return fileDialog(targetDialog_, "odTargetCurve"); }
    TfmFitTarget* fitDialog();

  private:
    QFileDialog* fileDialog(QFileDialog*& made, const char* name);
    // Reads a measurement or target file; on a refusal the message names the file and line.
    std::optional<Measurement> read(const QString& path);
    void askFile(QFileDialog* d, std::function<void(const QString&)> chosen);
    void showSettings(int out);
    void applySettings();
    void fit();
    // The File and EQ entries work on the output page shown, and Remove on its measurement.
    void enableEntries();

    TfmMain& main_;
    OutputMeasurements outputs_;
    std::array<std::unique_ptr<OutputMeasurement>, 6> views_;
    QFileDialog* measurementDialog_ = nullptr;
    QFileDialog* targetDialog_ = nullptr;
    std::function<void(const QString&)> fileChosen_;
    TfmFitTarget* fitDialog_ = nullptr;
    QString lastFolder_;
};

}  // namespace orv
