#pragma once
// LMyXYPlot: the small XY plot of the gate and compressor transfer curves. Two traces: a line
// through a list of points and a single marker, drawn over a grid in fixed axis ranges. Anything
// outside the ranges is clipped to the plot area.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace orv {

class LMyXYPlot : public QWidget {
    Q_OBJECT

  public:
    struct Axis {
        double min = -100.0;
        double max = 20.0;
        double gridStep = 20.0;  // a grid line and a scale number every step from min
    };

    // Both axes -100..+20 dB; grid every 20 dB across, every 10 dB up.
    explicit LMyXYPlot(QWidget* parent = nullptr);

    void setXAxis(const Axis& axis);
    void setYAxis(const Axis& axis);
    const Axis& xAxis() const { return x_; }
    const Axis& yAxis() const { return y_; }

    // Trace 1: the line, in axis units.
    void setLinePoints(std::vector<QPointF> points);
    const std::vector<QPointF>& linePoints() const { return line_; }
    void setLineStyle(const QColor& color, int widthPx);
    QColor lineColor() const { return lineColor_; }

    // Trace 2: one marker, in axis units.
    void setMarker(QPointF point);
    QPointF marker() const { return marker_; }
    void setMarkerStyle(const QColor& color, int sizePx);
    QColor markerColor() const { return markerColor_; }

    // The pixel rectangle the axis ranges span, and a value's place in it.
    QRectF plotArea() const;
    QPointF toPixel(QPointF value) const;

    QSize sizeHint() const override { return {240, 200}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawGrid(class QPainter& painter, const QRectF& area) const;

    Axis x_{-100.0, 20.0, 20.0};
    Axis y_{-100.0, 20.0, 10.0};
    std::vector<QPointF> line_;
    QPointF marker_;
    QColor lineColor_{Qt::white};
    int lineWidth_ = 2;
    QColor markerColor_{255, 128, 128};
    int markerSize_ = 5;
};

}  // namespace orv
