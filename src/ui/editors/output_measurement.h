#pragma once
// A measurement laid under one output's curve: the measured level, the target the EQ fit aims
// at, and the predicted result (measurement + EQ + crossover + output gain) in the output's
// colour, redrawn with the output's curve so that it follows every band drag. Two handles on the
// plot set the range the target and the fit cover. The measurement belongs to the output in this
// window only: it is not part of the preset.
//
// The plot's scale is +-18 dB about 0, and measurements come at their sound level: all three
// curves are drawn less the target's mean level, so the target lies about 0 dB and the predicted
// curve meets it where the EQ has done its work.

#include <QString>
#include <cstdint>
#include <optional>

#include "dsp/colours.h"
#include "dsp/eq_fit.h"
#include "dsp/measurement.h"

class QAbstractButton;

namespace orv {

class FitRangeHandles;
class OutputPage;
class Plot;
struct PresetRecord;

class OutputMeasurement {
  public:
    OutputMeasurement(OutputPage& page, Plot& curve);
    ~OutputMeasurement();
    OutputMeasurement(const OutputMeasurement&) = delete;
    OutputMeasurement& operator=(const OutputMeasurement&) = delete;

    bool has() const { return measurement_.has_value(); }
    const Measurement& measurement() const { return *measurement_; }
    const QString& name() const { return name_; }
    void set(Measurement m, const QString& name);
    void remove();

    // The target: flat at the measurement's mean level in the range, or a curve; either tilted.
    void setTargetCurve(std::optional<Measurement> curve, const QString& name);
    const std::optional<Measurement>& targetCurve() const { return targetCurve_; }
    const QString& targetName() const { return targetName_; }
    void setTilt(double dbPerOctave);
    double tilt() const { return tiltDbPerOctave_; }
    void setRange(double loHz, double hiHz);
    double loHz() const { return loHz_; }
    double hiHz() const { return hiHz_; }

    // The measured curve shown or hidden (the target and the predicted curve stay).
    void setMeasuredShown(bool shown);
    bool measuredShown() const { return measuredShown_; }

    // What the fit and the target drawing are given.
    EqFitTarget fitTarget() const;
    EqFitOptions fitOptions() const;

    // The three curves for a model, as drawn: each less `offsetDb`, the target's mean level.
    struct Curves {
        GridCurve measured, predicted;
        FitTargetCurve target;
        double offsetDb = 0;
    };
    Curves curves(const PresetRecord& rec) const;

    // The three curves from the model, without showing them (the page's curve update does).
    void draw(const PresetRecord& rec);
    // The same, shown at once.
    void redraw();

    // What was drawn last (for the report and tests): empty curves (hi < lo) when not drawn.
    const GridCurve& predicted() const { return predicted_; }
    const FitTargetCurve& target() const { return target_; }

    QAbstractButton* measuredButton() const { return shownButton_; }
    QAbstractButton* removeButton() const { return removeButton_; }
    FitRangeHandles& handles() const { return *handles_; }

  private:
    void drawCurve(int plotNumber, const GridCurve& c, double offsetDb, bool shown, Rgb colour);
    void showControls();

    OutputPage& page_;
    Plot& curve_;
    std::optional<Measurement> measurement_;
    GridCurve grid_;  // the measurement on the response grid
    QString name_;
    std::optional<Measurement> targetCurve_;
    QString targetName_;
    double tiltDbPerOctave_ = 0;
    double loHz_ = 40, hiHz_ = 16000;
    bool measuredShown_ = true;
    GridCurve predicted_;
    FitTargetCurve target_;
    QAbstractButton* shownButton_ = nullptr;
    QAbstractButton* removeButton_ = nullptr;
    FitRangeHandles* handles_ = nullptr;
};

}  // namespace orv
