#pragma once
// The drawing steps of the response plot, each on a painter that targets one off-screen page.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "controls/param_text.h"
#include "controls/plot_axes.h"

namespace orv {

void PaintGridAndAxes(QPainter& p, const PlotProperties& props, const PlotAxes& axes, QSize page);

// One curve, x = 0 .. count-1. Points far off the page (or not finite) are passed over without a
// line, as if the pen were lifted there.
void PaintCurve(QPainter& p, const std::vector<double>& y, QColor colour, int style, int pointSize,
                const PlotAxes& axes, QSize page);

// A marker: 7 x 7 pixels around `at`; square (0) or circle (1) with its number, or "LPF" (2) or
// "HPF" (3).
void PaintBlock(QPainter& p, QPoint at, QColor colour, int slot, int kind, int penWidth);

void PaintTextLines(QPainter& p, const std::vector<TextLine>& lines, const QFont& font,
                    QColor colour);

// The shaded area of the selected band: its curve, closed along the baseline its kind calls for
// (0 dB line for a peak, 0 dB line plus the far left or right edge for the shelves, the bottom
// for everything else). The closing lines run at grid indices 10 and 20000, off the page.
QPainterPath FillPath(int kind, double boxY, const std::vector<double>& values,
                      const PlotAxes& axes, QSize page);

}  // namespace orv
