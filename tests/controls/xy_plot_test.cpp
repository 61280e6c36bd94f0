#include "controls/xy_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

using orv::LMyXYPlot;

namespace {

QPoint pixelAt(const LMyXYPlot& plot, QPointF value) {
    const QPointF p = plot.toPixel(value);
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// Antialiased lines leave their centre pixels a shade off the pen colour.
bool near(const QColor& got, const QColor& want) {
    return std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24 &&
           std::abs(got.blue() - want.blue()) < 24;
}

// A line's colour at a value's pixel or one beside it: where a line falls between pixel rows
// depends on the plot area's size, which follows the font.
bool lineAt(const QImage& image, const LMyXYPlot& plot, QPointF value, const QColor& want) {
    const QPoint c = pixelAt(plot, value);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (near(image.pixelColor(c + QPoint(dx, dy)), want)) return true;
    return false;
}

// How many pixels of this colour lie outside the plot area.
int countOutside(const QImage& image, const QRectF& area, const QColor& color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.adjusted(-1, -1, 1, 1).contains(x, y) && near(image.pixelColor(x, y), color))
                ++n;
    return n;
}

}  // namespace

TEST(XYPlot, AxesSpanThePlotArea) {
    LMyXYPlot plot;
    plot.resize(300, 240);
    const QRectF area = plot.plotArea();
    EXPECT_EQ(plot.xAxis().min, -100.0);
    EXPECT_EQ(plot.yAxis().max, 20.0);
    EXPECT_EQ(plot.xAxis().gridStep, 20.0);
    EXPECT_EQ(plot.yAxis().gridStep, 10.0);
    EXPECT_EQ(plot.toPixel({-100, -100}), area.bottomLeft());
    EXPECT_EQ(plot.toPixel({20, 20}), area.topRight());
    EXPECT_EQ(plot.toPixel({-40, -40}), area.center());
    // A range without width is refused; the plot keeps its axis.
    plot.setXAxis({5.0, 5.0, 1.0});
    plot.setYAxis({0.0, std::nan(""), 1.0});
    EXPECT_EQ(plot.xAxis().max, 20.0);
    EXPECT_EQ(plot.yAxis().min, -100.0);
}

// The gate display at start: unity line down to -90 dB, a drop to -100 dB, and the marker.
TEST(XYPlot, DrawsLineAndMarkerInTheAxisRanges) {
    LMyXYPlot plot;
    plot.resize(300, 240);
    plot.setLinePoints({{20, 20}, {-90, -90}, {-100, -90}});
    plot.setMarker({-60.4, -59.8});
    const QImage image = plot.grab().toImage();
    EXPECT_TRUE(lineAt(image, plot, {-35, -35}, Qt::white));
    EXPECT_TRUE(lineAt(image, plot, {-95, -90}, Qt::white));
    EXPECT_TRUE(near(image.pixelColor(pixelAt(plot, {-60.4, -59.8})), QColor(255, 128, 128)));
    EXPECT_FALSE(lineAt(image, plot, {0, -60}, Qt::white));  // off the line
}

// Points beyond the ranges (the compressor's start marker at +20.4 dB, a line past the corners)
// are clipped to the plot area.
TEST(XYPlot, ClipsToThePlotArea) {
    LMyXYPlot plot;
    plot.resize(300, 240);
    plot.setLinePoints({{-300, -300}, {300, 300}, {std::nan(""), 0}, {-100, 200}});
    plot.setMarker({20.4, 19.8});
    const QImage image = plot.grab().toImage();
    EXPECT_EQ(countOutside(image, plot.plotArea(), QColor(Qt::white)), 0);
    EXPECT_TRUE(lineAt(image, plot, {0, 0}, Qt::white));
    plot.setMarker({60, 60});
    EXPECT_EQ(countOutside(plot.grab().toImage(), plot.plotArea(), QColor(255, 128, 128)), 0);
}

// At the lower left corner the lowest number of the vertical scale and the first one of the
// horizontal scale both read "-100": in the margin left of the plot area the first one's ink ends
// before the second one's begins.
TEST(XYPlot, CornerScaleNumbersStayApart) {
    LMyXYPlot plot;
    plot.resize(270, 230);  // the Gate and Comp pages' plots at the design size
    const QImage image = plot.grab().toImage();
    const QRectF area = plot.plotArea();
    auto inkInMargin = [&](int y) {
        for (int x = 0; x < int(area.left()) - 1; ++x)
            if (!near(image.pixelColor(x, y), Qt::black)) return true;
        return false;
    };
    int changes = 0;
    bool ink = inkInMargin(int(area.bottom()));
    ASSERT_TRUE(ink) << "the vertical scale's -100 beside the bottom line";
    for (int y = int(area.bottom()) + 1; y < image.height(); ++y) {
        if (inkInMargin(y) != ink) ++changes;
        ink = inkInMargin(y);
    }
    EXPECT_GE(changes, 2) << "a clear row between the two numbers, then the second one";
}
