/*
 * Lays two draggable range ends over a plot and keeps them on the right pixels. The range is held
 * as grid indices, and place() derives the widget positions from it whenever the range, the
 * visibility or the plot's size changes. One event filter serves both the plot, for resizes, and
 * the two grips, for dragging. A drag runs from the filter through dragTo(), which limits the
 * moved end, places the widgets again and then reports through rangeDragged. A range set from code
 * takes the same limits but is not reported.
 */
#include "controls/fit_range_handles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "controls/fft_draw_phase.h"
#include "controls/plot_axes.h"
#include "dsp/response_grid.h"

namespace orv {

namespace {

constexpr int kGripWidth = 9, kGripHeight = 10, kLineWidth = 3;
const QColor kHandleColour(255, 200, 0);

// The dashed line of a range end. Presses go through it to the plot, so a band marker under
// the line can still be taken.
class Line : public QWidget {
  public:
    explicit Line(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(kHandleColour, 1, Qt::DashLine));
        p.drawLine(width() / 2, 0, width() / 2, height());
    }
};

// The grip at the top of the line: what the mouse drags.
class Grip : public QWidget {
  public:
    explicit Grip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::SizeHorCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(kHandleColour);
        const QPoint grip[] = {{0, 0}, {width() - 1, 0}, {width() / 2, height() - 1}};
        p.drawPolygon(grip, 3);
    }
};

}  // namespace

// The plot is the parent of this object and of the four widgets, so Qt's parent ownership deletes
// them and the destructor has nothing to do. Both pairs must exist before setRange() at the end,
// because place() touches all of them.
FitRangeHandles::FitRangeHandles(LMyFFTDrawPhase* plot) : QObject(plot), plot_(plot) {
    for (int end = 0; end < 2; ++end) {
        lines_[std::size_t(end)] = new Line(plot);
        lines_[std::size_t(end)]->hide();
        QWidget* h = handles_[std::size_t(end)] = new Grip(plot);
        h->hide();
        h->installEventFilter(this);
    }
    handles_[0]->setObjectName(QStringLiteral("fitRangeLow"));
    handles_[1]->setObjectName(QStringLiteral("fitRangeHigh"));
    plot->installEventFilter(this);
    setRange(ResponseGrid::indexOfHz(40), ResponseGrid::indexOfHz(16000));
}

FitRangeHandles::~FitRangeHandles() = default;

double FitRangeHandles::minimumGap() {
    // The distance in indices between two frequencies with the ratio 1.5, measured at 1 Hz and
    // then used as a constant along the whole axis.
    return ResponseGrid::indexOfHz(1.5) - ResponseGrid::indexOfHz(1.0);
}

void FitRangeHandles::setRange(double loIndex, double hiIndex) {
    const PlotProperties& props = plot_->Properties();
    const double gap = minimumGap();
    // The low end is settled first and leaves room for the gap, then the high end is fitted above
    // it. With a span of 0 to 100 and a gap of 5, a request of (98, 20) becomes (95, 100).
    // std::clamp needs ordered bounds, so the span must be at least one gap wide.
    const double lo = std::clamp(loIndex, props.XMin, props.XMax - gap);
    range_ = {lo, std::clamp(hiIndex, lo + gap, props.XMax)};
    place();
}

void FitRangeHandles::setShown(bool shown) {
    shown_ = shown;
    place();
}

void FitRangeHandles::place() {
    const QRect area = plot_->CurveArea();
    const PlotAxes axes(plot_->Properties(), area.size());
    for (int end = 0; end < 2; ++end) {
        // The axes are built for the curve area alone, so their x counts from its left edge and
        // has to be shifted into plot coordinates.
        const int x = area.left() + int(std::lround(axes.screenX(range_[std::size_t(end)])));
        QWidget* line = lines_[std::size_t(end)];
        QWidget* grip = handles_[std::size_t(end)];
        // Integer halves centre the odd widths on x: the 3 pixel line starts at x - 1 and the 9
        // pixel grip at x - 4.
        line->setGeometry(x - kLineWidth / 2, area.top(), kLineWidth, area.height());
        grip->setGeometry(x - kGripWidth / 2, area.top(), kGripWidth, kGripHeight);
        // The line comes before the grip, so raising them in this order leaves the grip on top of
        // its own line.
        for (QWidget* w : {line, grip}) {
            w->setVisible(shown_ && !area.isEmpty());
            if (shown_) w->raise();
        }
    }
}

void FitRangeHandles::dragTo(int end, int plotX) {
    const QRect area = plot_->CurveArea();
    const PlotAxes axes(plot_->Properties(), area.size());
    // plotX is in plot coordinates; taking off the left edge undoes the shift made in place().
    const double at = axes.indexAtScreenX(plotX - area.left());
    const double gap = minimumGap();
    const PlotProperties& props = plot_->Properties();
    // The dragged end stops short of the other one; the other end does not move.
    if (end == 0)
        range_[0] = std::clamp(at, props.XMin, range_[1] - gap);
    else
        range_[1] = std::clamp(at, range_[0] + gap, props.XMax);
    place();
    // Called last, so the listener finds the widgets moved and the range limited. It runs for each
    // move event, even when the end is held at its limit.
    if (rangeDragged) rangeDragged(range_[0], range_[1]);
}

bool FitRangeHandles::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_) {
        // The false below lets the plot handle its own events as usual; this filter only listens
        // to them.
        if (event->type() == QEvent::Resize) place();
        return false;
    }
    const int end = watched == handles_[0] ? 0 : watched == handles_[1] ? 1 : -1;
    if (end < 0) return false;
    auto* handle = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            grabbed_ = end;
            return true;
        case QEvent::MouseMove:
            // Moves count only after a left press on this same grip.
            if (grabbed_ != end) return false;
            // The event position is relative to the grip, which itself moves during the drag, so
            // it is mapped to the plot before use.
            dragTo(end,
                   handle->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()).x());
            return true;
        case QEvent::MouseButtonRelease:
            grabbed_ = -1;
            return true;
        default:
            return false;
    }
}

}  // namespace orv
