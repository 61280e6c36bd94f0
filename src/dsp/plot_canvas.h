#pragma once
// What a Plot needs from the control it draws on. The response plot control implements it; the
// filter mathematics stays free of any window toolkit. None of these calls makes anything
// visible by itself: the owner of the control ends a batch of changes with its page update.

#include "dsp/colours.h"

namespace orv {

class PlotCanvas {
  public:
    virtual ~PlotCanvas() = default;

    // Curve `plotNumber` with x = 0 .. count-1. The data is copied. A curve already drawn under
    // that number gets the new data and keeps its colour and style.
    virtual void FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int style) = 0;
    // False when no curve has that number.
    virtual bool RemovePlot(int plotNumber) = 0;

    // Marker `slot` at grid position x and value y. Kinds: 0 square, 1 circle, 2 "LPF", 3 "HPF".
    virtual void DrawBlock(double y, double x, Rgb colour, int slot, bool hidden, int kind) = 0;
    virtual void SetBlockParameter(int slot, double freqHz, double gainDb, double q, int code) = 0;

    // The selected band's parameter box (text kind, value, grid position, frequency, Q) and the
    // shaded fill under its own response curve.
    virtual void DrawParam(int kind, double y, double x, float freqHz, double q, Rgb colour) = 0;
    virtual void DrawCurveFill(int kind, const double* values, int count) = 0;
    virtual void SetCurveDisplay(bool on) = 0;
};

// Draws nothing: for computing curves without a control (the command-line tool, benchmarks).
class NullPlotCanvas : public PlotCanvas {
  public:
    void FFTDraw(const double*, int, int, Rgb, int) override {}
    bool RemovePlot(int) override { return false; }
    void DrawBlock(double, double, Rgb, int, bool, int) override {}
    void SetBlockParameter(int, double, double, double, int) override {}
    void DrawParam(int, double, double, float, double, Rgb) override {}
    void DrawCurveFill(int, const double*, int) override {}
    void SetCurveDisplay(bool) override {}
};

}  // namespace orv
