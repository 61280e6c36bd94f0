// The Gate and Comp pages driven through their real controls: each edit leaves once, linked
// channels follow, typed text goes through its rule, and the transfer display follows the channel
// last touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <vector>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/comp_page.h"
#include "ui/editors/gate_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/editors/up_down.h"
#include "ui/language/language.h"

namespace orv::test {
namespace {

using Points = std::vector<QPointF>;

// A page on its own work area, bound to a local model. The sink does what the session and the
// main window do with an edit: record it, apply it, and show the model again on every channel
// the edit wrote.
template <typename P>
struct PageFixture {
    // The sink passed to bind() captures this, so the fixture must stay where it was built:
    // copying or moving it would leave the page writing into the old object's edits and model.
    QWidget area;
    P* page = nullptr;
    LUnitControl model;
    std::vector<ParamEdit> edits;

    PageFixture() {
        // The language is process-wide, and the tests compare English captions such as "In B
        // Gate", so it is set before the page is built.
        SetCurrentLanguage(Language::English);
        page = new P(&area);
        area.resize(PageGeometry::kDesignWidth, 600);
        page->applyGeometry(PageGeometry{});
        page->setShown(true);
        page->bind(model, [this](const ParamEdit& e) {
            // The order matters: the edit is recorded as it left the page, then applied, and the
            // channels are shown last because show() has to find the new values in the model.
            // touched() names the linked channels as well as the edited one, which is how a
            // partner's controls move without an edit of their own.
            edits.push_back(e);
            model.apply(e);
            for (int ch : model.touched(e)) page->show(e.kind, ch);
        });
        // Binding comes first because show() takes its values from the bound model. Nothing here
        // may reach the sink, since the tests count edits from zero after construction.
        showAll();
        area.show();
    }
    // The destructor body runs before the members are destroyed, so the page goes while the area,
    // the model and the edit list it is tied to still exist.
    ~PageFixture() { delete page; }

    // What a refresh from the model does.
    void showAll() {
        // Both kinds go to either page for all channels, so a page must put up with a kind it does
        // not edit and with channels it has no controls for.
        for (int ch = 0; ch < kChannelCount; ++ch) {
            page->show(ParamKind::Gate, ch);
            page->show(ParamKind::Comp, ch);
        }
    }
    // EXPECT is used because the ASSERT macros need a function returning void. A missing or
    // wrongly typed control is therefore reported by name, and then null is returned to a caller
    // that will dereference it.
    template <typename T>
    T* child(const char* name) {
        T* w = area.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Types into a text box as a user does, then Enter.
    void type(const char* box, const char* text) {
        // clear() empties the box without a key event, so typing "" sends Enter alone on an empty
        // box.
        auto* edit = child<QLineEdit>(box);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString text(const char* box) { return child<QLineEdit>(box)->text(); }
};

using GateFixture = PageFixture<GatePage>;
using CompFixture = PageFixture<CompPage>;

// The edit carries the moved input's whole record and names channel 0 alone; the copy to InB
// happens when the model applies it. The slider runs at the stored threshold minus 180, in half
// dB: stored 40 is slider -140 and -70 dB. One page step of 10 gives slider -130, stored 50, and
// -65.0dB in both boxes.
TEST(GatePage, LinkedInputsFollowAThresholdMoveWithOneEditForTheMovedInput) {
    GateFixture f;
    f.model.setLinkMask(0, 0b11);
    QSlider* a = f.child<QSlider>("isGateThresholdInA");
    QSlider* b = f.child<QSlider>("isGateThresholdInB");
    ASSERT_EQ(a->value(), -140);  // the factory threshold, -70 dB
    QTest::keyClick(a, Qt::Key_PageUp);

    GateSettings expected = f.model.gate(0);
    ASSERT_EQ(f.edits.size(), 1u);
    EXPECT_EQ(f.edits[0].kind, ParamKind::Gate);
    EXPECT_EQ(f.edits[0].channel, 0);
    EXPECT_EQ(f.edits[0].gate, expected);
    EXPECT_EQ(expected.threshold, 50);  // -130 + 180
    EXPECT_EQ(f.model.gate(1), expected);
    EXPECT_EQ(b->value(), -130);
    EXPECT_EQ(f.text("cvdGateThresholdInA"), "-65.0dB");
    EXPECT_EQ(f.text("cvdGateThresholdInB"), "-65.0dB");
}

// Each edit replaces the full gate record, so the third one must still hold the changes of the
// first two. Comparing the complete record at the end catches a slider that writes a neighbour's
// field or sends stale values.
TEST(GatePage, EachSliderWritesItsOwnFieldOfTheRecord) {
    GateFixture f;
    const GateSettings before = f.model.gate(1);
    QTest::keyClick(f.child<QSlider>("isGateAttackInB"), Qt::Key_Right);
    QTest::keyClick(f.child<QSlider>("isGateReleaseInB"), Qt::Key_Left);
    QTest::keyClick(f.child<QSlider>("isGateHoldInB"), Qt::Key_Right);
    ASSERT_EQ(f.edits.size(), 3u);
    GateSettings expected = before;
    expected.attack = std::uint16_t(before.attack + 1);
    expected.release = std::uint16_t(before.release - 1);
    expected.hold = std::uint16_t(before.hold + 1);
    EXPECT_EQ(f.model.gate(1), expected);
    EXPECT_EQ(f.model.gate(0), FactoryDefaults().input(0).gate()) << "InA untouched";
    // Times are stored one below what the box shows, hence the second + 1 here.
    EXPECT_EQ(f.text("cvdGateAttackInB"), QString("%1ms").arg(expected.attack + 1));
}

// One line of typing: the box, the keys sent, the text it must show after Enter, and how many
// edits may leave. A count of 0 covers both refused text and text equal to the present value.
struct TypedCase {
    const char* box;
    const char* text;
    const char* shown;
    int edits;
};

// Thresholds are cut toward zero to half dB steps: -35.3 is -70.6 steps, becomes -70 and shows
// -35.0dB, where rounding would give -35.5dB. Numbers outside the range go to the nearest end, so
// -80 becomes -70.0dB and a hold of 5 becomes 10ms. The unit may be typed or left out.
TEST(GatePage, TypedTextEditsOnceOnEnterAndBadTextRestoresTheField) {
    const TypedCase cases[] = {
        {"cvdGateThresholdInA", "-35.7dB", "-35.5dB", 1},
        {"cvdGateThresholdInA", "-35.3", "-35.0dB", 1},
        {"cvdGateThresholdInA", "-80", "-70.0dB", 1},
        {"cvdGateThresholdInA", "5", "+0.0dB", 1},
        {"cvdGateAttackInA", "12.9ms", "12ms", 1},
        {"cvdGateAttackInA", "0", "1ms", 1},
        {"cvdGateReleaseInB", "5000", "3000ms", 1},
        {"cvdGateReleaseInB", "1000", "1000ms", 0},  // the time it has
        {"cvdGateHoldInB", "5", "10ms", 1},
    };
    for (const auto& c : cases) {
        // A new fixture per line keeps the edit count and the starting values free of the line
        // before.
        GateFixture f;
        GateSettings a = f.model.gate(0), b = f.model.gate(1);
        a.threshold = 100;  // somewhere between the ends
        a.attack = 50;
        b.hold = 50;
        // Stored 999 reads 1000ms, so typing 1000 hits the value already there and must send
        // nothing.
        b.release = 999;
        f.model.setGate(0, a);
        f.model.setGate(1, b);
        f.showAll();
        f.type(c.box, c.text);
        EXPECT_EQ(f.text(c.box), c.shown) << c.box << " " << c.text;
        EXPECT_EQ(int(f.edits.size()), c.edits) << c.box << " " << c.text;
    }
    GateFixture f;
    f.type("cvdGateThresholdInA", "-35.7dB");
    EXPECT_EQ(f.model.gate(0).threshold, 109);
    // These share one fixture, so the list is emptied before each try. The empty text counts as
    // bad input, not as zero: the box goes back to what it showed and no edit leaves.
    for (const char* bad : {"--5", "1.2.3", "abc", ""}) {
        for (const char* box : {"cvdGateThresholdInA", "cvdGateAttackInA"}) {
            const QString before = f.text(box);
            f.edits.clear();
            f.type(box, bad);
            EXPECT_TRUE(f.edits.empty()) << box << " " << bad;
            EXPECT_EQ(f.text(box), before) << box << " " << bad;
        }
    }
}

TEST(GatePage, ClickingAnInputTitleShowsItsCurveWithoutAnEdit) {
    GateFixture f;
    GateSettings b = f.model.gate(1);
    b.threshold = 120;  // -30 dB
    f.model.setGate(1, b);
    f.showAll();
    // -90 is neither InA's factory -70 dB nor InB's new -30 dB, so showing the model has not
    // redrawn the curve by this point. The click below draws InB's at once, with no wait.
    EXPECT_EQ(f.page->transferPlot()->linePoints(), (Points{{20, 20}, {-90, -90}, {-100, -90}}));
    QTest::mouseClick(f.child<QLabel>("lbGateInB"), Qt::LeftButton);
    EXPECT_TRUE(f.edits.empty());
    EXPECT_EQ(f.page->displayChannel(), 1);
    EXPECT_EQ(f.child<QLabel>("lbGateName")->text(), "In B  Gate");
    EXPECT_EQ(f.child<QLabel>("lbHeadGateIn")->text(), "In B");
    // The large meter's tag is the channel it stands for, so it has to change along with the
    // titles.
    EXPECT_EQ(tagOf(f.child<LProgressBar>("pbLevelGateIn")), 1);
    // Points are (output, input) in dB. Above the threshold the gate passes the signal unchanged,
    // from (20, 20) down to (-30, -30); at an input of -30 the output then drops to -100.
    EXPECT_EQ(f.page->transferPlot()->linePoints(), (Points{{20, 20}, {-30, -30}, {-100, -30}}));
    EXPECT_EQ(f.page->transferPlot()->marker(), QPointF(-30.4, -29.8));
    // A press on one of InA's controls shows InA again.
    QTest::mousePress(f.child<QLineEdit>("cvdGateHoldInA"), Qt::LeftButton);
    EXPECT_EQ(f.page->displayChannel(), 0);
    EXPECT_EQ(f.child<QLabel>("lbGateName")->text(), "In A  Gate");
    EXPECT_TRUE(f.edits.empty());
}

// Points are (output, input), so a limiter is a vertical piece at the threshold. The knee reaches
// its full width to either side: at -20 dB with knee 6 it runs from input -26 to -14. With ratio
// 1:2 an input of -14 lies 6 dB over and comes out 3 dB over, at -17; an input of 20 lies 40 over
// and comes out at 0. With knee 0 the two middle points fall together. The marker sits at the
// threshold, shifted by -0.4 and +0.2.
TEST(CompPage, TransferCurveFollowsThresholdKneeAndRatio) {
    struct Case {
        int threshold, knee, ratio;
        Points points;
        QPointF marker;
    };
    // Ratios are positions in a list, not numbers: 0 is 1:1.0, 5 is 1:2 and 15 is Limit.
    const Case cases[] = {
        // Limit, -10 dB, knee 0: flat at the threshold.
        {160, 0, 15, {{-10, 20}, {-10, -10}, {-10, -10}, {-100, -100}}, {-10.4, -9.8}},
        // 1:2 at -20 dB with a 6 dB knee.
        {140, 6, 5, {{0, 20}, {-17, -14}, {-26, -26}, {-100, -100}}, {-20.4, -19.8}},
        // 1:1: unity gain throughout.
        {200, 0, 0, {{20, 20}, {10, 10}, {10, 10}, {-100, -100}}, {9.6, 10.2}},
    };
    for (const auto& c : cases) {
        CompFixture f;
        CompSettings comp = f.model.comp(2);
        comp.threshold = std::uint16_t(c.threshold);
        comp.knee = std::uint8_t(c.knee);
        comp.ratio = std::uint8_t(c.ratio);
        f.model.setComp(2, comp);
        f.showAll();
        QTest::mouseClick(f.child<QLabel>("lbCompOut1"), Qt::LeftButton);
        EXPECT_TRUE(f.edits.empty());
        EXPECT_EQ(f.page->transferPlot()->linePoints(), c.points) << c.threshold;
        EXPECT_EQ(f.page->transferPlot()->marker(), c.marker) << c.threshold;
        EXPECT_EQ(f.child<QLabel>("lbCompName")->text(), "Out 1  Compressor");
        EXPECT_EQ(f.child<QLabel>("lbHeadCompOut")->text(), "Out 1");
    }
}

// Edits leave at once, one per key press, while the drawing waits for the display timer. A later
// change moves the pending drawing on to its own channel, so Out2 is skipped and Out4 is drawn.
TEST(CompPage, ABurstOfChangesDrawsTheCurveOnceForTheLastOutputChanged) {
    CompFixture f;
    const Points start = f.page->transferPlot()->linePoints();
    // The spy is made before the first key press so that a timeout during the burst would be
    // counted too.
    QSignalSpy fired(&f.page->displayTimer(), &QTimer::timeout);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.child<QSlider>("isCompThresholdOut2"), Qt::Key_PageDown);
    QTest::keyClick(f.child<QSlider>("isCompThresholdOut4"), Qt::Key_PageDown);
    EXPECT_EQ(f.edits.size(), 4u);
    EXPECT_EQ(f.page->transferPlot()->linePoints(), start) << "not drawn during the burst";
    ASSERT_TRUE(fired.wait(1000));
    const double t = (f.model.comp(5).threshold - 180) * 0.5;  // Out4's new threshold
    // The factory compressor is 1:1 with knee 0, so the points lie on the diagonal and t is what
    // identifies Out4's curve.
    EXPECT_EQ(f.page->transferPlot()->linePoints(),
              (Points{{20, 20}, {t, t}, {t, t}, {-100, -100}}));
    EXPECT_EQ(f.page->displayChannel(), 5);
    EXPECT_EQ(f.child<QLabel>("lbCompName")->text(), "Out 4  Compressor");
    EXPECT_FALSE(fired.wait(50)) << "drawn once";
    EXPECT_EQ(fired.count(), 1);
}

TEST(CompPage, UpDownsStepWithinTheirRangeAndLinkedOutputsFollow) {
    CompFixture f;
    // For outputs the mask bits count from Out1, so 0b11 here joins channels 2 and 3, not 0 and 1.
    f.model.setLinkMask(2, 0b11);  // Out1 with Out2
    auto* ratio1 = f.child<LUpDown>("udCompRatioOut1");
    QTest::mouseClick(ratio1->upButton(), Qt::LeftButton);
    // Two channels change but a single edit leaves, named after the output that was clicked.
    ASSERT_EQ(f.edits.size(), 1u);
    EXPECT_EQ(f.edits[0].kind, ParamKind::Comp);
    EXPECT_EQ(f.edits[0].channel, 2);
    EXPECT_EQ(f.edits[0].comp.ratio, 1);
    EXPECT_EQ(f.text("cvdCompRatioOut1"), "1:1.1");
    EXPECT_EQ(f.text("cvdCompRatioOut2"), "1:1.1");
    EXPECT_EQ(f.child<LUpDown>("udCompRatioOut2")->position(), 1);
    EXPECT_EQ(f.model.comp(3).ratio, 1);

    // Past the bottom nothing moves and nothing is sent.
    CompSettings comp = f.model.comp(4);
    comp.knee = 2;
    f.model.setComp(4, comp);
    // setComp() writes the model behind the page's back, so the page is shown again before
    // clicking; otherwise the up-down would step from its old position.
    f.showAll();
    f.edits.clear();
    auto* knee3 = f.child<LUpDown>("udCompKneeOut3");
    // From 2 the clicks give 1, then 0, then no change, hence two edits for three clicks.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(knee3->downButton(), Qt::LeftButton);
    EXPECT_EQ(knee3->position(), 0);
    EXPECT_EQ(f.edits.size(), 2u);
    EXPECT_EQ(f.model.comp(4).knee, 0);
    EXPECT_EQ(f.text("cvdCompKneeOut3"), "0dB");
}

// The ratio and knee arrows are big enough to hit, and stay clear of the row's label, its box and
// the group's edge.
TEST(CompPage, UpDownArrowsAreAtLeastSixteenPixels) {
    CompFixture f;
    for (const char* role : {"Ratio", "Knee"}) {
        for (int out = 1; out <= 6; ++out) {
            const QString sfx = QStringLiteral("%1Out%2").arg(QLatin1String(role)).arg(out);
            auto* ud = f.area.findChild<LUpDown*>(QStringLiteral("udComp") + sfx);
            ASSERT_NE(ud, nullptr);
            for (QToolButton* arrow : {ud->upButton(), ud->downButton()}) {
                EXPECT_GE(arrow->width(), 16) << sfx.toStdString();
                EXPECT_GE(arrow->height(), 16) << sfx.toStdString();
            }
            const QRect arrows = ud->geometry();
            EXPECT_TRUE(ud->parentWidget()->rect().contains(arrows)) << sfx.toStdString();
            for (const QString& other : {QStringLiteral("lbComp"), QStringLiteral("cvdComp")}) {
                auto* w = f.area.findChild<QWidget*>(other + sfx);
                ASSERT_NE(w, nullptr);
                // geometry() is relative to a widget's parent, so this comparison means something
                // as long as the label and the box share the up-down's parent.
                EXPECT_FALSE(w->geometry().intersects(arrows)) << (other + sfx).toStdString();
            }
        }
    }
}

// The wheel over a box steps its slider or up-down one step per notch, as a click would.
TEST(CompPage, TheWheelOverABoxStepsItsControl) {
    CompFixture f;
    const CompSettings before = f.model.comp(3);
    for (const char* box : {"cvdCompRatioOut2", "cvdCompAttackOut2"}) {
        auto* w = f.child<QLineEdit>(box);
        // An angle delta of 120 is one wheel notch. The event is sent straight to the text box, so
        // the page has to pass it on to the slider or up-down that belongs to the box.
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(f.model.comp(3).ratio, before.ratio + 1);
    EXPECT_EQ(f.model.comp(3).attack, before.attack + 1);
    EXPECT_EQ(f.edits.size(), 2u);
}

// A ratio between two list entries goes up to the next: 3.2 becomes 3.5 although 3.0 is nearer,
// and 1:30 runs into Limit. A ratio whose first part is not 1, such as 2:1, is refused. The attack
// box is stricter than the gate's: 12.9 is refused and 51ms stays, where the gate takes 12. The
// threshold's ends are -90 and +20 dB.
TEST(CompPage, TypedTextGoesThroughItsRule) {
    const TypedCase cases[] = {
        {"cvdCompRatioOut2", "1:3", "1:3.0", 1},
        {"cvdCompRatioOut2", "3.2", "1:3.5", 1},
        {"cvdCompRatioOut2", "1:30", "Limit", 1},
        {"cvdCompRatioOut2", "2:1", "1:1.0", 0},
        {"cvdCompRatioOut2", "1:2:3", "1:1.0", 0},
        {"cvdCompKneeOut2", "6", "6dB", 1},
        {"cvdCompKneeOut2", "12", "12dB", 0},
        {"cvdCompKneeOut2", "abc", "12dB", 0},
        {"cvdCompThresholdOut2", "-95", "-90.0dB", 1},
        {"cvdCompThresholdOut2", "+25", "+20.0dB", 1},
        {"cvdCompThresholdOut2", "--5", "-10.0dB", 0},
        {"cvdCompAttackOut2", "12", "12ms", 1},
        {"cvdCompAttackOut2", "12.9", "51ms", 0},
        {"cvdCompReleaseOut2", "5000", "3000ms", 1},
        {"cvdCompReleaseOut2", "", "500ms", 0},
    };
    for (const auto& c : cases) {
        CompFixture f;
        CompSettings comp = f.model.comp(3);
        comp.ratio = 0;
        // Knee 12 and the stored 499, which reads 500ms, give the refused lines something
        // recognisable to fall back to.
        comp.knee = 12;
        comp.threshold = 160;  // -10 dB
        comp.attack = 50;
        comp.release = 499;
        f.model.setComp(3, comp);
        f.showAll();
        f.type(c.box, c.text);
        EXPECT_EQ(f.text(c.box), c.shown) << c.box << " " << c.text;
        EXPECT_EQ(int(f.edits.size()), c.edits) << c.box << " " << c.text;
    }
    CompFixture f;
    f.type("cvdCompRatioOut2", "1:30");
    EXPECT_EQ(f.model.comp(3).ratio, 15);
    // Typing must move the up-down too, or its next click would step from the old ratio.
    EXPECT_EQ(f.child<LUpDown>("udCompRatioOut2")->position(), 15);
    f.type("cvdCompKneeOut2", "6");
    EXPECT_EQ(f.model.comp(3).knee, 6);
}

}  // namespace
}  // namespace orv::test
