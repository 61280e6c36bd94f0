#pragma once
// The layout rule of the response plot: where the curve page and the label strips sit for a
// control size, its label font and which labels are on. A control too short (or too narrow) for
// its labels drops them and is laid out again.

#include <QFont>
#include <QRect>

namespace orv {

struct PlotLayoutInput {
    QSize control;
    QFont labelFont;
    int labelPrecision;  // the larger of the X and Y label precisions
    bool showXLabel;
    bool showYLabel;
};

struct PlotLayout {
    QRect curve;    // curve page
    QRect xLabels;  // below the curve page
    QRect yLabels;  // left of the curve page
    bool xLabelsShown = false;
    bool yLabelsShown = false;
    bool valid() const { return curve.width() > 0 && curve.height() > 0; }
};

PlotLayout LayOutPlot(const PlotLayoutInput& in);

}  // namespace orv
