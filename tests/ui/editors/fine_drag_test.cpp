// The fine mode of the pages' sliders: with Shift held a drag moves one step per pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWidget>

#include "ui/editors/page_widgets.h"

namespace orv {
namespace {

void send(QSlider* s, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, at, s->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(s, &e);
}

QPoint handleCentre(QSlider* s) {
    QStyleOptionSlider o;
    o.initFrom(s);
    o.orientation = s->orientation();
    o.minimum = s->minimum();
    o.maximum = s->maximum();
    o.sliderPosition = s->sliderPosition();
    o.sliderValue = s->value();
    return s->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, s).center();
}

// A crossover-like slider: 300 steps on 150 pixels, two steps per pixel without Shift.
TEST(FineDrag, ShiftMovesOneStepPerPixelFromWhereItWasHeld) {
    struct Case {
        Qt::Orientation orientation;
        QPoint travel;  // after the first move with Shift
        int steps;
    };
    const Case cases[] = {
        {Qt::Horizontal, {7, 3}, 7},
        {Qt::Horizontal, {-4, 0}, -4},
        {Qt::Vertical, {2, -9}, 9},  // up is more
    };
    for (const Case& c : cases) {
        QWidget parent;
        QSlider* s = makeSlider(&parent, "isTest", 0, 300, 150, 0, 0, 150);
        s->setOrientation(c.orientation);
        if (c.orientation == Qt::Vertical) s->resize(22, 150);
        parent.show();
        const QPoint start = handleCentre(s);
        send(s, QEvent::MouseButtonPress, start, Qt::NoModifier);
        send(s, QEvent::MouseMove, start + QPoint(1, -1), Qt::ShiftModifier);
        const int held = s->value();
        send(s, QEvent::MouseMove, start + QPoint(1, -1) + c.travel, Qt::ShiftModifier);
        EXPECT_EQ(s->value(), held + c.steps);
        send(s, QEvent::MouseButtonRelease, start + QPoint(1, -1) + c.travel, Qt::ShiftModifier);
        EXPECT_EQ(s->value(), held + c.steps);
    }
}

// The wheel: one single step per notch, whatever the platform's lines per notch; with Shift one
// position (Qt's own slider jumps a page); parts of a notch add up.
TEST(FineDrag, TheWheelMovesOneStepPerNotch) {
    struct Case {
        int singleStep;
        std::vector<int> deltas;  // angle deltas, 120 a notch
        Qt::KeyboardModifiers mods;
        int moved;
    };
    const Case cases[] = {
        {1, {120}, Qt::NoModifier, 1},        {1, {-240}, Qt::NoModifier, -2},
        {5, {120}, Qt::NoModifier, 5},        {5, {120}, Qt::ShiftModifier, 1},
        {1, {60, 30, 30}, Qt::NoModifier, 1}, {1, {60}, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        QWidget parent;
        QSlider* s = makeSlider(&parent, "isTest", 0, 300, 150, 0, 0, 150);
        s->setSingleStep(c.singleStep);
        s->setPageStep(50);
        parent.show();
        for (int d : c.deltas) {
            QWheelEvent e(QPointF(5, 5), s->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, d),
                          Qt::NoButton, c.mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(s, &e);
        }
        EXPECT_EQ(s->value(), 150 + c.moved) << c.singleStep << " " << c.deltas.size();
    }
}

}  // namespace
}  // namespace orv
