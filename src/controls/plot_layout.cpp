/*
 * Splits a control's area into the curve page, a strip for X labels below it and a strip for Y
 * labels to its left. Margins are worked out from the label font and precision; when the labels
 * leave no room, one strip is dropped and the sums are done again. Each retry turns a flag off for
 * good, so the loop ends after at most three passes.
 */
#include "controls/plot_layout.h"

#include <QFontMetrics>
#include <cmath>

#include "controls/plot_axes.h"

namespace orv {

namespace {

constexpr int kTopMargin = 10;
constexpr int kRightMargin = 10;

// The left margin fits the widest label number the format can produce, tried over pi * 10^k.
int widestLabel(const QFontMetrics& fm, int precision) {
    int widest = 0;
    for (int k = -100; k <= 100; ++k) {
        // Pi fills every digit the precision allows, and the wide span of exponents covers both
        // plain and E notation.
        const QString text = PlotAxes::numberText(M_PI * std::pow(10.0, k), precision);
        widest = std::max(widest, fm.horizontalAdvance(text));
    }
    return widest;
}

}  // namespace

PlotLayout LayOutPlot(const PlotLayoutInput& in) {
    const QFontMetrics fm(in.labelFont);
    const int wc = in.control.width(), hc = in.control.height();
    bool showX = in.showXLabel, showY = in.showYLabel;
    for (;;) {
        const int b = showX ? hc - int(std::lround(1.2 * fm.height())) : hc;
        const int m = showY ? widestLabel(fm, in.labelPrecision) - 26 : -30;
        const int t = kTopMargin;
        if (b <= t && showX) {
            showX = false;
            continue;
        }
        if (wc < m && showY) {
            showY = false;
            continue;
        }
        PlotLayout out;
        out.xLabelsShown = showX;
        out.yLabelsShown = showY;
        // Without room even after dropping labels, the rectangles stay null and valid() returns
        // false.
        if (t < b && m < wc) {
            // QRect includes both corner points, hence the -1: a control 400 wide with m = 34 gets
            // columns 34 to 389, leaving 10 free.
            out.curve = QRect(QPoint(m, t), QPoint(wc - kRightMargin - 1, b - 1));
            if (showX) out.xLabels = QRect(QPoint(m, b), QPoint(wc - kRightMargin - 1, hc - 1));
            if (showY) out.yLabels = QRect(QPoint(0, t), QPoint(m - 1, hc - 1));
        }
        return out;
    }
}

}  // namespace orv
