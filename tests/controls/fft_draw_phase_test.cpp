#include "controls/fft_draw_phase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "controls/plot_painter.h"
#include "dsp/plot.h"

namespace orv {
namespace {

constexpr int kN = 4096;

// A response plot as the main window sets it up, shown on the offscreen platform.
class PlotControl : public ::testing::Test {
  protected:
    void SetUp() override {
        w.resize(1070, 255);
        w.SetUpAsResponsePlot();
        w.show();
    }

    QImage shot() { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Widget pixel of a grid index and value.
    QPoint at(double x, double y) {
        const QRect c = w.CurveArea();
        const PlotAxes a(w.Properties(), c.size());
        return c.topLeft() + a.screen(x, y).toPoint();
    }

    static int count(const QImage& img, QRect r, const std::function<bool(QColor)>& match) {
        int n = 0;
        r = r.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) n += match(img.pixelColor(x, y)) ? 1 : 0;
        }
        return n;
    }
    static bool isYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 90; }
    static bool isWhite(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

    LMyFFTDrawPhase w;
};

TEST_F(PlotControl, ReplacedPlotKeepsItsFirstColour) {
    const std::vector<double> high(kN, 7.5), low(kN, -7.5);
    w.FFTDraw(high.data(), kN, 12, colour::kRed, 0);
    w.FFTDraw(low.data(), kN, 12, colour::kBlue, 0);
    EXPECT_EQ(w.PlotColour(12), QColor(Qt::red));
    w.UpdateCurvePage();

    const QImage img = shot();
    const QRect c = w.CurveArea();
    const int lowRow = at(2000, -7.5).y(), highRow = at(2000, 7.5).y();
    auto red = [](QColor p) { return p == QColor(Qt::red); };
    EXPECT_GT(count(img, QRect(c.left(), lowRow, c.width(), 1), red), c.width() * 9 / 10);
    EXPECT_EQ(count(img, QRect(c.left(), highRow - 2, c.width(), 5), red), 0);
    EXPECT_EQ(count(img, img.rect(), [](QColor p) { return p == QColor(Qt::blue); }), 0);
}

TEST_F(PlotControl, RemovingAnAbsentPlotChangesNothing) {
    const std::vector<double> line(kN, 4.5);
    w.FFTDraw(line.data(), kN, 12, colour::kLime, 0);
    w.UpdateCurvePage();
    const QImage before = shot();
    EXPECT_FALSE(w.RemovePlot(13));
    w.UpdateCurvePage();
    EXPECT_EQ(shot(), before);
    EXPECT_TRUE(w.RemovePlot(12));
    EXPECT_FALSE(w.HasPlot(12));
    w.UpdateCurvePage();
    EXPECT_NE(shot(), before);
}

// Changes reach the screen only when a page is copied there.
TEST_F(PlotControl, NothingShowsBeforeThePageUpdate) {
    const QImage empty = shot();
    const std::vector<double> line(kN, 4.5);
    w.FFTDraw(line.data(), kN, 12, colour::kRed, 0);
    w.DrawBlock(0, 2625, colour::kYellow, 0, false, 1);
    w.DrawTextA(100, 50, 20, Qt::white, "Times New Roman", "BYPASS");
    EXPECT_EQ(shot(), empty);
    w.UpdateCurvePage();
    const QImage after = shot();
    EXPECT_NE(after, empty);
    EXPECT_GT(
        count(after, QRect(w.CurveArea().topLeft() + QPoint(100, 50), QSize(200, 40)), isWhite),
        20);
}

TEST_F(PlotControl, FrequencyLabelsByWidth) {
    struct Case {
        int width;
        QStringList texts;
    };
    const Case cases[] = {
        {799, {"20Hz", "100Hz", "1KHz", "10KHz"}},
        {800,
         {"20Hz", "100Hz", "1KHz", "10KHz", "20KHz", "50Hz", "200Hz", "500Hz", "2KHz", "5KHz"}},
    };
    for (const Case& c : cases) {
        w.resize(c.width, 255);
        QStringList texts;
        for (const AxisLabel& l : w.XLabels()) texts << l.text;
        EXPECT_EQ(texts, c.texts) << c.width;
    }
    // Each label is centred on its frequency's grid index.
    const auto labels = w.XLabels();
    EXPECT_NEAR(labels[2].value, 2624.945, 0.001);
}

TEST_F(PlotControl, ValueLabelsInBothModes) {
    QStringList magnitude;
    for (const AxisLabel& l : w.YLabels()) magnitude << l.text;
    EXPECT_EQ(magnitude, QStringList({"+18dB", "+12dB", "+6dB", "0dB", "-6dB", "-12dB", "-18dB"}));

    // The phase view: seven grid lines, labels scaled by ten, no unit.
    w.SetNumHorzGrid(7);
    w.SetYLabel("");
    w.SetYLabelScale(10.0);
    QStringList phase;
    for (const AxisLabel& l : w.YLabels()) phase << l.text;
    EXPECT_EQ(phase, QStringList({"+180", "+90", "0", "-90", "-180"}));

    w.SetNumHorzGrid(-3);
    EXPECT_EQ(w.Properties().NumHorzGrid, 0);
}

// The bottom value label stands wholly inside the control: no text pixel on its last rows.
TEST_F(PlotControl, BottomValueLabelIsNotCutAtTheEdge) {
    w.DrawPlotsAndLabels();
    const QImage img = shot();
    const QRect strip(0, 0, w.CurveArea().left(), img.height());
    const QFontMetrics fm(w.Properties().AxisLabelFont);
    auto isText = [bg = w.Properties().Color](QColor c) { return c != bg; };
    const QRect lastRows(strip.left(), img.height() - fm.descent(), strip.width(), fm.descent());
    EXPECT_EQ(count(img, lastRows, isText), 0);
    // The label is still there, just above.
    const QRect above(strip.left(), img.height() - fm.height(), strip.width(), fm.ascent());
    EXPECT_GT(count(img, above, isText), 10);
}

TEST_F(PlotControl, LayoutOfTheCurveArea) {
    const PlotLayout& l = w.Layout();
    ASSERT_TRUE(l.valid());
    EXPECT_EQ(l.curve.top(), 10);
    EXPECT_EQ(l.curve.right(), 1070 - 10 - 1);
    EXPECT_GT(l.curve.left(), 0);
    EXPECT_EQ(l.xLabels.top(), l.curve.bottom() + 1);
    EXPECT_EQ(l.xLabels.bottom(), 254);
    EXPECT_EQ(l.yLabels.right(), l.curve.left() - 1);
    // A block is placed relative to the curve area.
    w.DrawBlock(-18, 966, colour::kRed, 4, false, 1);
    EXPECT_EQ(w.GetBlockPos(4), QPoint(0, l.curve.height()));
    EXPECT_EQ(w.GetBlockPos(50), QPoint(-100000, -100000));
}

// A new size lays the control out again and the next paint draws all of it, labels included.
TEST_F(PlotControl, ResizedControlIsDrawnWhole) {
    w.resize(900, 200);
    const std::vector<double> line(kN, 4.5);
    w.FFTDraw(line.data(), kN, 12, colour::kRed, 0);
    w.UpdateCurvePage();
    const QImage img = shot();
    auto label = [](QColor p) {
        return p.red() > 100 && p.red() == p.green() && p.green() == p.blue();
    };
    EXPECT_GT(count(img, w.Layout().xLabels, label), 50);
    EXPECT_GT(count(img, w.Layout().yLabels, label), 50);
}

TEST_F(PlotControl, TooShortControlDropsTheFrequencyLabels) {
    w.resize(1070, 20);
    EXPECT_FALSE(w.Layout().xLabelsShown);
    EXPECT_TRUE(w.XLabels().empty());
    EXPECT_EQ(w.CurveArea().bottom(), 19);
    EXPECT_TRUE(w.Layout().yLabelsShown);
    shot();  // draws without strips

    w.resize(1070, 255);
    EXPECT_TRUE(w.Layout().xLabelsShown);
    EXPECT_EQ(w.XLabels().size(), 10u);
}

// The selected band's texts go below its marker for a boost and above it otherwise, 0 dB included.
TEST_F(PlotControl, ParameterTextAboveOrBelowTheBlock) {
    for (double gain : {0.0, 3.0, -3.0}) {
        w.DrawBlock(gain, 2625, colour::kRed, 0, false, 1);
        w.DrawParam(0, gain, 2625, 1000.0f, 1.0, colour::kYellow);
        w.SetCurveDisplay(true);
        w.UpdateCurvePage();
        const QImage img = shot();
        const QPoint b = at(2625, gain);
        const int above = count(img, QRect(b.x() - 20, b.y() - 70, 80, 40), isYellow);
        const int below = count(img, QRect(b.x() - 20, b.y() + 18, 80, 40), isYellow);
        if (gain > 0) {
            EXPECT_GT(below, 20) << gain;
            EXPECT_EQ(above, 0) << gain;
        } else {
            EXPECT_GT(above, 20) << gain;
            EXPECT_EQ(below, 0) << gain;
        }
    }
    w.SetCurveDisplay(false);
    w.UpdateCurvePage();
    EXPECT_EQ(count(shot(), w.CurveArea(), isYellow), 0);
}

TEST_F(PlotControl, ShowAllGivesEveryOtherBandItsText) {
    w.DrawBlock(-6, 2000, colour::kRed, 1, false, 1);
    w.SetBlockParameter(1, 100.0, -6, 1.0, 1);
    const QPoint b = at(2000, -6);
    const QRect textArea(b.x() - 20, b.y() - 69, 80, 38);
    w.UpdateCurvePage();
    EXPECT_EQ(count(shot(), textArea, isWhite), 0);
    w.SetParameterDisplay(true);
    w.UpdateCurvePage();
    EXPECT_GT(count(shot(), textArea, isWhite), 20);
}

// A Plot drawing on the control: the channel sum in the channel's colour, the band's marker and
// the translucent grey fill between the band's curve and 0 dB.
TEST_F(PlotControl, PlotDrawsSumMarkerAndFill) {
    Plot plot(w);
    plot.SetSection(0, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.ShowBlock(0, 6.0, curve_layout::kBandMarker);
    plot.ShowBlockParameters(0, 0, 6.0, 1.0, true);
    plot.SumChannel(2);
    w.UpdateCurvePage();
    const QImage img = shot();

    const QPoint peak = at(ResponseGrid::indexOfHz(1000.0), 6.0);
    EXPECT_GT(count(img, QRect(peak - QPoint(6, 6), QSize(13, 13)),
                    [](QColor p) { return p.red() > 200 && p.green() < 60 && p.blue() < 60; }),
              10);
    const QColor inside = img.pixelColor(at(2650, 4.5));
    EXPECT_EQ(inside.red(), inside.green());
    EXPECT_EQ(inside.green(), inside.blue());
    EXPECT_GE(inside.red(), 8);
    EXPECT_LE(inside.red(), 25);
    EXPECT_EQ(img.pixelColor(at(2650, -4.5)), QColor(Qt::black));
}

// Marker labels never overlap each other or another marker, however close the markers lie: the
// "HPF" label beside band 2's number must not read "HP2".
TEST_F(PlotControl, MarkerLabelsStayClearOfEachOtherAndOfTheMarkers) {
    struct Marker {
        int slot, kind;
        double x, y;
    };
    const std::vector<std::vector<Marker>> cases = {
        {{1, 1, 1500, 0}, {10, 3, 1500, 0}},                         // HPF on band 2
        {{0, 1, 1490, 0}, {1, 1, 1500, 0}, {10, 3, 1496, 0}},        // HPF between bands 1 and 2
        {{6, 1, 3700, 0}, {11, 2, 3704, 0}, {5, 1, 3696, 1.0}},      // LPF on bands 6 and 7
        {{2, 1, 2000, 11.5}, {3, 1, 2003, 11.0}, {4, 1, 2006, 12}},  // three boosts near the top
    };
    for (const auto& markers : cases) {
        for (int slot = 0; slot < LMyFFTDrawPhase::kBlockCount; ++slot)
            w.DrawBlock(0, -100000, colour::kRed, slot, true, 1);
        for (const Marker& m : markers) w.DrawBlock(m.y, m.x, colour::kRed, m.slot, false, m.kind);
        const auto labels = w.MarkerLabels();
        ASSERT_EQ(labels.size(), markers.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRect r = labels[i].rect;
            EXPECT_FALSE(r.isEmpty());
            EXPECT_TRUE(QRect(QPoint(), w.CurveArea().size()).contains(r)) << labels[i].slot;
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(r.intersects(labels[j].rect))
                    << labels[i].slot << " and " << labels[j].slot;
            for (const Marker& m : markers)
                EXPECT_FALSE(r.intersects(MarkerRect(w.GetBlockPos(m.slot))))
                    << labels[i].slot << " on marker " << m.slot;
        }
    }
}

// The free text ("BYPASS") lies under the markers: a marker inside it keeps its colour.
TEST_F(PlotControl, TheFreeTextDoesNotCoverAMarker) {
    w.DrawBlock(0, 2625, colour::kRed, 0, false, 1);
    const QPoint block = w.GetBlockPos(0);
    w.DrawTextA(block.x() - 60, block.y() - 40, 60, Qt::lightGray, "Times New Roman", "BYPASS");
    ASSERT_TRUE(w.TextARect().contains(block));
    w.UpdateCurvePage();
    const QPoint marker = w.CurveArea().topLeft() + block;
    EXPECT_GT(count(shot(), QRect(marker - QPoint(3, 3), QSize(7, 7)),
                    [](QColor p) { return p.red() > 200 && p.green() < 60 && p.blue() < 60; }),
              20);
}

// Six flat curves on one line: with their turns in dashes, every colour shows along it; without,
// only the one drawn last.
TEST_F(PlotControl, InterleavedCurvesOnOneLineAllShow) {
    const std::vector<double> flat(kN, 0.0);
    const Rgb colours[] = {colour::kRed,  colour::kYellow,  colour::kBlue,
                           colour::kLime, colour::kFuchsia, colour::kAqua};
    auto colourCount = [&] {
        const QImage img = shot();
        const int y = at(2000, 0).y();
        const QRect row(w.CurveArea().left() + 40, y - 1, 300, 3);
        int seen = 0;
        for (const Rgb& c : colours)
            seen += count(img, row, [&](QColor p) {
                        return std::abs(p.red() - c.r) < 30 && std::abs(p.green() - c.g) < 30 &&
                               std::abs(p.blue() - c.b) < 30;
                    }) > 10;
        return seen;
    };
    for (int k = 0; k < 6; ++k) w.FFTDraw(flat.data(), kN, 18 + k, colours[k], 0);
    w.UpdateCurvePage();
    EXPECT_EQ(colourCount(), 1);
    w.SetInterleavedPlots({18, 19, 20, 21, 22, 23});
    w.DrawPlotsAndLabels();
    EXPECT_EQ(colourCount(), 6);
}

}  // namespace
}  // namespace orv
