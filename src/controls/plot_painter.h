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
// The same line cut into dashes: `turn` of `turns` in the pattern, so that curves of the same
// shape drawn with turns 0..turns-1 show each colour in turn along the line. Markers are not
// drawn again.
constexpr int kDashLength = 6;
void PaintCurveDashes(QPainter& p, const std::vector<double>& y, QColor colour, int turn, int turns,
                      const PlotAxes& axes, QSize page);

// A marker: 7 x 7 pixels around `at`, square (0) or circle (1).
void PaintBlock(QPainter& p, QPoint at, QColor colour, int kind, int penWidth);
// A marker's label: its number for a square or circle, "LPF" (2) or "HPF" (3); its font is
// `base` at the label's size. Empty for other kinds.
QString MarkerLabelText(int slot, int kind);
QFont MarkerLabelFont(QFont base, int kind);
// The pixels a marker covers around its point, for keeping texts off it.
QRect MarkerRect(QPoint at);

// Where the labels of markers go. Each label stands centred above its marker unless that spot
// overlaps a label already placed or any marker (another marker close by, the crossover markers
// on the 0 dB line beside the bands); it then moves up a label height at a time, or else below its
// marker, until it is clear. Labels are placed in the order given, so the first keep their spots.
struct MarkerLabel {
    QPoint at;   // the marker's point
    QSize size;  // the label's text size
};
std::vector<QRect> PlaceMarkerLabels(const std::vector<MarkerLabel>& labels, QRect page);
void PaintMarkerLabel(QPainter& p, const QRect& where, const QString& text, const QFont& font);

void PaintTextLines(QPainter& p, const std::vector<TextLine>& lines, const QFont& font,
                    QColor colour);

// The shaded area of the selected band: its curve, closed along the baseline its kind calls for
// (0 dB line for a peak, 0 dB line plus the far left or right edge for the shelves, the bottom
// for everything else). The closing lines run at grid indices 10 and 20000, off the page.
QPainterPath FillPath(int kind, double boxY, const std::vector<double>& values,
                      const PlotAxes& axes, QSize page);

}  // namespace orv
