/*
 * Tests a vertical bar of coloured segments that shows a value as a lit count. Segments are
 * numbered from the top, through a top, a middle and a bottom zone, while lighting starts at the
 * other end. The tests set zone counts and Max first, then a position, and compare stored value,
 * lit count and segment colours. Two of them go further and watch paint events or read pixels from
 * a grabbed image.
 */
#include "controls/progress_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>

#include "../support/window_wait.h"

using orv::LProgressBar;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
};

std::unique_ptr<LProgressBar> meter(int top, int middle, int bottom, int max) {
    auto bar = std::make_unique<LProgressBar>();
    bar->SetFirstNum(top);
    bar->SetSecondNum(middle);
    bar->SetThirdNum(bottom);
    bar->SetMax(max);
    return bar;
}

// Every segment shows the colour the lit count asks for: lit from the bottom up.
void expectLit(const LProgressBar& bar, int lit) {
    // Index 0 is the top segment, so the lit ones are the last indexes: with 9 segments and 4 lit,
    // those are 5 to 8.
    const int n = bar.segmentCount();
    for (int k = 0; k < n; ++k) {
        const auto zone = bar.segmentZone(k);
        EXPECT_EQ(bar.segmentColor(k), k >= n - lit ? bar.litColor(zone) : bar.unlitColor(zone))
            << "segment " << k;
    }
}

}  // namespace

TEST(ProgressBar, Defaults) {
    LProgressBar bar;
    EXPECT_EQ(bar.size(), QSize(14, 132));
    EXPECT_EQ(bar.segmentCount(), 5);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.unlitColor(LProgressBar::kTop), QColor(128, 0, 0));
    EXPECT_EQ(bar.litColor(LProgressBar::kBottom), QColor(0, 255, 0));
    expectLit(bar, 0);
}

TEST(ProgressBar, SetPositionLightsFromTheBottom) {
    struct Case {
        int top, middle, bottom, max, value;
        int stored, lit;
    };
    // The value is clamped to 0..Max before it is stored. The lit count is value / (Max /
    // segments), rounded down: 99 / (100 / 5) = 4.95 lights 4. The step must keep its fraction:
    // with Max 7 and 5 segments a whole-number step of 1 would light 3 and not 2.
    const Case cases[] = {
        {1, 2, 6, 9, 12, 9, 9},  // an input meter beyond its Max: all nine, stores 9
        {1, 2, 6, 9, 4, 4, 4},     {1, 3, 4, 8, 8, 8, 8},     {1, 3, 4, 8, 1, 1, 1},
        {0, 1, 0, 1, 1, 1, 1},  // limiter lamp on
        {1, 1, 3, 100, 50, 50, 2}, {1, 1, 3, 100, 99, 99, 4}, {1, 1, 3, 100, 100, 100, 5},
        {1, 1, 3, 100, -7, 0, 0},  {1, 1, 3, 7, 3, 3, 2},  // 3 / (7 / 5) = 2.14
        {0, 0, 0, 9, 5, 5, 0},                             // no segments at all
    };
    for (const Case& c : cases) {
        auto bar = meter(c.top, c.middle, c.bottom, c.max);
        bar->SetPosition(c.value);
        EXPECT_EQ(bar->Position(), c.stored) << c.value << "/" << c.max;
        EXPECT_EQ(bar->litCount(), c.lit) << c.value << "/" << c.max;
        expectLit(*bar, c.lit);
    }
}

TEST(ProgressBar, MaxAndMinApplyAtTheNextChange) {
    auto bar = meter(1, 2, 6, 9);
    bar->SetPosition(9);
    bar->SetMax(18);
    expectLit(*bar, 9);   // only stored
    bar->SetPosition(9);  // unchanged value: nothing happens
    expectLit(*bar, 9);
    // 10 lies above the old Max of 9, so storing it needs the new one: 10 / (18 / 9) = 5 lit.
    bar->SetPosition(10);
    expectLit(*bar, 5);
    bar->SetMax(0);  // a zero range must not divide by zero
    // The clamp to the new Max turns 3 into 0.
    bar->SetPosition(3);
    EXPECT_EQ(bar->Position(), 0);
}

TEST(ProgressBar, UnchangedValueDoesNotRepaint) {
    auto bar = meter(1, 2, 6, 9);
    bar->show();
    // A window that is not exposed gets no paint events, and the zero count below would then prove
    // nothing.
    ASSERT_TRUE(orv::test::waitExposed(bar.get()));
    bar->SetPosition(5);
    // Flushes the repaint still due from the first change, before counting starts.
    QApplication::processEvents();
    PaintCounter counter;
    bar->installEventFilter(&counter);

    bar->SetPosition(5);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    bar->SetPosition(12);
    bar->SetPosition(13);  // clamped to 9 again: no segment changes colour
    QApplication::processEvents();
    // Qt may merge several updates into one paint, so the test asks only for more than zero here
    // and then for no further ones.
    const int afterChange = counter.paints;
    EXPECT_GT(afterChange, 0);
    bar->SetPosition(14);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, afterChange);
}

// The picture: each segment's middle shows its colour, in the fixed geometry.
TEST(ProgressBar, PaintsSegmentsInTheirZones) {
    auto bar = meter(1, 2, 6, 9);
    bar->resize(14, 132);
    bar->SetPosition(12);
    const QImage image = bar->grab().toImage();
    for (int k = 0; k < bar->segmentCount(); ++k) {
        // With whole-number division segment 1 starts at 132 / 9 - 1 = 13, while segment 0 covers
        // rows -1 to 14, so neighbours overlap by two rows. Sampling the middle avoids the
        // overlap, and the top is cut at 0 because row -1 is outside the image.
        const QRect r = bar->segmentRect(k);
        EXPECT_EQ(r.top(), 132 * k / 9 - 1);
        EXPECT_EQ(r.height(), 132 / 9 + 2);
        EXPECT_EQ(r.width(), 14);
        EXPECT_EQ(image.pixelColor(r.center().x(), (std::max(r.top(), 0) + r.bottom()) / 2),
                  bar->segmentColor(k))
            << "segment " << k;
    }
    EXPECT_EQ(bar->segmentColor(0), QColor(255, 0, 0));
    EXPECT_EQ(bar->segmentColor(2), QColor(255, 255, 0));
    EXPECT_EQ(bar->segmentColor(8), QColor(0, 255, 0));
}

TEST(ProgressBar, ZoneColourSetters) {
    // One segment, in the middle zone: SetSecondColor gives its unlit colour and SetLSecondColor
    // its lit one.
    auto bar = meter(0, 1, 0, 1);
    bar->SetSecondColor(QColor(155, 78, 0));  // the limiter lamp's colours
    bar->SetLSecondColor(QColor(255, 163, 70));
    EXPECT_EQ(bar->segmentColor(0), QColor(155, 78, 0));
    bar->SetPosition(1);
    EXPECT_EQ(bar->segmentColor(0), QColor(255, 163, 70));

    auto input = meter(1, 2, 6, 9);
    input->SetPosition(7);  // segments 2..8 lit: the middle zone has one lit, one unlit
    // The colour setters act at once, without a new position.
    input->SetLSecondColor(Qt::white);
    EXPECT_EQ(input->segmentColor(1), input->unlitColor(LProgressBar::kMiddle));
    EXPECT_EQ(input->segmentColor(2), QColor(Qt::white));
    input->SetThirdColor(Qt::blue);  // every bottom segment, lit or not
    for (int k = 3; k < 9; ++k) EXPECT_EQ(input->segmentColor(k), QColor(Qt::blue));
}

TEST(ProgressBar, ZoneCountsRebuildTheSegments) {
    LProgressBar bar;
    bar.SetPosition(100);
    // The default zones of 1, 1 and 3 become 1, 3 and 3. The position is still at Max, so the
    // rebuilt segments must all be lit.
    bar.SetSecondNum(3);
    EXPECT_EQ(bar.segmentCount(), 7);
    EXPECT_EQ(bar.segmentZone(3), LProgressBar::kMiddle);
    EXPECT_EQ(bar.segmentZone(4), LProgressBar::kBottom);
    expectLit(bar, 7);
    bar.SetFirstNum(-3);  // a negative count is no segments
    EXPECT_EQ(bar.segmentCount(), 6);
    EXPECT_FALSE(bar.segmentColor(6).isValid());
}
