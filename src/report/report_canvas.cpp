/*
 * Stores the curves and markers of a response plot and paints them onto a page later. The drawing
 * calls only change two maps, keyed by plot number and by slot; paint reads them without changing
 * them, so it can be repeated. It lays down the grid, then the curves, then the markers, and one
 * Mapping serves all three so that they agree on the axes.
 */
#include "report/report_canvas.h"

#include <QPainterPath>
#include <QPen>
#include <cmath>

#include "curve_layout/curve_layout.h"
#include "dsp/response_grid.h"

namespace orv::report {

namespace {

constexpr double kLeftHz = 20.0, kRightHz = 20000.0;

// Converts grid positions and levels to page coordinates inside one rectangle. Across, it is
// linear in the grid index, so a frequency has to go through indexOfHz first. Values outside the
// range land outside the rectangle; nothing is clamped here.
class Mapping {
  public:
    explicit Mapping(const QRectF& r)
        : r_(r), x0_(ResponseGrid::indexOfHz(kLeftHz)), x1_(ResponseGrid::indexOfHz(kRightHz)) {}
    double x(double index) const { return r_.left() + (index - x0_) / (x1_ - x0_) * r_.width(); }
    double xOfHz(double hz) const { return x(ResponseGrid::indexOfHz(hz)); }
    // Page y grows downwards, so kTopDb is the top edge. In a frame 480 high, 0 dB lies 18 / 48 *
    // 480 = 180 below it.
    double y(double db) const {
        return r_.top() + (ReportCanvas::kTopDb - db) /
                              (ReportCanvas::kTopDb - ReportCanvas::kBottomDb) * r_.height();
    }
    double firstIndex() const { return x0_; }
    double lastIndex() const { return x1_; }

  private:
    QRectF r_;
    double x0_, x1_;
};

QString hzLabel(double hz) {
    return hz >= 1000 ? QString::number(hz / 1000) + "k" : QString::number(hz);
}

void paintGrid(QPainter& p, const QRectF& frame, const Mapping& m) {
    const QColor minor(215, 215, 215), major(150, 150, 150);
    const double textHeight = p.fontMetrics().height();
    // The range test drops 10 Hz and everything above 20 kHz. 100 Hz comes up twice, as j = 10 and
    // as j = 1 of the next decade: its line is drawn twice, its label once.
    for (int decade = 10; decade <= 10000; decade *= 10) {
        for (int j = 1; j <= 10; ++j) {
            const double hz = double(decade) * j;
            if (hz < kLeftHz || hz > kRightHz) continue;
            const double x = m.xOfHz(hz);
            p.setPen(QPen(j == 1 || j == 10 ? major : minor, 0));
            p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
            if (j == 1 || j == 2 || j == 5 || hz == kLeftHz || hz == kRightHz) {
                p.setPen(Qt::black);
                p.drawText(QRectF(x - 40, frame.bottom() + 2, 80, textHeight), Qt::AlignHCenter,
                           hzLabel(hz));
            }
        }
    }
    // Runs from -30 to 18 in whole steps of 6, which a double holds exactly, so the test for 0
    // below is reliable.
    for (double db = ReportCanvas::kBottomDb; db <= ReportCanvas::kTopDb; db += 6) {
        const double y = m.y(db);
        p.setPen(QPen(db == 0 ? major : minor, 0));
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(frame.left() - 64, y - textHeight / 2, 60, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("%+.0f dB", db));
    }
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(frame);
}

// Points beyond the frame are clipped by the painter; non-finite ones break the line. The grid
// has several points per printed point, which add bytes to the file and nothing to the line: of
// each half-point column only the first, lowest, highest and last point are kept, in their order.
QPainterPath curvePath(const std::vector<double>& y, const Mapping& m) {
    constexpr double kColumn = 0.5;
    QPainterPath path;
    std::vector<QPointF> run;
    // Adds the collected run of finite points to the path as a separate piece, then empties it.
    // Two gaps in a row call this with nothing collected, hence the early return. A run of one
    // point gives a moveTo and no line.
    auto flush = [&path, &run] {
        if (run.empty()) return;
        path.moveTo(run.front());
        std::size_t start = 0;
        while (start < run.size()) {
            const double column = std::floor(run[start].x() / kColumn);
            std::size_t end = start + 1, lo = start, hi = start;
            for (; end < run.size() && std::floor(run[end].x() / kColumn) == column; ++end) {
                if (run[end].y() < run[lo].y()) lo = end;
                if (run[end].y() > run[hi].y()) hi = end;
            }
            const std::size_t keep[] = {start, std::min(lo, hi), std::max(lo, hi), end - 1};
            // moveTo has already placed the run's first point, and an index that repeats is added
            // once. A column of points 4 to 7 with lo at 6 and hi at 4 gives 4, 4, 6, 7 and adds
            // 4, 6, 7.
            for (int k = 0; k < 4; ++k)
                if ((k > 0 || start > 0) && (k == 0 || keep[k] != keep[k - 1]))
                    path.lineTo(run[keep[k]]);
            start = end;
        }
        run.clear();
    };
    // Rounding outwards takes in the point beyond each edge, so the line reaches the frame. The
    // limits also respect the size of y: an empty curve makes last -1 and the loop does not run.
    const int first = std::max(0, int(std::floor(m.firstIndex())));
    const int last = std::min(int(y.size()) - 1, int(std::ceil(m.lastIndex())));
    for (int i = first; i <= last; ++i) {
        const double v = y[std::size_t(i)];
        if (!std::isfinite(v)) {
            flush();
            continue;
        }
        // Far below the frame the curve only needs to leave it.
        run.emplace_back(m.x(i), m.y(std::max(v, ReportCanvas::kBottomDb - 12)));
    }
    flush();
    return path;
}

}  // namespace

QColor ReportCanvas::paperColour(Rgb c) {
    const QColor q(c.r, c.g, c.b);
    return q.lightness() > 150 ? q.darker(170) : q;
}

void ReportCanvas::FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int style) {
    CurveData& c = curves_[plotNumber];
    // Colour and style are taken only while the curve has no points. Later calls with the same
    // number replace the values alone, until RemovePlot forgets the entry.
    if (c.y.empty()) {
        c.colour = colour;
        c.style = style;
    }
    c.y.assign(y, y + std::max(count, 0));
}

bool ReportCanvas::RemovePlot(int plotNumber) {
    return curves_.erase(plotNumber) > 0;
}

void ReportCanvas::DrawBlock(double y, double x, Rgb colour, int slot, bool hidden, int kind) {
    // Hiding erases the entry, so paint needs no hidden flag.
    if (hidden) {
        markers_.erase(slot);
        return;
    }
    markers_[slot] = Marker{y, x, colour, slot, kind};
}

void ReportCanvas::paint(QPainter& p, const QRectF& frame) const {
    const Mapping m(frame);
    p.save();
    paintGrid(p, frame, m);
    // Set after the grid, because the axis labels lie outside the frame and would be cut off.
    p.setClipRect(frame);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [number, c] : curves_) {
        QPen pen(ReportCanvas::paperColour(c.colour), number == curve_layout::kSumSlot ? 2.0 : 1.2);
        if (c.style == 1) pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawPath(curvePath(c.y, m));
    }
    QFont small = p.font();
    // Needs a painter font sized in points; for one sized in pixels, pointSizeF returns -1.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    p.setFont(small);
    for (const auto& [slot, mk] : markers_) {
        // Only the level is clamped: a marker at +25 dB sits on the top edge, at 18. One whose
        // frequency is off the page fails the next test and is left out.
        const QPointF at(m.x(mk.x), m.y(std::clamp(mk.y, kBottomDb, kTopDb)));
        if (!frame.contains(at)) continue;
        const QColor colour = ReportCanvas::paperColour(mk.colour);
        p.setPen(QPen(colour, 1.0));
        const QRectF box(at.x() - 5, at.y() - 5, 10, 10);
        const QString label = QString::fromStdString(curve_layout::markerLabel(slot, mk.kind));
        if (curve_layout::isCrossoverMarker(mk.kind)) {
            p.drawText(QRectF(at.x() - 20, at.y() - 14, 40, 12), Qt::AlignCenter, label);
            p.drawEllipse(at, 2, 2);
        } else {
            // The white fill keeps curves from running through the label.
            p.setBrush(Qt::white);
            if (mk.kind == curve_layout::kSquareMarker)
                p.drawRect(box);
            else
                p.drawEllipse(box);
            p.drawText(box, Qt::AlignCenter, label);
            // Without this reset, the dot of a crossover marker painted next would be filled
            // white.
            p.setBrush(Qt::NoBrush);
        }
    }
    p.restore();
}

}  // namespace orv::report
