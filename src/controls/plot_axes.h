#pragma once
// Where values land on the curve page, and what the axes say. Pure geometry and text, shared by
// the drawing code and by anyone who needs a marker's or label's place (hit tests, tests).

#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

#include "controls/plot_properties.h"

namespace orv {

struct AxisLabel {
    QString text;
    double value;     // grid index (X) or data value (Y)
    double position;  // screen x (X) or screen y (Y) on the curve page
};

class PlotAxes {
  public:
    PlotAxes(const PlotProperties& props, QSize curvePage);

    // Linear value-to-pixel mapping of the curve page.
    double screenX(double x) const;
    double screenY(double y) const;
    QPointF screen(double x, double y) const { return {screenX(x), screenY(y)}; }
    double indexAtScreenX(double sx) const;

    // Grid position of a frequency: N * log10(F) / log10(half the sample rate).
    double gridIndexOfHz(double hz) const;

    // Vertical grid: every j * 10^i Hz (i = 1..14, j = 1..10); decade lines carry `decade`.
    struct GridLine {
        double position;
        bool decade;
    };
    std::vector<GridLine> verticalGrid() const;
    std::vector<double> horizontalGrid() const;  // screen y of each horizontal grid line

    // Frequency labels: the first four, or all ten when the control is wider than 799 pixels.
    std::vector<AxisLabel> xLabels(int controlWidth) const;
    // Value labels from top to bottom: "+YMax", the even-numbered grid lines, YMin.
    std::vector<AxisLabel> yLabels() const;

    // Label number text ("general" style: shortest form with `precision` significant digits).
    static QString numberText(double v, int precision);

  private:
    const PlotProperties& p_;
    double w_, h_;
};

// The range repair: an empty range gets a width of one.
void RepairRange(double& lo, double& hi);

}  // namespace orv
