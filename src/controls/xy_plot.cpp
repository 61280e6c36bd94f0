#include "controls/xy_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr int kMaxGridLines = 200;  // a bound for odd axis settings
const QColor kBackground(0, 0, 0);
const QColor kGridColor(70, 70, 70);
const QColor kScaleColor(200, 200, 200);

// A usable axis: finite, a non-empty range and a positive grid step.
LMyXYPlot::Axis sane(LMyXYPlot::Axis a, const LMyXYPlot::Axis& fallback) {
    if (!std::isfinite(a.min) || !std::isfinite(a.max) || !(a.max > a.min)) return fallback;
    if (!std::isfinite(a.gridStep) || a.gridStep <= 0) a.gridStep = a.max - a.min;
    return a;
}

// Each number of the vertical scale is centred on its line: its baseline lies this far below it.
double yScaleBaseline(const QFontMetrics& fm) {
    return fm.ascent() / 2.0 - 1;
}

// The numbers of the horizontal scale stand below the lowest number of the vertical scale, which
// reaches under the bottom line: so the two "-100"s at the lower left corner stay apart. This is
// the baseline's distance below the bottom line.
double xScaleBaseline(const QFontMetrics& fm) {
    return yScaleBaseline(fm) + fm.descent() + 1 + fm.ascent();
}

bool finitePoint(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

LMyXYPlot::LMyXYPlot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    marker_ = QPointF(x_.min, y_.min);
}

void LMyXYPlot::setXAxis(const Axis& axis) {
    x_ = sane(axis, x_);
    update();
}

void LMyXYPlot::setYAxis(const Axis& axis) {
    y_ = sane(axis, y_);
    update();
}

void LMyXYPlot::setLinePoints(std::vector<QPointF> points) {
    line_ = std::move(points);
    update();
}

void LMyXYPlot::setLineStyle(const QColor& color, int widthPx) {
    lineColor_ = color;
    lineWidth_ = std::clamp(widthPx, 1, 20);
    update();
}

void LMyXYPlot::setMarker(QPointF point) {
    marker_ = point;
    update();
}

void LMyXYPlot::setMarkerStyle(const QColor& color, int sizePx) {
    markerColor_ = color;
    markerSize_ = std::clamp(sizePx, 1, 40);
    update();
}

QRectF LMyXYPlot::plotArea() const {
    // Room for the scale numbers on the left and below.
    const QFontMetrics fm(font());
    const double left = fm.horizontalAdvance(QStringLiteral("-100")) + 8;
    const double bottom = std::ceil(xScaleBaseline(fm) + fm.descent() + 2);
    const double margin = 8;
    return QRectF(left, margin, std::max(1.0, width() - left - margin),
                  std::max(1.0, height() - margin - bottom));
}

QPointF LMyXYPlot::toPixel(QPointF value) const {
    const QRectF a = plotArea();
    const double fx = (value.x() - x_.min) / (x_.max - x_.min);
    const double fy = (value.y() - y_.min) / (y_.max - y_.min);
    return QPointF(a.left() + fx * a.width(), a.bottom() - fy * a.height());
}

void LMyXYPlot::drawGrid(QPainter& painter, const QRectF& area) const {
    const QFontMetrics fm(font());
    for (int i = 0; i <= kMaxGridLines; ++i) {
        const double v = x_.min + i * x_.gridStep;
        if (v > x_.max + 1e-9) break;
        const double px = toPixel({v, y_.min}).x();
        painter.setPen(kGridColor);
        painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        const QString text = QString::number(std::lround(v));
        painter.setPen(kScaleColor);
        // Centred on its line and kept within the widget.
        const double w = fm.horizontalAdvance(text);
        const double left = std::clamp(px - w / 2.0, 0.0, std::max(0.0, width() - w - 1.0));
        painter.drawText(QPointF(left, area.bottom() + xScaleBaseline(fm)), text);
    }
    for (int i = 0; i <= kMaxGridLines; ++i) {
        const double v = y_.min + i * y_.gridStep;
        if (v > y_.max + 1e-9) break;
        const double py = toPixel({x_.min, v}).y();
        painter.setPen(kGridColor);
        painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
        const QString text = QString::number(std::lround(v));
        painter.setPen(kScaleColor);
        painter.drawText(
            QPointF(area.left() - fm.horizontalAdvance(text) - 4, py + yScaleBaseline(fm)), text);
    }
}

void LMyXYPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QRectF area = plotArea();
    drawGrid(painter, area);

    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    bool started = false;
    for (const QPointF& p : line_) {
        if (!finitePoint(p)) {  // a gap rather than a line to nowhere
            started = false;
            continue;
        }
        const QPointF px = toPixel(p);
        if (started)
            path.lineTo(px);
        else
            path.moveTo(px);
        started = true;
    }
    painter.setPen(QPen(lineColor_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    if (finitePoint(marker_)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(markerColor_);
        painter.drawEllipse(toPixel(marker_), markerSize_ / 2.0, markerSize_ / 2.0);
    }
}

}  // namespace orv
