#include "controls/cardinal_spline.h"

namespace orv {

namespace {
constexpr double kChordPixels = 2.0;
}

void AppendCardinalSpline(QPainterPath& path, const QPolygonF& pts) {
    const qsizetype n = pts.size();
    if (n == 0) return;
    path.moveTo(pts[0]);
    // The tangent at a point is half the chord of its neighbours; a Bezier control point lies a
    // third of the tangent away. The end points use themselves as their missing neighbour.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF& p0 = pts[i > 0 ? i - 1 : 0];
        const QPointF& p1 = pts[i];
        const QPointF& p2 = pts[i + 1];
        const QPointF& p3 = pts[i + 2 < n ? i + 2 : n - 1];
        // Across a pixel or two a curve and its chord cover the same pixels, and a flattened
        // cubic costs many times a line: dense runs (a curve has up to four points a column)
        // are drawn as chords.
        const QPointF d = p2 - p1;
        if (d.x() * d.x() + d.y() * d.y() <= kChordPixels * kChordPixels) {
            path.lineTo(p2);
            continue;
        }
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
}

}  // namespace orv
