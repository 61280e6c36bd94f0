/*
 * Converts between data values, frequencies and pixels of the curve page, and from these
 * conversions builds grid line positions and axis label texts. The X axis runs in grid indices, so
 * a frequency first becomes an index on a logarithmic scale and then a pixel by the linear
 * mapping. Grid lines and labels use the same functions, which keeps a label on its line. The
 * mappings divide by the width of the X or Y range, so an empty range has to go through
 * RepairRange before it is used here.
 */
#include "controls/plot_axes.h"

#include <cmath>

namespace orv {

namespace {

double gridPoints(TFFTNumber n) {
    return 256.0 * std::pow(2.0, int(n));
}

double topHz(TSampleRate r) {
    switch (r) {
        case TSampleRate::n96000:
            return 48000.0;
        case TSampleRate::n192000:
            return 96000.0;
        default:
            return 24000.0;
    }
}

}  // namespace

void RepairRange(double& lo, double& hi) {
    if (hi == lo) hi = lo + 1;
}

// The properties are held by reference and must outlive this object; later changes to them show in
// the next call, while the page size is fixed here.
PlotAxes::PlotAxes(const PlotProperties& props, QSize curvePage)
    : p_(props), w_(curvePage.width()), h_(curvePage.height()) {}

double PlotAxes::screenX(double x) const {
    return w_ * (x - p_.XMin) / (p_.XMax - p_.XMin);
}

double PlotAxes::indexAtScreenX(double sx) const {
    return p_.XMin + sx / w_ * (p_.XMax - p_.XMin);
}

double PlotAxes::screenY(double y) const {
    // Pixel rows grow downwards, so YMin lands on h_ and YMax on 0: with a range of -20 to 20 and
    // a height of 400, the value 10 lands on 100.
    return h_ - h_ * (y - p_.YMin) / (p_.YMax - p_.YMin);
}

double PlotAxes::gridIndexOfHz(double hz) const {
    // 1 Hz maps to index 0 and half the sample rate to the full point count; hz must be above 0
    // for the logarithm.
    return gridPoints(p_.FFTNuimber) * std::log10(hz) / std::log10(topHz(p_.SampleRate));
}

std::vector<PlotAxes::GridLine> PlotAxes::verticalGrid() const {
    std::vector<GridLine> lines;
    for (int i = 1; i <= 14; ++i) {
        for (int j = 1; j <= 10; ++j) {
            // Each power of ten from 100 Hz up arises twice, as j = 10 of one decade and j = 1 of
            // the next. The decade entry comes later, so it is painted over the plain one.
            const double x = screenX(gridIndexOfHz(j * std::pow(10.0, i)));
            if (x >= 0 && x <= w_) lines.push_back({x, j == 1});
        }
    }
    return lines;
}

std::vector<double> PlotAxes::horizontalGrid() const {
    std::vector<double> ys;
    const int n = p_.NumHorzGrid;
    // n lines cut the range into n + 1 equal parts, leaving out both ends: -20 to 20 with n = 3
    // gives lines at -10, 0 and 10.
    for (int i = 1; i <= n; ++i) ys.push_back(screenY(p_.YMin + i * (p_.YMax - p_.YMin) / (n + 1)));
    return ys;
}

QString PlotAxes::numberText(double v, int precision) {
    return QString::asprintf("%.*G", precision < 1 ? 1 : precision, v + 0.0);  // no "-0"
}

std::vector<AxisLabel> PlotAxes::xLabels(int controlWidth) const {
    // The order matters: a narrow control takes the first four entries, so the sparse set has to
    // stay in front.
    static constexpr double kFreqs[] = {20, 100, 1000, 10000, 20000, 50, 200, 500, 2000, 5000};
    const int count = controlWidth > 799 ? 10 : 4;
    std::vector<AxisLabel> out;
    for (int k = 0; k < count; ++k) {
        const double f = kFreqs[k];
        const QString text = f < 1000 ? numberText(f, p_.XLabelPrecision) + "Hz"
                                      : numberText(f / 1000, p_.XLabelPrecision) + "KHz";
        const double index = gridIndexOfHz(f);
        out.push_back({text, index, screenX(index)});
    }
    return out;
}

std::vector<AxisLabel> PlotAxes::yLabels() const {
    const int prec = p_.YLabelPrecision;
    const double scale = p_.YLabelScale;
    std::vector<AxisLabel> out;
    out.push_back({"+" + numberText(p_.YMax * scale, prec) + p_.YLabel, p_.YMax, 0.0});
    const int n = p_.NumHorzGrid;
    for (int i = n - (n % 2); i >= 2; i -= 2) {
        const double v = p_.YMin + i * (p_.YMax - p_.YMin) / (n + 1);
        const QString sign = v > 0 ? "+" : "";
        out.push_back({sign + numberText(v * scale, prec) + p_.YLabel, v, screenY(v)});
    }
    out.push_back({numberText(p_.YMin * scale, prec) + p_.YLabel, p_.YMin, h_});
    return out;
}

}  // namespace orv
