#pragma once
// A measurement laid under one output's curve: the measured level, the target the EQ fit aims
// at, and the predicted result (measurement + EQ + crossover + output gain) in the output's
// colour, redrawn with the output's curve so that it follows every band drag. Two handles on the
// plot set the range the target and the fit cover. The measurement, target and range are the
// output's in OutputMeasurements; this view only draws them and takes the page's input.
//
// The plot's scale is +-18 dB about 0, and measurements come at their sound level: all three
// curves are drawn less the target's mean level, so the target lies about 0 dB and the predicted
// curve meets it where the EQ has done its work.

#include <utility>

#include "dsp/colours.h"
#include "dsp/output_measurements.h"

class QAbstractButton;

namespace orv {

class FitRangeHandles;
class OutputPage;
class Plot;

class OutputMeasurement {
  public:
    // Draws output `page.output()` of `data`; `data` outlives the view.
    OutputMeasurement(OutputPage& page, Plot& curve, OutputMeasurements& data);
    ~OutputMeasurement();
    OutputMeasurement(const OutputMeasurement&) = delete;
    OutputMeasurement& operator=(const OutputMeasurement&) = delete;

    // The output's data changed: its controls and curves shown as it now stands.
    void refresh();

    // A range brought within what the handles can show (within the plot and half an octave
    // apart), the handles placed there, and the range in Hz.
    std::pair<double, double> placeRange(double loHz, double hiHz);

    // The three curves from the model, without showing them (the page's curve update does).
    void draw(const PresetRecord& rec);
    // The same, shown at once.
    void redraw();

    // What was drawn last (for tests): empty curves (hi < lo) when not drawn.
    const GridCurve& predicted() const { return predicted_; }
    const FitTargetCurve& target() const { return target_; }

    QAbstractButton* measuredButton() const { return shownButton_; }
    QAbstractButton* removeButton() const { return removeButton_; }
    FitRangeHandles& handles() const { return *handles_; }

  private:
    int output() const;
    bool has() const { return data_.has(output()); }
    void drawCurve(int plotNumber, const GridCurve& c, double offsetDb, bool shown, Rgb colour);
    void showControls();

    OutputPage& page_;
    Plot& curve_;
    OutputMeasurements& data_;
    GridCurve predicted_;
    FitTargetCurve target_;
    QAbstractButton* shownButton_ = nullptr;
    QAbstractButton* removeButton_ = nullptr;
    FitRangeHandles* handles_ = nullptr;
};

}  // namespace orv
