#include "controls/progress_bar.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace orv {

namespace {
constexpr int kMaxZoneSegments = 1000;  // a bound on what a setter can ask for
}

LProgressBar::LProgressBar(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // lowered inner and outer bevel
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    resize(14, 132);
    recolour();
}

int LProgressBar::litCount() const {
    const int n = segmentCount();
    if (n == 0) return 0;
    const double perSegment = double(max_) / n;
    int c = perSegment > 0 ? int(std::min(double(n), position_ / perSegment)) : 0;
    if (position_ >= max_ && c < n) ++c;
    return std::clamp(c, 0, n);
}

void LProgressBar::SetPosition(int value) {
    if (value == position_) return;
    // With Max below Min the upper bound wins, as the meter cannot show more than Max.
    position_ = std::min(std::max(value, min_), max_);
    const int n = segmentCount();
    const int lit = litCount();
    for (int k = 0; k < n; ++k) {
        const Zone zone = segmentZone(k);
        const QColor& current = segments_[k];
        // A segment showing neither colour of its zone has been coloured on purpose; keep it.
        if (current != lit_[zone] && current != unlit_[zone]) continue;
        setSegmentColor(k, k >= n - lit ? lit_[zone] : unlit_[zone]);
    }
}

QColor LProgressBar::segmentColor(int k) const {
    return (k >= 0 && k < segmentCount()) ? segments_[k] : QColor();
}

LProgressBar::Zone LProgressBar::segmentZone(int k) const {
    if (k < counts_[kTop]) return kTop;
    if (k < counts_[kTop] + counts_[kMiddle]) return kMiddle;
    return kBottom;
}

QRect LProgressBar::segmentRect(int k) const {
    const int n = segmentCount();
    if (k < 0 || k >= n) return {};
    const int h = height();
    const int top = int(qint64(h) * k / n) - 1;
    return QRect(0, top, width(), h / n + 2);
}

void LProgressBar::setSegmentColor(int k, const QColor& color) {
    if (segments_[k] == color) return;
    segments_[k] = color;
    update(segmentRect(k));
}

void LProgressBar::setZoneCount(Zone zone, int count) {
    counts_[zone] = std::clamp(count, 0, kMaxZoneSegments);
    recolour();
}

// Re-creates the segment list for the zone counts and colours every segment from the position.
void LProgressBar::recolour() {
    const int n = counts_[kTop] + counts_[kMiddle] + counts_[kBottom];
    segments_.assign(std::size_t(n), QColor());
    const int lit = litCount();
    for (int k = 0; k < n; ++k)
        segments_[k] = k >= n - lit ? lit_[segmentZone(k)] : unlit_[segmentZone(k)];
    update();
}

void LProgressBar::setUnlitColor(Zone zone, const QColor& color) {
    unlit_[zone] = color;
    for (int k = 0; k < segmentCount(); ++k)
        if (segmentZone(k) == zone) setSegmentColor(k, color);
}

void LProgressBar::setLitColor(Zone zone, const QColor& color) {
    const QColor old = lit_[zone];
    lit_[zone] = color;
    for (int k = 0; k < segmentCount(); ++k)
        if (segmentZone(k) == zone && segments_[k] == old) setSegmentColor(k, color);
}

void LProgressBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int k = 0; k < segmentCount(); ++k) {
        const QRect r = segmentRect(k);
        if (!r.intersects(event->rect())) continue;
        painter.setBrush(segments_[k]);
        painter.drawRect(r.adjusted(0, 0, -1, -1));  // the outline separates the segments
    }
}

}  // namespace orv
