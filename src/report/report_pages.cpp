/*
 * Draws a handover report onto a PDF writer, one page after another, from a request that holds a
 * device record and optional unit facts and measurements. drawAll() runs the pages in order, and
 * each page opens with startPage() and closes with footer(), which prints the count startPage()
 * keeps. Within a page, the drawing helpers that take a y return the y below what they drew, so
 * blocks stack by passing that value on. They share one painter, and the helpers put its normal
 * font back before they return. Values go from the record through a scale text function and, for
 * most fields, through marked() before they reach a table cell.
 */
#include "report/report_pages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <array>

#include "curve_layout/curve_layout.h"
#include "device/unit_text.h"
#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/response_grid.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "report/report_canvas.h"

namespace orv::report {

namespace {

constexpr double kPageWidth = 595.0, kPageHeight = 842.0;  // A4 in points
constexpr double kMargin = 48.0;
// 595 - 2 * 48 = 499 points, the width that the full-width tables add up to.
constexpr double kBodyWidth = kPageWidth - 2 * kMargin;
constexpr double kRowHeight = 15.0;
// The cover and the routing page, then one page per output. The footer prints this total on page
// one already, before the later pages exist, so it has to change together with drawAll().
constexpr int kPageCount = 2 + kOutputCount;

// Channels are numbered with the inputs first: ch 0 is InA, ch 1 is InB, and ch equal to
// kInputCount is Out1.
QString label(int ch) {
    return ch < kInputCount ? QString(ch == 0 ? "InA" : "InB")
                            : QString("Out%1").arg(ch - kInputCount + 1);
}

QString text(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

// 0 gives "F00" and 5 gives "U05". A number outside 0..kSlotCount gives an empty string, which the
// cover takes as a reason to leave the row out.
QString presetNumberText(int number) {
    if (number == 0) return "F00";
    if (number >= 1 && number <= kSlotCount) return QString::asprintf("U%02d", number);
    return {};
}

// The inputs an output's matrix word routes to it.
QString sourceText(std::uint16_t matrix, const QString& none) {
    // Bit 0 stands for InA and bit 1 for InB, so 3 gives "InA+InB" and 0 gives `none`. The wires
    // in routing() read the same bits.
    QStringList from;
    if (matrix & 1) from << "InA";
    if (matrix & 2) from << "InB";
    return from.isEmpty() ? none : from.join("+");
}

// The longest start of `s` that fits `width`, broken after a blank where there is one.
qsizetype fittingLength(const QFontMetricsF& fm, const QString& s, double width) {
    // Binary search for the longest prefix that fits. Starting at 1 means a non-empty string gives
    // up at least one character even when that is wider than the column, so titleBlock() always
    // moves forward.
    qsizetype lo = 1, hi = s.size();
    while (lo < hi) {
        // Rounded up on purpose: with lo 3 and hi 4 the middle must be 4, as a middle of 3 that
        // fits would leave lo at 3 and loop forever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(s.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo < s.size()) {
        // Looks one character past the fit, so a word that ends exactly at the edge stays whole.
        // In "AB CD EF" with 5 characters fitting, the blank at index 5 is found and 6 is
        // returned, leaving "EF" for the next line.
        const qsizetype blank = s.left(lo + 1).lastIndexOf(' ');
        if (blank > 0) return blank + 1;
    }
    return lo;
}

}  // namespace

// The request is held by reference and the device by pointer, so both must outlive this object.
ReportPages::ReportPages(const ReportRequest& request, QIODevice& device)
    : r_(request), writer_(&device) {
    writer_.setPageSize(QPageSize(QPageSize::A4));
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // At 72 dots per inch one painter unit is one point, and with zero margins the origin is the
    // corner of the sheet. The page constants and the coordinates below depend on both settings.
    writer_.setResolution(72);
    writer_.setTitle(title());
    writer_.setCreator("Orvanta");
    // Latin letters and digits from a Latin face, Chinese from a CJK face. A CJK face's own
    // digits and letters include glyphs that no character maps to (contextual forms), and a PDF
    // reader can give no text for those. Micro Hei before Noto: Noto shares the glyphs of the
    // radicals with the ideographs, so text copied from the page would come out as radicals.
    font_.setFamilies({"DejaVu Sans", "Liberation Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC",
                       "Noto Sans CJK JP"});
    font_.setPointSizeF(9);
    bold_ = font_;
    bold_.setBold(true);
}

QString ReportPages::title() const {
    return r_.title.isEmpty() ? t("SID_REPORT_TITLE") : r_.title;
}

// Takes the joint channel number and turns it into an output index by subtracting kInputCount. The
// stored bytes go through fromUnitText() before the blanks around the name are cut.
QString ReportPages::channelName(int ch) const {
    const std::string raw =
        ch < kInputCount ? r_.record.input(ch).name() : r_.record.output(ch - kInputCount).name();
    return fromUnitText(raw).trimmed();
}

void ReportPages::drawAll() {
    // When the painter cannot start on the writer, no page is drawn.
    if (!p_.begin(&writer_)) return;
    cover();
    routing();
    for (int k = 0; k < kOutputCount; ++k) outputPage(k);
    p_.end();
}

void ReportPages::startPage() {
    // The writer already has its first page open once the painter has begun, so a new one is asked
    // for from the second page on. Without the check the report would start with a blank sheet.
    if (page_ > 0) writer_.newPage();
    ++page_;
    p_.setFont(font_);
    p_.setPen(Qt::black);
}

// `shown` is already formatted text, so the range check goes back to the raw step in the record's
// bytes. A name the catalogue does not know returns the text unmarked, which means a mistyped name
// switches the check off without a sign.
QString ReportPages::marked(const std::string& name, const QString& shown) const {
    const ParamSpec* f = paramNamed(name);
    if (!f) return shown;
    const int step = fieldValue(r_.record.bytes.data(), *f);
    if (f->contains(step)) return shown;
    return shown + " " + t("SID_REPORT_OUT_OF_RANGE").arg(QString::fromStdString(f->rangeText()));
}

QString ReportPages::marked(int ch, const std::string& tail, const QString& shown) const {
    // Joins the channel's key and the tail with a dot to form the full catalogue name. Fields that
    // belong to no single channel, such as "mute.inputs", go to the other overload directly.
    return marked(paramChannelKey(ch) + "." + tail, shown);
}

void ReportPages::footer() {
    p_.setFont(font_);
    p_.setPen(QColor(90, 90, 90));
    // The line starts at 842 - 48 + 12 = 806, with the rule 4 points above it at 802, so the
    // footer sits inside the bottom margin, below the body that ends at 794.
    const QRectF line(kMargin, kPageHeight - kMargin + 12, kBodyWidth, kRowHeight);
    p_.drawLine(QPointF(kMargin, line.top() - 4), QPointF(kMargin + kBodyWidth, line.top() - 4));
    const QString page = t("SID_REPORT_PAGE").arg(page_).arg(kPageCount);
    const QFontMetricsF fm(font_, &writer_);
    // The title gives way to the page number: a long one ends in an ellipsis.
    const double room = kBodyWidth - fm.horizontalAdvance(page) - 12;
    p_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(title(), Qt::ElideRight, room));
    p_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, page);
    p_.setPen(Qt::black);
}

double ReportPages::titleBlock(double y) {
    QFont f = bold_;
    // 9 points times 2.4 gives 21.6.
    f.setPointSizeF(bold_.pointSizeF() * 2.4);
    p_.setFont(f);
    const QFontMetricsF fm(f, &writer_);
    // A long title wraps onto a few lines; whatever does not fit ends in an ellipsis.
    constexpr int kMaxLines = 3;
    // simplified() turns line breaks and runs of blanks into single blanks, which is what
    // fittingLength() looks for when it breaks a line.
    QString rest = title().simplified();
    for (int line = 0; line < kMaxLines && !rest.isEmpty(); ++line) {
        QString shown;
        // The last permitted line takes the whole remainder and elides it; clearing `rest` then
        // ends the loop. A title that runs out earlier uses fewer lines, and the returned y moves
        // up with it.
        if (line == kMaxLines - 1) {
            shown = fm.elidedText(rest, Qt::ElideRight, kBodyWidth);
            rest.clear();
        } else {
            const qsizetype n = fittingLength(fm, rest, kBodyWidth);
            shown = rest.left(n).trimmed();
            rest = rest.mid(n);
        }
        p_.drawText(QRectF(kMargin, y, kBodyWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    shown);
        y += fm.height();
    }
    p_.setFont(font_);
    return y + 4;
}

double ReportPages::heading(double y, const QString& s, double scale, double x) {
    QFont f = bold_;
    f.setPointSizeF(bold_.pointSizeF() * scale);
    p_.setFont(f);
    const double h = QFontMetricsF(f).height();
    // A negative x, the default, stands for the left margin. The width shrinks as x grows, so the
    // right edge stays at the margin: x = 305.5 leaves 547 - 305.5 = 241.5 points.
    if (x < 0) x = kMargin;
    p_.drawText(QRectF(x, y, kMargin + kBodyWidth - x, h), Qt::AlignLeft | Qt::AlignVCenter, s);
    p_.setFont(font_);
    return y + h + 4;
}

// `widths` sets the number of columns: a shorter row is filled up with empty cells and a longer
// one is cut off. Rows have a fixed height, so the result is y plus 15 points per row, and text
// that needs more room has to be dealt with in cell_().
double ReportPages::table(double x, double y, const std::vector<double>& widths,
                          const std::vector<QStringList>& rows, bool header) {
    double total = 0;
    for (double w : widths) total += w;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool bold = header && row == 0;
        // The fill comes before the cell texts, as it would cover them otherwise.
        if (bold) p_.fillRect(QRectF(x, y, total, kRowHeight), QColor(230, 234, 240));
        p_.setFont(bold ? bold_ : font_);
        double cx = x;
        for (std::size_t col = 0; col < widths.size(); ++col) {
            const QString cell =
                col < std::size_t(rows[row].size()) ? rows[row][qsizetype(col)] : "";
            // Three points of padding on either side keep texts in neighbouring columns apart.
            cell_(QRectF(cx + 3, y, widths[col] - 6, kRowHeight), cell, bold ? bold_ : font_);
            cx += widths[col];
        }
        p_.setPen(QPen(QColor(200, 200, 200), 0.5));
        p_.drawLine(QPointF(x, y + kRowHeight), QPointF(x + total, y + kRowHeight));
        p_.setPen(Qt::black);
        y += kRowHeight;
    }
    // cell_() leaves its own font, perhaps a reduced one, on the painter; this puts the normal one
    // back for whatever the page draws next.
    p_.setFont(font_);
    return y;
}

// A cell too wide for its column (a long name, a value marked out of range) is set smaller, or
// on two smaller lines, and only what still does not fit is cut with an ellipsis: it never runs
// into its neighbour.
void ReportPages::cell_(const QRectF& box, const QString& text, QFont f) {
    constexpr double kSmallest = 6.0;
    // A point to spare: the glyphs drawn may reach a little past their measured advance.
    const double room = box.width() - 1;
    const double wide = QFontMetricsF(f, &writer_).horizontalAdvance(text);
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    QString shown = text;
    if (wide > room) {
        // Text width grows about in step with the point size, so this is the size at which the
        // text fills the room. At 9 points, a text 100 wide in a room of 80 gives 7.2 and stays on
        // one line; one 200 wide gives 3.6, is held at 6 and goes on to the wrapping test.
        const double oneLine = f.pointSizeF() * room / wide;
        f.setPointSizeF(std::max(kSmallest, oneLine));
        const QFontMetricsF fm(f, &writer_);
        if (oneLine < kSmallest) {
            // Measured at the reduced size. The width is tested as well as the height because a
            // long word without a break can stick out sideways even when the lines fit.
            const QRectF two = fm.boundingRect(box, flags | Qt::TextWordWrap, text);
            if (two.height() <= box.height() && two.width() <= room)
                flags |= Qt::TextWordWrap;
            else
                shown = fm.elidedText(text, Qt::ElideRight, room);
        }
    }
    p_.setFont(f);
    p_.drawText(box, flags, shown);
}

// ---------------------------------------------------------------- cover

void ReportPages::cover() {
    startPage();
    double y = titleBlock(kMargin + 40) + 16;
    // A request without a valid time is dated with the moment of drawing.
    const QDateTime when = r_.when.isValid() ? r_.when : QDateTime::currentDateTime();
    std::vector<QStringList> facts{
        {t("SID_REPORT_DATE"), when.toString("yyyy-MM-dd HH:mm")},
        {t("SID_REPORT_UNIT"), "Orvanta"},
    };
    // The unit's facts are optional: without them the version and ID rows here and the stored
    // preset list further down are left out.
    if (r_.unit) {
        facts.push_back({t("SID_REPORT_VERSION"), r_.unit->version});
        facts.push_back({t("SID_REPORT_UNIT_ID"), QString::number(r_.unit->unitId)});
    }
    if (!r_.source.isEmpty()) facts.push_back({t("SID_REPORT_SOURCE"), r_.source});
    const QString number = presetNumberText(r_.presetNumber);
    if (!number.isEmpty()) facts.push_back({t("SID_PST_NUM"), number});
    facts.push_back({t("SID_PST_NAME"), fromUnitText(r_.record.presetName()).trimmed()});
    y = table(kMargin, y, {150, kBodyWidth - 150}, facts, false) + 24;

    y = heading(y, t("SID_CH_NAME"));
    std::vector<QStringList> names{{t("SID_REPORT_CHANNEL"), t("SID_CH_NAME")}};
    for (int ch = 0; ch < kChannelCount; ++ch) names.push_back({label(ch), channelName(ch)});
    y = table(kMargin, y, {150, kBodyWidth - 150}, names, true) + 24;

    if (r_.unit) {
        y = heading(y, t("SID_REPORT_STORED"));
        std::vector<QStringList> stored{{t("SID_PST_NUM"), t("SID_PST_NAME")}};
        for (const UnitFacts::StoredPreset& s : r_.unit->stored)
            stored.push_back({presetNumberText(s.number), s.name.trimmed()});
        // A unit with an empty preset list still gets a table, with one row saying so, which sets
        // it apart from a report that has no unit facts.
        if (r_.unit->stored.empty()) stored.push_back({t("SID_REPORT_NONE"), ""});
        table(kMargin, y, {150, kBodyWidth - 150}, stored, true);
    }
    footer();
}

// ---------------------------------------------------------------- routing and inputs

void ReportPages::inputBox(int k, const QRectF& box) {
    using namespace orv::scales;
    const ConstInputRecord in = r_.record.input(k);
    const GateSettings g = in.gate();
    p_.setPen(QPen(Qt::black, 0.8));
    p_.drawRect(box);
    // A channel in a link group of two or more that is not the group's first member gets an extra
    // row naming that first member. The first member itself gets none.
    const std::vector<int> group = linkGroup(r_.record, k);
    std::vector<QStringList> rows{
        {label(k), channelName(k)},
        {t("SID_GAIN"), marked(k, "gain", text(channelGainText(in.gain())))},
        {t("SID_REPORT_POLARITY"), marked(k, "polarity", polarity(in.phase()))},
        {t("SID_MUTE"), marked("mute.inputs", onOff((r_.record.inputMuteMask() >> k) & 1))},
        {t("SID_GATE") + " " + t("SID_COMP_THRESHOLD"),
         marked(k, "gate.threshold", text(thresholdText(g.threshold)))},
        {t("SID_GATE") + " " + t("SID_COMP_ATTACK"),
         marked(k, "gate.attack", text(gateTimeText(g.attack)))},
        {t("SID_GATE") + " " + t("SID_GATE_HOLD"),
         marked(k, "gate.hold", text(gateTimeText(g.hold)))},
        {t("SID_GATE") + " " + t("SID_COMP_RELEASE"),
         marked(k, "gate.release", text(gateTimeText(g.release)))},
    };
    if (group.size() > 1 && group.front() != k)
        rows.push_back({t("SID_LINK"), t("SID_REPORT_FOLLOWS").arg(label(group.front()))});
    table(box.left() + 2, box.top() + 2, {box.width() * 0.55 - 2, box.width() * 0.45 - 2}, rows,
          true);
}

void ReportPages::routing() {
    startPage();
    double y = heading(kMargin, t("SID_REPORT_ROUTING"), 1.6) + 8;
    // An input box has to hold the 8 fixed rows of inputBox() plus the optional link row: 9 * 15 +
    // 6 = 141 points. A row added there needs this height raised too. An output box holds two
    // rows, 36 points.
    const double boxWidth = 210, inHeight = 9 * kRowHeight + 6, outHeight = 2 * kRowHeight + 6;
    const double outX = kMargin + kBodyWidth - 170, outWidth = 170;
    // The middle of each input box's right edge, stored first because the wires in the output loop
    // start there.
    std::array<QPointF, kInputCount> inPort;
    for (int k = 0; k < kInputCount; ++k) {
        const QRectF box(kMargin, y + k * (inHeight + 60) + 30, boxWidth, inHeight);
        inputBox(k, box);
        inPort[std::size_t(k)] = QPointF(box.right(), box.center().y());
    }
    p_.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < kOutputCount; ++k) {
        const ConstOutputRecord out = r_.record.output(k);
        const QRectF box(outX, y + k * (outHeight + 42), outWidth, outHeight);
        const std::uint16_t matrix = out.matrix();
        for (int in = 0; in < kInputCount; ++in) {
            // One wire for each set bit: a matrix of 3 draws two wires into the box, and 0 draws
            // none.
            if (!((matrix >> in) & 1)) continue;
            p_.setPen(QPen(in == 0 ? QColor(30, 90, 170) : QColor(190, 80, 30), 1.2));
            const QPointF from = inPort[std::size_t(in)], to(box.left(), box.center().y());
            QPainterPath wire(from);
            // Both control points lie level with their ends, so the wire leaves and enters
            // horizontally. It runs from x = 258 to x = 377; the 80-point handles are longer than
            // half of that gap, which gives a marked S shape.
            wire.cubicTo(QPointF(from.x() + 80, from.y()), QPointF(to.x() - 80, to.y()), to);
            p_.drawPath(wire);
        }
        p_.setPen(QPen(Qt::black, 0.8));
        p_.drawRect(box);
        table(box.left() + 2, box.top() + 2, {outWidth * 0.4 - 2, outWidth * 0.6 - 2},
              {{label(k + kInputCount), channelName(k + kInputCount)},
               {t("SID_REPORT_SOURCE_IN"), sourceText(matrix, t("SID_REPORT_NONE"))}},
              true);
    }
    footer();
}

// ---------------------------------------------------------------- outputs

double ReportPages::responsePlot(int k, double y) {
    ReportCanvas canvas;
    Plot plot(canvas);
    // Has to come before the sums below, which read the responses of the plot's sections.
    LoadOutputCurve(plot, r_.record, k);
    // The EQ alone and the two crossover filters together, under the channel sum.
    std::vector<double> eq(ResponseGrid::kPoints, 0.0), crossover(ResponseGrid::kPoints, 0.0);
    // The sections' responses are added point by point: slots 0 to kBandCount - 1 make up the EQ
    // curve, the high-pass and low-pass slots the crossover curve.
    for (int i = 0; i < ResponseGrid::kPoints; ++i) {
        for (int b = 0; b < kBandCount; ++b)
            eq[std::size_t(i)] += plot.Section(b).Response[std::size_t(i)];
        crossover[std::size_t(i)] =
            plot.Section(curve_layout::kHighPassSlot).Response[std::size_t(i)] +
            plot.Section(curve_layout::kLowPassSlot).Response[std::size_t(i)];
    }
    const Rgb eqColour = colour::kNavy, crossoverColour = colour::kGray;
    canvas.FFTDraw(eq.data(), ResponseGrid::kPoints, curve_layout::kReportEqCurve, eqColour, 1);
    canvas.FFTDraw(crossover.data(), ResponseGrid::kPoints, curve_layout::kReportCrossoverCurve,
                   crossoverColour, 1);

    const Rgb sumColour = channelColour(k + kInputCount);
    const Rgb measuredColour = colour::kGray, targetColour = colour::kTeal;
    const std::optional<MeasuredCurves>& measured = r_.measured[std::size_t(k)];
    if (measured) {
        const auto draw = [&canvas](const std::vector<double>& c, int number, Rgb colour,
                                    int style) {
            // The curve is drawn against the response grid, so one with a different number of
            // points, or an empty one, is skipped.
            if (c.size() == std::size_t(ResponseGrid::kPoints))
                canvas.FFTDraw(c.data(), int(c.size()), number, colour, style);
        };
        draw(measured->measured, curve_layout::kReportMeasuredCurve, measuredColour, 0);
        draw(measured->target, curve_layout::kReportTargetCurve, targetColour, 1);
        draw(measured->predicted, curve_layout::kReportPredictedCurve, sumColour, 0);
    }

    y = heading(y, t("SID_REPORT_RESPONSE"));
    const QRectF frame(kMargin + 48, y + 4, kBodyWidth - 56, 210);
    // Up to here the curves have only been handed to the canvas, which has no painter. Curves
    // added after this call would be missing from the page.
    canvas.paint(p_, frame);
    // Legend below the frequency labels, a second row for a measurement's curves.
    struct Entry {
        const char* key;
        Rgb colour;
        bool dashed;
    };
    // `dashed` repeats the style number given to FFTDraw() above, 1 for dashed and 0 for solid.
    // Change both together, or the legend will not match the curves.
    std::vector<std::vector<Entry>> rows{{{"SID_REPORT_CURVE_SUM", sumColour, false},
                                          {"SID_REPORT_CURVE_EQ", eqColour, true},
                                          {"SID_REPORT_CURVE_XOVER", crossoverColour, true}}};
    if (measured)
        rows.push_back({{"SID_REPORT_CURVE_MEASURED", measuredColour, false},
                        {"SID_REPORT_CURVE_TARGET", targetColour, true},
                        {"SID_REPORT_CURVE_PREDICTED", sumColour, false}});
    double ly = frame.bottom() + kRowHeight + 6;
    for (const auto& row : rows) {
        double x = frame.left();
        for (const Entry& e : row) {
            QPen pen(ReportCanvas::paperColour(e.colour), 2.0);
            if (e.dashed) pen.setStyle(Qt::DashLine);  // as the curves
            p_.setPen(pen);
            p_.drawLine(QPointF(x, ly + kRowHeight / 2), QPointF(x + 24, ly + kRowHeight / 2));
            p_.setPen(Qt::black);
            p_.drawText(QRectF(x + 28, ly, 100, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        t(e.key));
            x += 130;
        }
        ly += kRowHeight;
    }
    // Takes back the loop's last step and adds it again, so the result is 10 points below the last
    // legend row: frame bottom + 46 with one row, + 61 with a measurement's second row.
    ly -= kRowHeight;
    return ly + kRowHeight + 10;
}

void ReportPages::outputPage(int k) {
    using namespace orv::scales;
    startPage();
    // Two numberings are used on this page: k counts outputs and indexes the record's outputs,
    // masks and measurements, while ch counts the inputs too and goes to labels, names, link
    // groups and marked(). Mixing them up would show another channel's data.
    const int ch = k + kInputCount;
    const ConstOutputRecord out = r_.record.output(k);
    double y = heading(kMargin, label(ch) + "   " + channelName(ch), 1.6);
    const std::vector<int> group = linkGroup(r_.record, ch);
    if (group.size() > 1 && group.front() != ch) {
        p_.drawText(QRectF(kMargin, y, kBodyWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    t("SID_REPORT_FOLLOWS").arg(label(group.front())));
        y += kRowHeight;
    }
    y = responsePlot(k, y + 4);

    // The band table, as the EQ page lists it.
    y = heading(y, t("SID_EQ_PARAM"));
    std::vector<QStringList> bands{{t("SID_REPORT_BAND"), t("SID_REPORT_TYPE"), t("SID_EQ_FREQ"),
                                    t("SID_EQ_GAIN"), t("SID_EQ_BW"), t("SID_EQ_BYPASS")}};
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand band = out.band(b);
        // A type outside the known ones is printed with its number, such as "unknown (9)", as
        // there is no text key for it.
        const QString type = band.type < kPeqTypeCount
                                 ? t(("SID_EQ_TYPE" + std::to_string(band.type)).c_str())
                                 : t("SID_REPORT_UNKNOWN") + QString(" (%1)").arg(band.type);
        // Catalogue names count bands from 1, so b = 0 reads "eq1.freq"; the record's own calls
        // take b from 0.
        const std::string eq = "eq" + std::to_string(b + 1) + ".";
        bands.push_back({QString::number(b + 1), marked(ch, eq + "type", type),
                         marked(ch, eq + "freq", text(freqText(FreqStepHz(band.freq)))),
                         marked(ch, eq + "gain", text(eqPageGainText(bandGainDb(band.gain)))),
                         marked(ch, eq + "q", text(format("%3.2f", qFromStep(band.q)))),
                         onOff(r_.record.bandBypassed(k, b))});
    }
    // The fixed columns take 410 of the 499 points and the last one gets the remaining 89.
    y = table(kMargin, y, {50, 110, 90, 90, 70, kBodyWidth - 410}, bands, true) + 12;

    // Left: crossover and channel settings; right: the compressor.
    const double half = kBodyWidth / 2 - 8, rightX = kMargin + half + 16;
    const CrossoverSettings x = out.crossover();
    // Code 0 means the filter is bypassed and is shown without a range check. Another code without
    // a slope name is printed as a number, and marked() may add the allowed range.
    auto slope = [this, ch](const char* field, int code) {
        if (code == 0) return t("SID_HLP_BYPASS");
        const std::string name = slopeName(code);
        return marked(
            ch, field,
            name.empty() ? t("SID_REPORT_UNKNOWN") + QString(" (%1)").arg(code) : text(name));
    };
    double left = heading(y, t("SID_REPORT_CROSSOVER"));
    left = table(kMargin, left, {half * 0.3, half * 0.3, half * 0.4},
                 {{"", t("SID_EQ_FREQ"), t("SID_HLP_SLOP")},
                  {t("SID_HPF"), marked(ch, "hpf.freq", text(freqText(FreqStepHz(x.lowCutFreq)))),
                   slope("hpf.slope", x.lowCutSlope)},
                  {t("SID_LPF"), marked(ch, "lpf.freq", text(freqText(FreqStepHz(x.highCutFreq)))),
                   slope("lpf.slope", x.highCutSlope)}},
                 true) +
           12;
    // delayText() is given a unit from 0 to 2; a larger stored value falls back to 0.
    const int unit = r_.record.delayUnit() <= 2 ? r_.record.delayUnit() : 0;
    table(kMargin, left, {half * 0.5, half * 0.5},
          {{t("SID_OUT"), label(ch)},
           {t("SID_GAIN"), marked(ch, "gain", text(channelGainText(out.gain())))},
           {t("SID_REPORT_POLARITY"), marked(ch, "polarity", polarity(out.phase()))},
           {t("SID_MUTE"), marked("mute.outputs", onOff((r_.record.outputMuteMask() >> k) & 1))},
           {t("SID_OUT_DELAY"), marked(ch, "delay", text(delayText(out.delay(), unit)))},
           {t("SID_REPORT_SOURCE_IN"), sourceText(out.matrix(), t("SID_REPORT_NONE"))},
           {t("SID_BYPASS_EQ"), onOff((r_.record.eqBypassMask() >> k) & 1)}},
          true);

    const CompSettings c = out.comp();
    const double right = heading(y, t("SID_COMP"), 1.3, rightX);
    table(
        rightX, right, {half * 0.5, half * 0.5},
        {{t("SID_COMP_THRESHOLD"), marked(ch, "comp.threshold", text(thresholdText(c.threshold)))},
         {t("SID_COMP_RATIO"), marked(ch, "comp.ratio", text(ratioText(c.ratio)))},
         {t("SID_COMP_KNEE"), marked(ch, "comp.knee", text(kneeText(c.knee)))},
         {t("SID_COMP_ATTACK"), marked(ch, "comp.attack", text(compTimeText(c.attack)))},
         {t("SID_COMP_RELEASE"), marked(ch, "comp.release", text(compTimeText(c.release)))}},
        false);
    footer();
}

}  // namespace orv::report
