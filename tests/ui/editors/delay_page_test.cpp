// The Delay page bound to a local model: sliders, typed entry, the unit switch, linked outputs,
// marker drag and placement.
#include "ui/editors/delay_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include "bound_page_fixture.h"
#include "model/scales.h"

namespace orv {
namespace {

using DelayFixture = test::BoundPage<DelayPage>;

// Works the Delay page through its text boxes, sliders, unit buttons and markers, and compares the
// edits it sends with the model and with what the page then shows. The fixture closes the loop: an
// edit is recorded, applied to the model and shown again for the channels it touched. Delays are
// counted in samples, 48 to a millisecond and 32640 at most. Outputs count from 0 on the page but
// sit at channels 2 to 7 in the model, so page index 1 goes with channel 3.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Sends the event straight to the widget with the held buttons given by the caller, so a drag can
// go on to points far outside the line.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The hot spot of an output's marker, in its line's coordinates.
QPoint hotSpot(const DelayPage& p, int out) {
    // The marker's left is in page coordinates and 40 at no delay, which puts the hot spot at x 15
    // of the line, the origin of the drag sums below.
    return {p.marker(out)->x() - 25, p.line(out)->height() / 2};
}

TEST(DelayPage, TypedDelaysEditOnlyWhenThePositionChanges) {
    // A typed value becomes whole samples, rounded down: 1.5 ms is 72, and 1 m gives 139, which
    // reads back as 0.995 m. 2000 ms is held at 32640. Text that is no valid delay, and a value
    // that gives the same position, send nothing and put the old text back.
    const struct {
        int unit;
        int before;  // the output's delay before typing
        const char* typed;
        int after;
        const char* shown;
        bool edits;
    } cases[] = {
        {0, 0, "1.5ms", 72, "1.500 ms", true},     {1, 0, "1", 139, "0.995 m", true},
        {0, 0, "2000", 32640, "680.000 ms", true}, {2, 0, "1ft", 42, "0.986 ft", true},
        {0, 72, "1.5", 72, "1.500 ms", false},     {0, 48, "-5", 48, "1.000 ms", false},
        {0, 48, "abc", 48, "1.000 ms", false},     {0, 48, "", 48, "1.000 ms", false},
        {0, 48, "1.2.3", 48, "1.000 ms", false},
    };
    for (const auto& c : cases) {
        DelayFixture f;
        f.model.setDelayUnit(std::uint16_t(c.unit));
        f.model.setDelay(3, std::uint16_t(c.before));
        // Writing to the model does not touch the page by itself; the refresh brings unit and
        // delay onto it before the typing.
        f.refresh();
        typeInto(f.page.textBox(1), QString::fromLatin1(c.typed));
        const QString what = QStringLiteral("\"%1\" in unit %2").arg(c.typed).arg(c.unit);
        EXPECT_EQ(f.model.delay(3), c.after) << qPrintable(what);
        EXPECT_EQ(f.page.slider(1)->value(), c.after) << qPrintable(what);
        EXPECT_EQ(f.page.textBox(1)->text(), c.shown) << qPrintable(what);
        EXPECT_EQ(f.page.timeLabel(1)->text(), c.shown) << qPrintable(what);
        if (c.edits)
            EXPECT_EQ(f.edits, std::vector{ParamEdit::delay(3, std::uint16_t(c.after))})
                << qPrintable(what);
        else
            EXPECT_TRUE(f.edits.empty()) << qPrintable(what);
    }
}

TEST(DelayPage, AUnitSwitchIsOneEditAndRewritesEverySixTexts) {
    DelayFixture f;
    // Gives the outputs 1 to 6 ms, so a text written to the wrong row would show.
    for (int out = 0; out < 6; ++out) f.model.setDelay(out + 2, std::uint16_t(48 * (out + 1)));
    f.refresh();
    auto* feet = f.area.findChild<QAbstractButton*>(QStringLiteral("rzbUnit2"));
    ASSERT_NE(feet, nullptr);
    QTest::mouseClick(feet, Qt::LeftButton);
    EXPECT_EQ(f.edits, std::vector{ParamEdit::delayUnit(2)});
    EXPECT_EQ(f.model.live.delayUnit(), 2);
    EXPECT_TRUE(feet->isChecked());
    EXPECT_EQ(f.page.shownUnit(), 2);
    for (int out = 0; out < 6; ++out) {
        const QString want = QString::fromStdString(scales::delayText(48 * (out + 1), 2));
        EXPECT_TRUE(want.endsWith(QStringLiteral(" ft")));
        EXPECT_EQ(f.page.textBox(out)->text(), want) << out;
        EXPECT_EQ(f.page.timeLabel(out)->text(), want) << out;
    }
    // A fixed number beside the computed ones: 1 ms is 1.127 ft, so the test does not rest on
    // delayText alone.
    EXPECT_EQ(f.page.textBox(0)->text(), "1.127 ft");
}

TEST(DelayPage, TheModelsUnitAndDelaysAreShownWithoutEdits) {
    DelayFixture f;
    f.model.setDelayUnit(7);  // outside the three units: the last one is shown
    f.model.setDelay(7, 32640);
    f.refresh();
    EXPECT_TRUE(f.edits.empty());
    EXPECT_TRUE(f.area.findChild<QAbstractButton*>(QStringLiteral("rzbUnit2"))->isChecked());
    EXPECT_EQ(f.page.slider(5)->value(), 32640);
    // 32640 samples are 680 ms, here in feet because unit 7 is shown as unit 2.
    EXPECT_EQ(f.page.textBox(5)->text(), "766.329 ft");
}

TEST(DelayPage, LinkedOutputsFollowASliderWithOneEdit) {
    DelayFixture f;
    f.model.setLinkMask(2, 0b11);  // Out1 leads Out1 and Out2
    // Out2 leads nobody itself; it follows only through the mask of Out1.
    f.model.setLinkMask(3, 0);
    f.refresh();
    f.page.slider(0)->setValue(480);
    // The page sends one edit for the output that was moved. Out2 changes when the model applies
    // that edit and reports both channels as touched, so the fixture shows them both again.
    EXPECT_EQ(f.edits, std::vector{ParamEdit::delay(2, 480)});
    EXPECT_EQ(f.model.delay(3), 480);
    EXPECT_EQ(f.page.slider(1)->value(), 480);
    EXPECT_EQ(f.page.textBox(1)->text(), "10.000 ms");
    EXPECT_EQ(f.page.marker(1)->x(), f.page.marker(0)->x());
    EXPECT_EQ(f.page.line(1)->text(), f.page.line(0)->text());
    EXPECT_EQ(f.model.delay(4), 0);
    EXPECT_EQ(f.page.slider(2)->value(), 0);
}

TEST(DelayPage, MarkersSitOnTheirLinesForTheDelayAndFollowTheWindowSize) {
    DelayFixture f;
    f.model.setDelay(4, 16320);
    f.refresh();
    QLabel* line = f.page.line(2);
    QLabel* marker = f.page.marker(2);
    EXPECT_EQ(line->x(), 45);
    EXPECT_EQ(line->width(), 1005);
    EXPECT_EQ(marker->size(), QSize(30, 30));
    // The marker travels 915 pixels from x 40. Half the longest delay gives 457 after rounding
    // down, so the left is 497, and the line before it is 457 / 6 = 76 dashes.
    const int left = (1005 - 90) * 16320 / 32640 + 40;
    EXPECT_EQ(marker->x(), left);
    EXPECT_EQ(f.page.timeLabel(2)->pos(), QPoint(left + 30, marker->y() + 30 / 4));
    EXPECT_EQ(line->text(), QString((left - 40) / 6, QLatin1Char('-')));
    EXPECT_EQ(f.page.marker(0)->x(), 40);
    EXPECT_TRUE(f.page.line(0)->text().isEmpty());

    PageGeometry wide;
    wide.width = 1318;
    wide.height = 840;
    f.page.applyGeometry(wide);
    EXPECT_EQ(line->width(), 1205);
    // The same delay on the wider line: 1115 / 2 = 557, plus 40 gives 597. A new size has to move
    // the marker without sending an edit.
    EXPECT_EQ(marker->x(), (1205 - 90) * 16320 / 32640 + 40);
    EXPECT_EQ(marker->y(), line->y());
    // Five rows of 38 pixels plus 100 shared out between them make 290, or 58 from one line to the
    // next.
    EXPECT_EQ(f.page.line(5)->y() - f.page.line(0)->y(), 5 * 38 + 5 * 120 / 6);
    EXPECT_TRUE(f.edits.empty());
}

TEST(DelayPage, AMarkerIsDraggedFromItsHotSpotOnly) {
    DelayFixture f;
    QLabel* line = f.page.line(2);
    // Away from the hot spot a press starts nothing.
    const QPoint far = hotSpot(f.page, 2) + QPoint(16, 0);
    // 16 pixels to the side is one too far: the corner at 15 and -15 still grabs the marker
    // further down.
    mouse(line, QEvent::MouseButtonPress, far, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(f.page.dragging());
    // The button is held during this move, so only the missed press keeps the delay unchanged.
    mouse(line, QEvent::MouseMove, QPoint(500, 15), Qt::NoButton, Qt::LeftButton);
    mouse(line, QEvent::MouseButtonRelease, QPoint(500, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(f.edits.empty());

    const QPoint grab = hotSpot(f.page, 2) + QPoint(15, -15);
    mouse(line, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.page.dragging());
    mouse(line, QEvent::MouseMove, QPoint(500, 15), Qt::NoButton, Qt::LeftButton);
    // Taken back from the pointer: 485 of 915 pixels give 17300 samples, rounded down.
    const int samples = (500 - 15) * 32640 / (1005 - 90);
    EXPECT_EQ(f.model.delay(4), samples);
    EXPECT_EQ(f.page.slider(2)->value(), samples);
    EXPECT_EQ(line->text(), QString((500 - 15) / 6, QLatin1Char('-')));
    // Rounding down twice may leave the hot spot a pixel behind the pointer, here 499 for 500, so
    // it is compared with the place computed from the samples.
    EXPECT_EQ(hotSpot(f.page, 2).x(), DelayPage::markerLeftFor(1005, samples) - 25);
    // Past the right end the marker stops at the longest delay, before the left end at zero.
    mouse(line, QEvent::MouseMove, QPoint(2000, 15), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.model.delay(4), 32640);
    mouse(line, QEvent::MouseMove, QPoint(-300, 15), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.model.delay(4), 0);
    mouse(line, QEvent::MouseButtonRelease, QPoint(-300, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.page.dragging());
    // One edit for each of the three moves; the press and the release add none.
    EXPECT_EQ(f.edits, (std::vector{ParamEdit::delay(4, std::uint16_t(samples)),
                                    ParamEdit::delay(4, 32640), ParamEdit::delay(4, 0)}));
}

TEST(DelayPage, TheHandCursorShowsNearAHotSpot) {
    DelayFixture f;
    QLabel* line = f.page.line(0);
    mouse(line, QEvent::MouseMove, hotSpot(f.page, 0) + QPoint(-15, 15), Qt::NoButton,
          Qt::NoButton);
    EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);
    // One pixel past the 15 that still count, so the hand has to give way to the arrow again.
    mouse(line, QEvent::MouseMove, hotSpot(f.page, 0) + QPoint(0, 16), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(line->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace orv
