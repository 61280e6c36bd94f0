// The Matrix page bound to a local model: route buttons, routing lines and block shortcuts.
#include "ui/editors/matrix_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "bound_page_fixture.h"
#include "ui/editors/page_widgets.h"

namespace orv {
namespace {

using MatrixFixture = test::BoundPage<MatrixPage>;

// A start with no output fed, so that each test sets exactly the routing it looks at.
void clearRouting(MatrixFixture& f) {
    // Channels 2 to 7 are the outputs. setMatrix() changes the model alone, so the refresh is
    // needed to bring the buttons and lines into step.
    for (int ch = 2; ch < 8; ++ch) f.model.setMatrix(ch, 0);
    f.refresh();
}

// Here out counts outputs from 0, as RoutingLine does, and is not a channel number: Out2 is 1,
// while its channel is 3.
std::vector<RoutingLine> linesTo(const std::vector<RoutingLine>& lines, int out) {
    std::vector<RoutingLine> to;
    for (const RoutingLine& l : lines)
        if (l.out == out) to.push_back(l);
    return to;
}

// routeButton() takes the output and then the input, both from 0, so (2, 0) is Out3 from InA,
// stored on channel 4. Bit 0 stands for InA and bit 1 for InB. An edit carries the whole mask, so
// the second click sends 3 and not 2.
TEST(MatrixPage, BothInputsToOut3StoreThreeAndDrawTwoLinesEndingAtOut3) {
    MatrixFixture f;
    clearRouting(f);
    QTest::mouseClick(f.page.routeButton(2, 0), Qt::LeftButton);
    QTest::mouseClick(f.page.routeButton(2, 1), Qt::LeftButton);
    EXPECT_EQ(f.model.matrix(4), 3);
    EXPECT_EQ(f.edits, (std::vector{ParamEdit::matrix(4, 1), ParamEdit::matrix(4, 3)}));
    const int w = f.page.drawing()->width();
    // A line is the input, the output and its two ends. It starts at the left edge at its input's
    // height, 55 or 155, and ends at the full width at Out3's height, 82.
    EXPECT_EQ(f.page.lines(),
              (std::vector<RoutingLine>{{0, 2, {0, 55}, {w, 82}}, {1, 2, {0, 155}, {w, 82}}}));

    // The drawing shows them: the InA line in purple, the InB line in olive, at mid-width.
    const QImage picture = f.page.drawing()->grab().toImage();
    const int x = w / 2;
    // The middle of a straight line lies halfway between its end heights: 68.5 for InA and 118.5
    // for InB. Integer division gives 68 and 118, so the line has to be thick enough to colour the
    // pixel half a step above its centre.
    EXPECT_EQ(QColor(picture.pixel(x, (55 + 82) / 2)), QColor(128, 0, 128));
    EXPECT_EQ(QColor(picture.pixel(x, (155 + 82) / 2)), QColor(128, 128, 0));

    // Releasing both takes the routing and its lines away again.
    QTest::mouseClick(f.page.routeButton(2, 0), Qt::LeftButton);
    QTest::mouseClick(f.page.routeButton(2, 1), Qt::LeftButton);
    EXPECT_EQ(f.model.matrix(4), 0);
    EXPECT_TRUE(f.page.lines().empty());
    const QImage cleared = f.page.drawing()->grab().toImage();
    // The same pixel is read again, which shows that the drawing was repainted and not just the
    // list of lines emptied.
    EXPECT_NE(QColor(cleared.pixel(x, (55 + 82) / 2)), QColor(128, 0, 128));
}

// A click must change its own bit in the stored mask. Rebuilding the mask from the two buttons
// would give 0b011 after the first click and lose bit 2; here 0b110 becomes 0b111 and then 0b101.
TEST(MatrixPage, ARouteButtonKeepsTheOtherBitsOfItsOutput) {
    MatrixFixture f;
    f.model.setMatrix(7, 0b110);  // Out6: InB and a bit the buttons do not show
    f.refresh();
    EXPECT_FALSE(f.page.routeButton(5, 0)->isChecked());
    EXPECT_TRUE(f.page.routeButton(5, 1)->isChecked());
    QTest::mouseClick(f.page.routeButton(5, 0), Qt::LeftButton);
    EXPECT_EQ(f.model.matrix(7), 0b111);
    QTest::mouseClick(f.page.routeButton(5, 1), Qt::LeftButton);
    EXPECT_EQ(f.model.matrix(7), 0b101);
}

TEST(MatrixPage, RoutingIsNotSharedWithLinkedOutputs) {
    MatrixFixture f;
    clearRouting(f);
    f.model.setLinkMask(2, 0b11);  // Out1 leads Out1 and Out2
    f.model.setLinkMask(3, 0);
    // Out2 starts on InB, so a shared edit would show: it would overwrite the 2 with Out1's 1,
    // switch both of Out2's buttons and redraw its line from InA.
    f.model.setMatrix(3, 2);
    f.refresh();
    QTest::mouseClick(f.page.routeButton(0, 0), Qt::LeftButton);
    EXPECT_EQ(f.edits, std::vector{ParamEdit::matrix(2, 1)});
    EXPECT_EQ(f.model.matrix(2), 1);
    EXPECT_EQ(f.model.matrix(3), 2);
    EXPECT_FALSE(f.page.routeButton(1, 0)->isChecked());
    EXPECT_TRUE(f.page.routeButton(1, 1)->isChecked());
    EXPECT_EQ(linesTo(f.page.lines(), 1).size(), 1u);
}

TEST(MatrixPage, TheModelsRoutingIsShownWithoutEdits) {
    MatrixFixture f;  // the defaults: Out1 InA, Out2 InB, Out3 and Out4 neither, Out5 InA, Out6 InB
    EXPECT_TRUE(f.edits.empty());
    const bool a[] = {true, false, false, false, true, false};
    const bool b[] = {false, true, false, false, false, true};
    for (int out = 0; out < 6; ++out) {
        EXPECT_EQ(f.page.routeButton(out, 0)->isChecked(), a[out]) << out;
        EXPECT_EQ(f.page.routeButton(out, 1)->isChecked(), b[out]) << out;
        EXPECT_EQ(f.page.routeButton(out, 0)->text(), "InA");
        EXPECT_EQ(f.page.routeButton(out, 1)->text(), "InB");
        // The tag holds the input and the Channel property the model's channel, so output 0
        // carries channel 2.
        EXPECT_EQ(tagOf(f.page.routeButton(out, 1)), 1);
        EXPECT_EQ(f.page.routeButton(out, 0)->property("Channel").toInt(), out + 2);
    }
    // Four outputs have one input each and two have none, which makes four lines.
    EXPECT_EQ(f.page.lines().size(), 4u);
}

// InA's start stays at 55. InB's start moves down by half the extra height, and an output by its
// number from 0 times a seventh of it. With 70 extra, InB is at 155 + 35 = 190 and Out6 at 205 + 5
// * 10 = 255.
TEST(RoutingLines, StartAndEndHeightsFollowTheExtraHeight) {
    const std::array<std::uint16_t, 6> all{3, 3, 3, 3, 3, 3};
    const struct {
        int extra;
        int inB;
        int out6;
    } cases[] = {{0, 155, 205}, {70, 190, 255}, {140, 225, 305}};
    for (const auto& c : cases) {
        const std::vector<RoutingLine> lines = routingLines(all, 200, c.extra);
        ASSERT_EQ(lines.size(), 12u);
        // InA first, each input in output order.
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(lines[std::size_t(k)].input, k / 6);
            EXPECT_EQ(lines[std::size_t(k)].out, k % 6);
            EXPECT_EQ(lines[std::size_t(k)].from.x(), 0);
            EXPECT_EQ(lines[std::size_t(k)].to.x(), 200);
        }
        EXPECT_EQ(lines[0].from.y(), 55) << c.extra;
        EXPECT_EQ(lines[6].from.y(), c.inB) << c.extra;
        EXPECT_EQ(lines[0].to.y(), 0) << c.extra;
        EXPECT_EQ(lines[2].to.y(), 82 + 2 * c.extra / 7) << c.extra;
        EXPECT_EQ(lines[11].to.y(), c.out6) << c.extra;
    }
    EXPECT_EQ(routingColour(0), QColor(128, 0, 128));
    EXPECT_EQ(routingColour(1), QColor(128, 128, 0));
}

// This window size gives 120 more width and 140 more height than the plain layout. Out6's line
// then ends at 205 + 100 = 305, so the drawing must be at least that high or the line would be cut
// off.
TEST(MatrixPage, TheDrawingFollowsTheWindowSize) {
    PageGeometry g;
    g.width = 1318;
    g.height = 860;
    MatrixFixture f(g);
    EXPECT_EQ(f.page.drawing()->width(), 120 + 200);
    EXPECT_GE(f.page.drawing()->height(), 205 + 5 * 140 / 7);
    const std::vector<RoutingLine> lines = f.page.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().to.x(), 320);
    // Each chain meets its line: the line's end is at the chain's middle.
    QWidget* out6 = f.area.findChild<QWidget*>(QStringLiteral("plMatrixOut6"));
    QWidget* inB = f.area.findChild<QWidget*>(QStringLiteral("plMatrixInB"));
    // Line heights count from the drawing's top, so its y is added before they are compared with
    // the chains. That holds while the drawing and the chains have the same parent.
    const int top = f.page.drawing()->y();
    EXPECT_EQ(out6->y() + out6->height() / 2, top + 205 + 5 * 140 / 7);
    EXPECT_EQ(inB->y() + inB->height() / 2, top + 155 + 140 / 2);
}

// Finds a block by its caption inside one chain's panel, since the same captions occur in several
// chains. Gives null when no label has that text; the chain name itself must exist.
QLabel* block(MatrixFixture& f, const char* chain, const char* text) {
    auto* panel = f.area.findChild<QWidget*>(QString::fromLatin1(chain));
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->text() == QLatin1String(text)) return l;
    return nullptr;
}

// On an input chain GAIN, PHASE and MUTE lead to the one gain page, while on an output chain they
// go to three different pages.
TEST(MatrixPage, BlocksLeadToThePagesThatEditThem) {
    MatrixFixture f;
    std::vector<int> asked;
    f.page.setPageSwitch([&asked](int tag) { asked.push_back(tag); });
    const struct {
        const char* chain;
        const char* block;
        int page;
    } cases[] = {
        {"plMatrixOut4", "COMP", page::kComp},
        {"plMatrixOut4", "DELAY", page::kDelay},
        {"plMatrixOut5", "PEQ", 6},
        {"plMatrixOut1", "XOVER", 2},
        {"plMatrixOut6", "MUTE", 7},
        {"plMatrixOut2", "GAIN", 3},
        {"plMatrixOut3", "PHASE", 4},
        {"plMatrixInA", "GATE", page::kGate},
        {"plMatrixInB", "GAIN", page::kGain},
        {"plMatrixInA", "PHASE", page::kGain},
        {"plMatrixInB", "MUTE", page::kGain},
    };
    for (const auto& c : cases) {
        QLabel* b = block(f, c.chain, c.block);
        ASSERT_NE(b, nullptr) << c.chain << ' ' << c.block;
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        // Emptied for each block, so the comparison below also fails if one click asks for a page
        // twice.
        asked.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(asked, std::vector{c.page}) << c.chain << ' ' << c.block;
    }
    EXPECT_TRUE(f.edits.empty());
}

TEST(MatrixPage, ChannelNameLabelsShowTheNamesAndReportClicks) {
    MatrixFixture f;
    std::vector<int> clicked;
    f.page.setNameClick([&clicked](int ch) { clicked.push_back(ch); });
    // Channel 5 is Out4: labels count outputs from 1, while the model and the click callback use
    // channel numbers. The rename reaches the page through show().
    f.model.setChannelName(5, "Sub");
    f.page.show(ParamKind::ChannelName, 5);
    auto* name = f.area.findChild<QLabel*>(QStringLiteral("lbMatrixChNameOut4"));
    ASSERT_NE(name, nullptr);
    // Just the beginning is compared, so the label may carry more text after the name.
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Sub")));
    EXPECT_EQ(name->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(clicked, std::vector{5});
    // The fixed label beside it keeps the output's own name after the rename.
    EXPECT_EQ(f.area.findChild<QLabel*>(QStringLiteral("lbMatrixNameOut4"))->text(), "Out4");
}

}  // namespace
}  // namespace orv
