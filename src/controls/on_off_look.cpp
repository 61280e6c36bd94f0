/*
 * Replaces the painting of checked buttons while leaving unchecked ones to their style. mark()
 * stores the fill colour as a dynamic property on the button and attaches one event filter, which
 * reads that property again at every paint. The same property tells whether a button is marked at
 * all, both for mark() and for shownText().
 */
#include "controls/on_off_look.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace orv::onoff {

namespace {

constexpr const char* kColorKey = "onOffColor";
constexpr int kMargin = 4;  // text to frame, each side

QFont pressedFont(const QAbstractButton* b) {
    QFont f = b->font();
    f.setBold(true);
    return f;
}

// The longest pressed form that fits the button: with the dot, without it, then elided.
QString fittedText(const QAbstractButton* b) {
    const QFontMetrics fm(pressedFont(b));
    // Measured in the bold font that is painted, and never negative even for a button narrower
    // than its two margins.
    const int room = std::max(0, b->width() - 2 * kMargin);
    const QString full = pressedText(b->text());
    if (fm.horizontalAdvance(full) <= room) return full;
    const QString bare = b->text().toUpper();
    if (fm.horizontalAdvance(bare) <= room) return bare;
    return fm.elidedText(bare, Qt::ElideRight, room);
}

// Draws a checked button itself; an unchecked one is left to its style.
class PressedPainter : public QObject {
  public:
    // The button owns the filter, so it goes away with the button and needs no removal.
    explicit PressedPainter(QAbstractButton* b) : QObject(b) { b->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* b = static_cast<QAbstractButton*>(watched);
        if (!b->isChecked()) return false;
        QColor fill = b->property(kColorKey).value<QColor>();
        if (!b->isEnabled()) fill.setAlpha(110);
        QPainter p(b);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(20, 20, 20), 2));
        p.setBrush(fill);
        // The 2 pixel pen reaches one pixel to each side of its path, so the one pixel inset keeps
        // the frame inside the button.
        p.drawRoundedRect(QRectF(b->rect()).adjusted(1, 1, -1, -1), 3, 3);
        p.setFont(pressedFont(b));
        // Dark writing on bright fills (yellow, cyan, green), white on the others.
        const double luminance = 0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue();
        // Yellow (255, 255, 0) gives about 226 and takes black; stopColor() gives about 71 and
        // takes white.
        p.setPen(luminance > 140 ? Qt::black : Qt::white);
        p.drawText(b->rect(), Qt::AlignCenter, fittedText(b));
        return true;
    }
};

}  // namespace

QColor stopColor() {
    return QColor(190, 20, 20);
}

QColor selectColor() {
    return QColor(20, 70, 170);
}

void mark(QAbstractButton* button, const QColor& onColor) {
    if (!button) return;
    // Must be read before the property is set, otherwise every button would look marked already
    // and no painter would be made.
    const bool marked = button->property(kColorKey).isValid();
    button->setProperty(kColorKey, onColor);
    if (!marked) new PressedPainter(button);
    button->update();
}

QString pressedText(const QString& caption) {
    return QStringLiteral("\u25CF ") + caption.trimmed().toUpper();
}

QString shownText(const QAbstractButton* button) {
    if (!button || !button->property(kColorKey).isValid()) return {};
    // Uses the same fitting as the painter, so the result can be the form without the dot or the
    // elided one.
    return button->isChecked() ? fittedText(button) : button->text();
}

}  // namespace orv::onoff
