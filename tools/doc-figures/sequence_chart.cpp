/*
 * Turns a list of steps into a picture by moving a single y cursor down the canvas: each step
 * draws itself at the cursor and then advances it by the height it used. Loops are kept on a stack
 * while open and framed when they close, since only then is their height known. The whole list is
 * drawn twice, because the lifelines must lie beneath the steps yet their length follows from the
 * layout. The second run must therefore start from the same state as the first.
 */
#include "sequence_chart.h"

#include <QFontMetrics>
#include <QPen>
#include <vector>

namespace orv::fig {

namespace {

constexpr int kLeftX = 112;   // controller lifeline
constexpr int kRightX = 488;  // unit lifeline
constexpr int kHeadW = 150;
constexpr int kHeadH = 30;
constexpr int kMessageH = 34;
constexpr int kLoopInset = 18;

// The layout state of one pass. y is the top of the next free row; loopTops and loopTexts are
// parallel stacks that must grow and shrink together, and their size is the nesting depth.
struct Chart {
    explicit Chart(FigureCanvas& canvas) : c(canvas) {}
    FigureCanvas& c;
    int y = 0;
    std::vector<int> loopTops;  // y of each open loop frame
    std::vector<QString> loopTexts;

    void head(int y0) {
        const QRect left(kLeftX - kHeadW / 2, y0, kHeadW, kHeadH);
        const QRect right(kRightX - kHeadW / 2, y0, kHeadW, kHeadH);
        c.roundedBox(left, colour::kFraming, colour::kInk);
        c.roundedBox(right, colour::kAddress, colour::kInk);
        const Lang l = c.lang();
        c.label(left, pick(l, "Controller", "控制器"), c.sans(14, true));
        c.label(right, pick(l, "Unit", "设备"), c.sans(14, true));
    }

    void message(const SeqStep& s) {
        // A request without a reply still travels to the unit, so it shares the request's
        // direction and colour and only gains the remark beside the unit's lifeline.
        const bool toUnit = s.kind != SeqStep::Kind::Reply;
        const QColor ink = toUnit ? colour::kAccent : colour::kReply;
        const int ay = y + kMessageH - 9;
        const QRect text(kLeftX + 8, y + 2, kRightX - kLeftX - 16, kMessageH - 14);
        c.label(text, s.text, c.sans(13), ink);
        if (toUnit)
            c.arrow(QPointF(kLeftX, ay), QPointF(kRightX - 1, ay), ink);
        else
            c.arrow(QPointF(kRightX, ay), QPointF(kLeftX + 1, ay), ink, true);
        if (s.kind == SeqStep::Kind::NoReply) {
            const QRect mark(kRightX + 6, ay - 10, 100, 20);
            c.label(mark, pick(c.lang(), "(no reply)", "（无回复）"), c.sans(12), colour::kMuted,
                    Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += kMessageH;
    }

    void noteBox(const QString& t) {
        // A loop at depth d has its frame at 30 + 18 * (d - 1), so a note inside it starts 18
        // further in: 30 outside loops, 48 inside one.
        const int inset = kLoopInset * int(loopTops.size()) + 30;
        // The measuring width has to equal the width of the label drawn below (box width less 20),
        // with the same font and flags. Otherwise the text could wrap differently from the height
        // reserved for it.
        const QRect area(inset + 10, y + 6, FigureCanvas::kWidth - 2 * inset - 20, 400);
        const QRect used =
            QFontMetrics(c.sans(12)).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, t);
        const QRect box(inset, y + 4, FigureCanvas::kWidth - 2 * inset, used.height() + 10);
        c.roundedBox(box, QColor(0xFF, 0xFB, 0xEA), QColor(0xC9, 0xB4, 0x6A));
        c.label(box.adjusted(10, 0, -10, 0), t, c.sans(12), colour::kInk,
                Qt::AlignCenter | Qt::TextWordWrap);
        y += box.height() + 8;
    }

    void sectionHead(const QString& t) {
        y += 6;
        QPainter& p = c.painter();
        p.setPen(QPen(colour::kMuted, 1, Qt::DotLine));
        p.drawLine(QPointF(14, y + 11.5), QPointF(FigureCanvas::kWidth - 14, y + 11.5));
        const QRect box(FigureCanvas::kWidth / 2 - 150, y, 300, 24);
        // The white patch interrupts the dotted line, and any lifeline it covers, behind the
        // heading.
        p.fillRect(box, Qt::white);
        c.label(box, t, c.sans(14, true), colour::kInk);
        y += 30;
    }

    void openLoop(const QString& t) {
        loopTops.push_back(y + 2);
        loopTexts.push_back(t);
        // Leaves room for the 20 pixel condition tab that closeLoop draws later at the recorded
        // top, plus 4 pixels before the first step.
        y += 26;
    }

    void closeLoop() {
        // A loop end without an open loop draws nothing and leaves y alone.
        if (loopTops.empty()) return;
        const int depth = int(loopTops.size());
        const int inset = 30 + kLoopInset * (depth - 1);
        // The innermost loop is on top of the stack, so nested frames close from the inside out,
        // each outer one 18 pixels wider on both sides.
        const QRect frame(inset, loopTops.back(), FigureCanvas::kWidth - 2 * inset,
                          y + 6 - loopTops.back());
        QPainter& p = c.painter();
        p.setPen(QPen(colour::kMuted, 1.2));
        p.drawRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5));
        // The condition sits in a tab at the frame's top left corner.
        p.setFont(c.sans(12, true));
        const int w = p.fontMetrics().horizontalAdvance(loopTexts.back()) + 16;
        const QRect tab(frame.left(), frame.top(), w, 20);
        p.fillRect(tab.adjusted(1, 1, 0, 0), QColor(0xF1, 0xF3, 0xF5));
        p.drawLine(QPointF(tab.right() + 0.5, tab.top()), QPointF(tab.right() + 0.5, tab.bottom()));
        p.drawLine(QPointF(tab.left(), tab.bottom() + 0.5),
                   QPointF(tab.right(), tab.bottom() + 0.5));
        c.label(tab, loopTexts.back(), c.sans(12, true), colour::kInk);
        loopTops.pop_back();
        loopTexts.pop_back();
        y += 12;
    }
};

}  // namespace

QImage drawSequence(Lang lang, const QString& title, const std::vector<SeqStep>& steps) {
    FigureCanvas canvas(lang);
    Chart chart(canvas);
    const int headTop = canvas.title(title);
    chart.y = headTop + kHeadH + 10;

    // Lifelines go under everything else, so draw the steps on a layer above them: first lay
    // out to learn the height, then draw the lines and the steps again on top.
    QPainter& p = canvas.painter();
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass served to find the final y. Its drawing is wiped below the title, the
        // lifelines are drawn to that length, and y returns to its starting value so that the
        // second pass lands on the same rows.
        if (pass == 1) {
            p.fillRect(QRect(0, headTop, FigureCanvas::kWidth, chart.y + 40), Qt::white);
            p.setPen(QPen(colour::kMuted, 1.2, Qt::DashLine));
            p.drawLine(QPointF(kLeftX, headTop + kHeadH), QPointF(kLeftX, chart.y + 8));
            p.drawLine(QPointF(kRightX, headTop + kHeadH), QPointF(kRightX, chart.y + 8));
            chart.y = headTop + kHeadH + 10;
        }
        chart.head(headTop);
        for (const SeqStep& s : steps) {
            switch (s.kind) {
                case SeqStep::Kind::Request:
                case SeqStep::Kind::Reply:
                case SeqStep::Kind::NoReply:
                    chart.message(s);
                    break;
                case SeqStep::Kind::Note:
                    chart.noteBox(s.text);
                    break;
                case SeqStep::Kind::LoopBegin:
                    chart.openLoop(s.text);
                    break;
                case SeqStep::Kind::LoopEnd:
                    chart.closeLoop();
                    break;
                case SeqStep::Kind::Section:
                    chart.sectionHead(s.text);
                    break;
            }
        }
        while (!chart.loopTops.empty()) chart.closeLoop();
    }
    return canvas.finish(chart.y + 8);
}

}  // namespace orv::fig
