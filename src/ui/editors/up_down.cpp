/*
 * Keeps a position within min..max and moves it through step(), which both arrows and stepBy use.
 * Only step() calls the handler, after storing the new position; setPosition stays silent, so a
 * refresh from the model raises no edit.
 */
#include "ui/editors/up_down.h"

#include <QToolButton>
#include <algorithm>

namespace orv {

LUpDown::LUpDown(QWidget* parent, const QString& name, int min, int max, int position)
    : QWidget(parent),
      min_(min),
      max_(max),
      position_(std::clamp(position, min, max)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
    setObjectName(name);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);  // held down, it keeps stepping
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void LUpDown::setPosition(int p) {
    position_ = std::clamp(p, min_, max_);
}

void LUpDown::stepBy(int clicks) {
    const int next = std::clamp(position_ + clicks, min_, max_);
    // step() refuses a move past the end, so the distance is clamped first: at 9 of 10, three
    // clicks up become one step of 1 and one handler call.
    if (next != position_) step(next - position_);
}

void LUpDown::step(int delta) {
    const int next = position_ + delta;
    if (next < min_ || next > max_) return;
    position_ = next;
    if (changing_) changing_(next);
}

void LUpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace orv
