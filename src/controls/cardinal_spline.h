#pragma once
// A smooth curve through given points: cardinal spline with tension 0.5 (Catmull-Rom), as
// cubic Bezier segments of a QPainterPath.

#include <QPainterPath>
#include <QPolygonF>

namespace orv {

// Starts a new subpath at the first point and runs through every following one.
void AppendCardinalSpline(QPainterPath& path, const QPolygonF& points);

}  // namespace orv
