/*
 * Draws the response plot in separate steps on a painter the caller supplies, and computes the
 * label places and the fill outline those steps need. Indices and values pass through PlotAxes to
 * become page pixels; curves and the fill are then thinned to a few points per pixel column before
 * being drawn or splined. No state is kept here between calls, but the steps leave their pen and
 * font set on the painter. Marker labels take two stages: PlaceMarkerLabels finds the rectangles,
 * then PaintMarkerLabel writes at them.
 */
#include "controls/plot_painter.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "controls/cardinal_spline.h"
#include "curve_layout/curve_layout.h"

namespace orv {

namespace {

void drawTextTopLeft(QPainter& p, QPoint at, const QString& text) {
    // drawText expects the baseline, so the ascent is added to the top edge. It is read from the
    // painter's current font, which must therefore be set beforehand.
    p.drawText(at.x(), at.y() + QFontMetrics(p.font()).ascent(), text);
}

void paintAxes(QPainter& p, const PlotProperties& props, const PlotAxes& axes, QSize page) {
    const int w = page.width(), h = page.height();
    const auto style = props.AxisStyle;
    p.setPen(props.AxisColor);
    if (style == TMyAxisStyle::Box || style == TMyAxisStyle::CenteredBox) {
        p.drawRect(0, 0, w - 1, h - 1);
    }
    if (style == TMyAxisStyle::Centered || style == TMyAxisStyle::CenteredBox) {
        // The zero lines are drawn just when zero lies within the range, ends included.
        if (props.YMin <= 0 && props.YMax >= 0) {
            const double y = axes.screenY(0);
            p.drawLine(QPointF(0, y), QPointF(w, y));
        }
        if (props.XMin <= 0 && props.XMax >= 0) {
            const double x = axes.screenX(0);
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        }
    }
    if (style == TMyAxisStyle::LB) {
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(0, h - 1, w - 1, h - 1);
    }
}

// Several grid points share each pixel column. Keeping the first, lowest, highest and last
// point of every column (in their order) leaves the drawn shape as it was and cuts the points
// to draw or stroke to a fraction.
QPolygonF decimateColumns(const QPolygonF& in) {
    // Up to 7 points there is little to save, and this also returns an empty polygon at once.
    if (in.size() < 8) return in;
    QPolygonF out;
    out.reserve(in.size());
    qsizetype start = 0;
    while (start < in.size()) {
        const double column = std::floor(in[start].x());
        qsizetype end = start + 1, lo = start, hi = start;
        while (end < in.size() && std::floor(in[end].x()) == column) {
            if (in[end].y() < in[lo].y()) lo = end;
            if (in[end].y() > in[hi].y()) hi = end;
            ++end;
        }
        // The four indices are in rising order, so duplicates stand next to each other and one
        // comparison with the previous entry removes them. A column with y values 1, 2, 3 gives
        // indices 0, 0, 2, 2 and keeps its first and last points.
        qsizetype keep[] = {start, std::min(lo, hi), std::max(lo, hi), end - 1};
        for (int k = 0; k < 4; ++k) {
            if (k == 0 || keep[k] != keep[k - 1]) out.append(in[keep[k]]);
        }
        start = end;
    }
    return out;
}

}  // namespace

void PaintGridAndAxes(QPainter& p, const PlotProperties& props, const PlotAxes& axes, QSize page) {
    const int w = page.width(), h = page.height();
    const std::vector<double> rows = axes.horizontalGrid();
    const std::vector<PlotAxes::GridLine> columns = axes.verticalGrid();
    if (props.ShowHorzGrid) {
        p.setPen(props.GridColor);
        for (double y : rows) p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    if (props.ShowVertGrid) {
        for (const auto& c : columns) {
            // Decade lines take the stronger axis colour, so the pen changes from line to line and
            // has to be set again before the ticks.
            p.setPen(c.decade ? props.AxisColor : props.GridColor);
            p.drawLine(QPointF(c.position, 0), QPointF(c.position, h));
        }
    }
    p.setPen(props.AxisColor);
    if (props.ShowHorzTicks && props.HorzTickLength > 0) {
        for (double y : rows) p.drawLine(QPointF(0, y), QPointF(props.HorzTickLength, y));
    }
    if (props.ShowVertTicks && props.VertTickLength > 0) {
        for (const auto& c : columns) {
            p.drawLine(QPointF(c.position, h), QPointF(c.position, h - props.VertTickLength));
        }
    }
    paintAxes(p, props, axes, page);
}

namespace {
void paintCurveWith(QPainter& p, const std::vector<double>& y, const QPen& pen, int style,
                    int pointSize, const PlotAxes& axes, QSize page) {
    const double w = page.width(), h = page.height();
    // Style 0 draws the line alone, 1 and 2 the point marks alone, and 3 upwards both.
    const bool lines = style == 0 || style >= 3, marks = style != 0;
    p.setPen(pen);
    QPolygonF run;
    run.reserve(qsizetype(y.size()));
    // Draws the points gathered so far as one unbroken line and starts a new run; a lone point
    // makes no line. The shifts add up, so the last pass lies at (0, 1) from the first.
    auto flush = [&] {
        if (lines && run.size() > 1) {
            QPolygonF line = decimateColumns(run);
            p.drawPolyline(line);
            line.translate(1, 0);
            p.drawPolyline(line);
            line.translate(-1, 1);
            p.drawPolyline(line);
        }
        run.clear();
    };
    for (std::size_t i = 0; i < y.size(); ++i) {
        const QPointF s = axes.screen(double(i), y[i]);
        // Points up to two page sizes beyond each edge still count, so lines that leave the page
        // keep their slope at the border. Farther points break the run.
        const bool inside = s.x() >= -2 * w && s.x() < 3 * w && s.y() >= -2 * h && s.y() < 3 * h;
        if (!inside) {  // also false for NaN
            flush();
            continue;
        }
        run.append(s);
        if (marks) {
            p.drawRect(QRectF(s.x() - pointSize, s.y() - pointSize, 2 * pointSize, 2 * pointSize));
        }
    }
    flush();
}
}  // namespace

void PaintCurve(QPainter& p, const std::vector<double>& y, QColor colour, int style, int pointSize,
                const PlotAxes& axes, QSize page) {
    // A two-pixel line drawn as three one-pixel passes (in place, one to the right, one down):
    // the same picture as a two-pixel pen, without the general stroker, which costs more than
    // all the rest of a curve update.
    QPen pen(colour, 1);
    // A cosmetic pen keeps its width in device pixels under any painter scaling, which the
    // one-pixel passes depend on.
    pen.setCosmetic(true);
    paintCurveWith(p, y, pen, style, pointSize, axes, page);
}

void PaintCurveDashes(QPainter& p, const std::vector<double>& y, QColor colour, int turn, int turns,
                      const PlotAxes& axes, QSize page) {
    if (turns < 2 || turn < 0 || turn >= turns) return;
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    // Dash and gap together span one dash length per turn. With 3 turns the pattern is 6 on and 12
    // off, and the offsets 0, 6 and 12 put each curve's dashes into the gaps of the other two.
    pen.setDashPattern({double(kDashLength), double(kDashLength * (turns - 1))});
    pen.setDashOffset(double(kDashLength * turn));
    paintCurveWith(p, y, pen, 0, 0, axes, page);
}

void PaintBlock(QPainter& p, QPoint at, QColor colour, int kind, int penWidth) {
    p.setPen(QPen(colour, penWidth));
    p.setBrush(QBrush(colour, Qt::CrossPattern));
    const QRect shape(at.x() - 3, at.y() - 3, 7, 7);
    if (kind == curve_layout::kBandMarker) {
        p.drawEllipse(shape);
    } else {
        p.drawRect(shape);
    }
    // Later rectangles on this painter, such as the point marks of a curve, would otherwise be
    // filled with the cross pattern.
    p.setBrush(Qt::NoBrush);
}

QString MarkerLabelText(int slot, int kind) {
    return QString::fromStdString(curve_layout::markerLabel(slot, kind));
}

QFont MarkerLabelFont(QFont base, int kind) {
    base.setPointSize(curve_layout::isCrossoverMarker(kind) ? 8 : 11);
    return base;
}

QRect MarkerRect(QPoint at) {
    // The 7-pixel shape and the half of its 5-pixel pen that lies outside it.
    return {at.x() - 6, at.y() - 6, 13, 13};
}

std::vector<QRect> PlaceMarkerLabels(const std::vector<MarkerLabel>& labels, QRect page) {
    constexpr int kGap = 2;  // between a label and its marker
    std::vector<QRect> placed;
    placed.reserve(labels.size());
    // A label's own marker is among those tested, and labels still to come are not, which gives
    // earlier labels precedence.
    auto clear = [&](const QRect& r) {
        for (const QRect& other : placed)
            if (other.intersects(r)) return false;
        for (const MarkerLabel& m : labels)
            if (MarkerRect(m.at).intersects(r)) return false;
        return true;
    };
    for (const MarkerLabel& l : labels) {
        const int left = l.at.x() - l.size.width() / 2;
        // An empty text size must still give a step of at least one pixel, or all tries on one
        // side would be the same spot.
        const int h = std::max(1, l.size.height());
        // For a marker at y = 100, whose rectangle spans 94 to 106, a label 12 high gets its top
        // at 80 here and at 109 below, two clear rows away in both cases.
        const QRect above(QPoint(left, MarkerRect(l.at).top() - kGap - h), l.size);
        const QRect below(QPoint(left, MarkerRect(l.at).bottom() + 1 + kGap), l.size);
        // Up to three heights above, then below, then further below, within the page; with no
        // clear spot the label keeps its usual one.
        std::vector<QRect> tries;
        for (int k = 0; k < 4; ++k) tries.push_back(above.translated(0, -k * h));
        for (int k = 0; k < 4; ++k) tries.push_back(below.translated(0, k * h));
        QRect chosen = above;
        for (const QRect& r : tries) {
            // Just the top and bottom edges are checked; a label near the side of the page is not
            // moved inwards.
            if (r.top() < page.top() || r.bottom() > page.bottom()) continue;
            if (clear(r)) {
                chosen = r;
                break;
            }
        }
        // One rectangle is added per label even without a clear spot, so results match the input
        // by index.
        placed.push_back(chosen);
    }
    return placed;
}

void PaintMarkerLabel(QPainter& p, const QRect& where, const QString& text, const QFont& font) {
    // The rectangle supplies just its top left corner; text is neither clipped nor fitted to it.
    p.setFont(font);
    p.setPen(Qt::white);
    drawTextTopLeft(p, where.topLeft(), text);
}

void PaintTextLines(QPainter& p, const std::vector<TextLine>& lines, const QFont& font,
                    QColor colour) {
    p.setFont(font);
    p.setPen(colour);
    for (const TextLine& l : lines) drawTextTopLeft(p, l.topLeft, l.text);
}

// Runs the outline along the curve from left to right, then back along the baseline from right to
// left, so the closing lines don't cross over each other.
QPainterPath FillPath(int kind, double boxY, const std::vector<double>& values,
                      const PlotAxes& axes, QSize page) {
    const double h = page.height();
    // Only the points over the page (and a few beyond each edge) shape the visible area; the
    // rest lies off the page together with the closing lines.
    const double xMin = std::min(axes.indexAtScreenX(0), axes.indexAtScreenX(page.width()));
    const double xMax = std::max(axes.indexAtScreenX(0), axes.indexAtScreenX(page.width()));
    const auto count = double(values.size());
    // Clamping to 0..count keeps the indices valid when the view reaches past the data. A view
    // from 100.4 to 200.2 uses points 97 to 204, as last is exclusive.
    const auto first = std::size_t(std::clamp(std::floor(xMin) - 3, 0.0, count));
    const auto last = std::size_t(std::clamp(std::ceil(xMax) + 4, 0.0, count));
    QPolygonF pts;
    pts.reserve(qsizetype(last - first));
    for (std::size_t i = first; i < last; ++i) {
        // Keep wild values far off the page but finite, so the path stays drawable.
        double sy = axes.screenY(values[i]);
        // NaN and both infinities go to four page heights below the bottom edge.
        sy = std::isfinite(sy) ? std::clamp(sy, -4 * h, 5 * h) : 5 * h;
        pts.append(QPointF(axes.screenX(double(i)), sy));
    }
    QPainterPath path;
    AppendCardinalSpline(path, decimateColumns(pts));
    // With no points there is no curve to close, and the lines below would start from the origin.
    if (pts.isEmpty()) return path;
    const double left = axes.screenX(10), right = axes.screenX(20000);
    // Shelves fill towards the top edge when boxY is zero or more and towards the bottom when it
    // is negative.
    const double zero = axes.screenY(0), edge = boxY >= 0 ? 0.0 : h;
    switch (kind) {
        case 0:
            path.lineTo(right, zero);
            path.lineTo(left, zero);
            break;
        case 1:
            path.lineTo(right, zero);
            path.lineTo(left, zero);
            // The extra corner lies on the left, so the area between the zero line and the edge is
            // closed on that side; kind 2 does the same on the right, before its zero line.
            path.lineTo(left, edge);
            break;
        case 2:
            path.lineTo(right, edge);
            path.lineTo(right, zero);
            path.lineTo(left, zero);
            break;
        default:
            path.lineTo(right, h);
            path.lineTo(left, h);
            break;
    }
    path.closeSubpath();
    return path;
}

}  // namespace orv
