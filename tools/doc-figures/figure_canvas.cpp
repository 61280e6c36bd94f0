/*
 * Draws shared shapes and text onto one white image through a single QPainter. Font, pen and brush
 * are state common to the helpers, so each sets what it needs, and those that fill shapes reset
 * the brush to none. title() returns a y position and paragraph() a height, from which a caller
 * places the next item. finish() comes last, since it ends the painter before cropping the image.
 */
#include "figure_canvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace orv::fig {

namespace {
constexpr int kMargin = 14;
}

FigureCanvas::FigureCanvas(Lang lang, int maxHeight)
    : lang_(lang), image_(kWidth, maxHeight, QImage::Format_RGB32) {
    // A new QImage holds uninitialised pixels, so the fill has to come before anything is drawn.
    image_.fill(Qt::white);
    // The painter draws into image_, which is declared before it; members are destroyed in reverse
    // order, so the painter goes first.
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
}

FigureCanvas::~FigureCanvas() = default;

QFont FigureCanvas::sans(int px, bool bold) const {
    QFont f;
    // The Latin face first; Chinese glyphs come from the CJK face through font fallback.
    f.setFamilies(lang_ == Lang::En ? QStringList{"DejaVu Sans", "Noto Sans CJK SC", "Sans Serif"}
                                    : QStringList{"Noto Sans CJK SC", "DejaVu Sans", "Sans Serif"});
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QFont FigureCanvas::mono(int px, bool bold) const {
    QFont f;
    f.setFamilies({"DejaVu Sans Mono", "Noto Sans Mono CJK SC", "Monospace"});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

int FigureCanvas::title(const QString& text) {
    QPainter& p = *painter_;
    p.setFont(sans(17, true));
    p.setPen(colour::kAccent);
    const QRect box(kMargin, 10, kWidth - 2 * kMargin, 26);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(QPen(colour::kAccent, 1.5));
    p.drawLine(QPointF(kMargin, 40.5), QPointF(kWidth - kMargin, 40.5));
    return 52;
}

int FigureCanvas::paragraph(const QRect& box, const QString& text, const QFont& font,
                            const QColor& ink, int flags) {
    QPainter& p = *painter_;
    p.setFont(font);
    p.setPen(ink);
    // Measured with the same font and wrap flags as the drawing below, or the returned height
    // would not match the text. The box is then deepened by that height, so text longer than the
    // box still has room. Flags should keep the text at the top, because the drawing box is taller
    // than the measured one.
    const QRect used = QFontMetrics(font).boundingRect(box, flags | Qt::TextWordWrap, text);
    p.drawText(box.adjusted(0, 0, 0, used.height()), flags | Qt::TextWordWrap, text);
    return used.height();
}

void FigureCanvas::label(const QRect& box, const QString& text, const QFont& font,
                         const QColor& ink, int flags) {
    painter_->setFont(font);
    painter_->setPen(ink);
    painter_->drawText(box, flags, text);
}

void FigureCanvas::cell(const QRect& box, const QString& text, const QColor& fill, bool strike) {
    QPainter& p = *painter_;
    p.setPen(QPen(colour::kInk, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1 px frame on whole pixels and inside the box, so cells set
    // edge to edge do not draw over each other.
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(mono(14, true));
    p.setPen(strike ? colour::kMuted : colour::kInk);
    p.drawText(box, Qt::AlignCenter, text);
    if (strike) {
        p.setPen(QPen(colour::kMuted, 1.5));
        p.drawLine(box.topLeft() + QPoint(5, box.height() - 6), box.topRight() + QPoint(-5, 6));
    }
    p.setBrush(Qt::NoBrush);
}

void FigureCanvas::arrow(QPointF from, QPointF to, const QColor& ink, bool dashed) {
    QPainter& p = *painter_;
    QPen pen(ink, 1.6);
    if (dashed) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    // Also keeps the division below away from a zero length.
    if (len < 1.0) return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const double head = 9.0;
    // The shaft stops 7.2 px short of the tip, hidden under the 9 px head. For a 22 px arrow to
    // the right it ends at 14.8, while the head covers 13 to 22.
    p.drawLine(from, to - u * head * 0.8);
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(to - u * head + n * head * 0.45);
    tip.lineTo(to - u * head - n * head * 0.45);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(tip);
    p.setBrush(Qt::NoBrush);
}

void FigureCanvas::brace(int x0, int x1, int y, bool below, const QString& caption) {
    QPainter& p = *painter_;
    // The sign turns the whole bracket over: below, the bar is at y + 6 and the stem ends at y +
    // 12; above, they are at y - 6 and y - 12.
    const int tick = below ? 6 : -6;
    p.setPen(QPen(colour::kMuted, 1.2));
    p.drawLine(QPointF(x0 + 0.5, y), QPointF(x0 + 0.5, y + tick));
    p.drawLine(QPointF(x0 + 0.5, y + tick), QPointF(x1 - 0.5, y + tick));
    p.drawLine(QPointF(x1 - 0.5, y + tick), QPointF(x1 - 0.5, y));
    const int mid = (x0 + x1) / 2;
    p.drawLine(QPointF(mid, y + tick), QPointF(mid, y + 2 * tick));
    // Captions are often wider than the run they describe; centre them under it, inside the page.
    const int w = 440, left = std::clamp(mid - w / 2, 4, kWidth - w - 4);
    // left is held between 4 and 156, so near a page edge the caption is no longer centred on the
    // stem. Above the run, the extra 18 lifts the box by its own height, clear of the stem.
    const QRect box(left, below ? y + 2 * tick : y + 2 * tick - 18, w, 18);
    label(box, caption, sans(12), colour::kMuted);
}

void FigureCanvas::roundedBox(const QRect& box, const QColor& fill, const QColor& border) {
    QPainter& p = *painter_;
    p.setPen(QPen(border, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setBrush(Qt::NoBrush);
}

QImage FigureCanvas::finish(int usedHeight) {
    painter_->end();
    // Capped at the image height, as copy() would fill rows beyond it with zero pixels, which are
    // black here.
    const int h = std::min(image_.height(), usedHeight + kMargin);
    return image_.copy(0, 0, kWidth, h);
}

QString hex(std::uint8_t b) {
    return QString::asprintf("%02X", unsigned(b));
}

QString hexRun(const std::vector<std::uint8_t>& bytes) {
    QStringList parts;
    for (std::uint8_t b : bytes) parts << hex(b);
    return parts.join(' ');
}

}  // namespace orv::fig
