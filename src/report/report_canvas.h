#pragma once
// A PlotCanvas that keeps what a Plot draws (its curves and markers) and paints it onto a page:
// the report's response plot comes from the same Plot calls as the editor's EQ page, only the
// painting differs (a fixed frequency and level range, vector lines on paper).

#include <QPainter>
#include <QRectF>
#include <map>
#include <vector>

#include "dsp/plot_canvas.h"

namespace orv::report {

class ReportCanvas : public PlotCanvas {
  public:
    struct CurveData {
        std::vector<double> y;
        Rgb colour;
        int style = 0;
    };
    struct Marker {
        double y = 0, x = 0;
        Rgb colour;
        int slot = 0, kind = 0;
    };

    // The page shows 20 Hz .. 20 kHz and this level range in dB.
    static constexpr double kTopDb = 18.0, kBottomDb = -30.0;

    void FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int style) override;
    bool RemovePlot(int plotNumber) override;
    void DrawBlock(double y, double x, Rgb colour, int slot, bool hidden, int kind) override;
    void SetBlockParameter(int, double, double, double, int) override {}
    void DrawParam(int, double, double, float, double, Rgb) override {}
    void DrawCurveFill(int, const double*, int) override {}
    void SetCurveDisplay(bool) override {}

    const std::map<int, CurveData>& curves() const { return curves_; }
    const std::map<int, Marker>& markers() const { return markers_; }

    // A curve colour made for a dark screen, as it prints on white paper: the pale ones (yellow,
    // aqua) darkened.
    static QColor paperColour(Rgb c);

    // Grid, axis labels (in the painter's current font), curves (higher numbers on top, style 1
    // dashed) and markers inside `frame`.
    void paint(QPainter& p, const QRectF& frame) const;

  private:
    std::map<int, CurveData> curves_;
    std::map<int, Marker> markers_;
};

}  // namespace orv::report
