/*
 * Checks the numbers behind a filter plot without painting a widget: the text lines beside a
 * marker, the mapping between grid indexes, decibels and pixels, and the area filled under a
 * curve. A kind number selects both the text lines and the baseline of the fill. The fill is
 * probed through the same axes that built it, so the axes test is the one that pins the mapping
 * itself.
 */
#include <gtest/gtest.h>

#include "controls/param_text.h"
#include "controls/plot_axes.h"
#include "controls/plot_painter.h"

namespace orv {
namespace {

TEST(ParamText, LinesAndPlaces) {
    struct Case {
        int kind;
        double y;
        std::vector<int> tops;  // relative to the marker
        std::vector<QString> texts;
    };
    // The marker is at (300, 100). A positive y puts the text below it, from +20 in steps of 13;
    // zero or less puts it above. There a Q and frequency pair keeps the upper rows, -69 and -56,
    // while a lone frequency takes the lowest, -43.
    const Case cases[] = {
        {0, 6.0, {20, 33, 46}, {"Q:1.41", "1.00KHz", " 6.0dB"}},
        {1, 0.0, {-69, -56, -43}, {"Q:1.41", "1.00KHz", " 0.0dB"}},  // 0 dB: above
        {2, -3.5, {-69, -56, -43}, {"Q:1.41", "1.00KHz", "-3.5dB"}},
        {4, 0.0, {-69, -56}, {"Q:1.41", "1.00KHz"}},
        {6, 1.0, {20, 33}, {"Q:1.41", "1.00KHz"}},
        {5, 0.0, {-43}, {"1.00KHz"}},
        {11, 0.0, {-43}, {"1.00KHz"}},
        {10, 2.0, {20}, {"1.00KHz"}},
        {9, 0.0, {}, {}},
    };
    for (const Case& c : cases) {
        const auto lines = ParamTextLines(c.kind, 300, 100, c.y, 1000.0, 1.41);
        ASSERT_EQ(lines.size(), c.tops.size()) << "kind " << c.kind;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].topLeft, QPoint(280, 100 + c.tops[i])) << "kind " << c.kind;
            EXPECT_EQ(lines[i].text, c.texts[i]) << "kind " << c.kind;
        }
    }
    EXPECT_EQ(ParamTextLines(5, 0, 0, 0, 977.24, 0)[0].text, "977.2Hz");
}

// Codes 1, 3, 5 and 10 give the code less one, but 7 gives 5 and 17 gives 6, so a plain
// subtraction would not do.
TEST(ParamText, KindFromSectionCode) {
    EXPECT_EQ(ShowAllTextKind(1), 0);   // peak
    EXPECT_EQ(ShowAllTextKind(3), 2);   // high shelf
    EXPECT_EQ(ShowAllTextKind(5), 4);   // low-pass with Q
    EXPECT_EQ(ShowAllTextKind(7), 5);   // first-order all-pass
    EXPECT_EQ(ShowAllTextKind(17), 6);  // second-order all-pass
    EXPECT_EQ(ShowAllTextKind(10), 9);  // bypassed band: no text
}

TEST(PlotAxes, MappingAndRangeRepair) {
    PlotProperties p;
    p.XMin = 966;
    p.XMax = 3840;
    const PlotAxes a(p, QSize(1000, 200));
    EXPECT_DOUBLE_EQ(a.screenX(966), 0.0);
    EXPECT_DOUBLE_EQ(a.screenX(3840), 1000.0);
    EXPECT_DOUBLE_EQ(a.screenY(18), 0.0);
    EXPECT_DOUBLE_EQ(a.screenY(-18), 200.0);
    EXPECT_DOUBLE_EQ(a.screenY(0), 100.0);
    // Halfway across: 966 + 500 * (3840 - 966) / 1000 = 2403.
    EXPECT_NEAR(a.indexAtScreenX(500), 2403.0, 1e-9);

    p.SampleRate = TSampleRate::n96000;
    EXPECT_NEAR(PlotAxes(p, QSize(1, 1)).gridIndexOfHz(1000), 2624.945, 0.001);

    // A range of no width would leave the mapping dividing by zero.
    double lo = 5, hi = 5;
    RepairRange(lo, hi);
    EXPECT_EQ(hi, 6);
}

// The fill closes along the baseline of its kind: the 0 dB line for peaks and shelves, the
// bottom for the filters.
TEST(FillPath, BaselineByKind) {
    PlotProperties p;
    p.XMin = 966;
    p.XMax = 3840;
    const QSize page(1000, 200);
    const PlotAxes a(p, page);
    const std::vector<double> flatSix(4096, 6.0);
    struct Case {
        int kind;
        double boxY;
        double probeDb;
        bool inside;
    };
    // The curve stays at +6 dB even where boxY is -6, so a probe at -3 dB is outside unless the
    // fill reaches the bottom.
    const Case cases[] = {
        {0, 6.0, 3.0, true},    {0, 6.0, -3.0, false}, {0, 6.0, 9.0, false},
        {1, 6.0, 3.0, true},    {1, 6.0, -3.0, false}, {2, 6.0, 3.0, true},
        {2, -6.0, -3.0, false}, {3, 0.0, -15.0, true}, {5, 0.0, 9.0, false},
    };
    for (const Case& c : cases) {
        const QPainterPath path = FillPath(c.kind, c.boxY, flatSix, a, page);
        EXPECT_EQ(path.contains(QPointF(500, a.screenY(c.probeDb))), c.inside)
            << "kind " << c.kind << " at " << c.probeDb << " dB";
    }
}

}  // namespace
}  // namespace orv
