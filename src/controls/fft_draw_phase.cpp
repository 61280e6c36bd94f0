/*
 * Draws a frequency-response plot into off-screen images and shows them in the widget. Curve,
 * marker, box and text calls store their data, and changed curves also mark the curve page as
 * stale. Drawing then runs in stages: the grid is painted once and cached, the curves go over it
 * on plotsPage_, and UpdateCurvePage lays the markers, labels and selected box over a copy of that
 * page inside screen_. paintEvent copies from screen_, first catching up on whatever the stale
 * flags report. ensureLayout ties this together: it rebuilds the pages when the size or layout
 * changes, so code that needs page sizes or axes has to run it first.
 */
#include "controls/fft_draw_phase.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "controls/plot_painter.h"
#include "curve_layout/curve_layout.h"

namespace orv {

namespace {

QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// The translucent grey of the selected band's fill.
const QColor kFillColour(128, 128, 128, 30);

}  // namespace

LMyFFTDrawPhase::LMyFFTDrawPhase(QWidget* parent) : QWidget(parent) {
    // With this attribute Qt does not clear the background before a paint, so paintEvent has to
    // cover all the pixels itself. It can, because screen_ has the widget's size and is filled
    // with the background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    props_.AxisLabelFont.setPointSize(8);
    text_.font.setPointSize(8);
    resize(500, 250);
}

void LMyFFTDrawPhase::SetUpAsResponsePlot() {
    // The setters below would each redraw the plot while AutoRedraw is on. It is switched off for
    // their duration and then restored, so the whole set costs one redraw, or none if the caller
    // had it off.
    const bool redraw = props_.AutoRedraw;
    props_.AutoRedraw = false;
    SetColor(Qt::black);
    SetAxisColor(QColor(0x00, 0x8C, 0x00));
    SetGridColor(QColor(0x00, 0x48, 0x00));
    SetYAutoScale(false);
    SetXAutoScale(false);
    SetYLabelScale(1.0);
    SetYMax(18.0);
    SetYMin(-18.0);
    SetXMin(966.0);
    SetXMax(3840.0);
    SetYLabelPrecision(5);
    SetVertTickLength(0);
    SetHorzTickLength(0);
    SetNumVertGrid(10);
    SetNumHorzGrid(11);
    SetYLabel("dB");
    SetFFTNuimber(TFFTNumber::n4096);
    SetSampleRate(TSampleRate::n96000);
    SetAxisLabelFont(props_.AxisLabelFont, QColor(180, 180, 180));  // the window-border grey
    props_.AutoRedraw = redraw;
    if (redraw) DrawPlotsAndLabels();
}

// The mapping is built on each call, so a range changed by findRanges or a new layout takes effect
// without a cache to reset. It reads layout_, so the layout must be current by then.
PlotAxes LMyFFTDrawPhase::axes() const {
    return PlotAxes(props_, layout_.curve.size());
}

// Lays the plot out again if it was flagged or the size has changed, and returns whether the
// layout can be drawn on. New images lose their old contents, so a new layout marks the grid, the
// curves and the screen as stale together.
bool LMyFFTDrawPhase::ensureLayout() {
    if (!layoutValid_ || screen_.size() != size()) {
        layout_ = LayOutPlot({size(), props_.AxisLabelFont,
                              std::max(props_.XLabelPrecision, props_.YLabelPrecision),
                              props_.ShowXLabel, props_.ShowYLabel});
        const auto page = [](const QRect& r) {
            // Opaque pages: copying them to the screen image is a plain memory copy.
            return r.isEmpty() ? QImage() : QImage(r.size(), QImage::Format_RGB32);
        };
        // At least one pixel each way, so that a widget of zero width or height still gets an
        // image a painter can open.
        screen_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        screen_.fill(props_.Color);
        plotsPage_ = page(layout_.curve);
        xLabelPage_ = page(layout_.xLabels);
        yLabelPage_ = page(layout_.yLabels);
        // A new QImage holds undefined pixels. For a hidden widget drawAllPlots returns early, yet
        // UpdateCurvePage still copies this page, so it needs a background now. The label strips
        // are filled by their own drawing methods.
        if (!plotsPage_.isNull()) plotsPage_.fill(props_.Color);
        layoutValid_ = true;
        plotsStale_ = true;
        gridStale_ = true;
        screenStale_ = true;  // the new screen image is blank until the next full redraw
    }
    return layout_.valid();
}

const PlotLayout& LMyFFTDrawPhase::Layout() {
    ensureLayout();
    return layout_;
}

// ---- curves -------------------------------------------------------------------------------

LMyFFTDrawPhase::PlotMember* LMyFFTDrawPhase::findPlot(int number) {
    const auto it = std::find_if(plots_.begin(), plots_.end(),
                                 [number](const PlotMember& m) { return m.number == number; });
    return it == plots_.end() ? nullptr : &*it;
}

// The values are copied. A known plot number gets new values but keeps its first colour, style and
// place in the order; to change those, remove the plot first. Null or a count of 0 leaves an empty
// curve that HasPlot still reports.
void LMyFFTDrawPhase::FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int style) {
    std::vector<double> values;
    if (y && count > 0) values.assign(y, y + count);
    if (PlotMember* m = findPlot(plotNumber)) {
        m->y = std::move(values);
    } else {
        // New plots go to the front and drawAllPlots paints from the front, so older curves end up
        // on top: plots added as 1, 2, 3 are painted 3, 2, 1.
        plots_.push_front({plotNumber, std::move(values), toQColor(colour), style});
    }
    afterPlotsChanged();
}

bool LMyFFTDrawPhase::RemovePlot(int plotNumber) {
    const auto it = std::find_if(plots_.begin(), plots_.end(), [plotNumber](const PlotMember& m) {
        return m.number == plotNumber;
    });
    // An unknown number changes nothing: the ranges stay and no redraw is caused.
    if (it == plots_.end()) return false;
    plots_.erase(it);
    afterPlotsChanged();
    return true;
}

bool LMyFFTDrawPhase::HasPlot(int plotNumber) const {
    return std::any_of(plots_.begin(), plots_.end(),
                       [plotNumber](const PlotMember& m) { return m.number == plotNumber; });
}

QColor LMyFFTDrawPhase::PlotColour(int plotNumber) const {
    for (const PlotMember& m : plots_) {
        if (m.number == plotNumber) return m.colour;
    }
    // A default QColor is invalid, which tells an unknown plot number from one drawn in black.
    return {};
}

// Auto scale overwrites the limits kept in props_, so limits set by hand are lost once a curve
// changes. Values 3 and -2 give a Y range of -2..3.
void LMyFFTDrawPhase::findRanges() {
    if (props_.YAutoScale) {
        double lo = 1, hi = -1;
        bool first = true;
        for (const PlotMember& m : plots_) {
            for (double v : m.y) {
                if (first) lo = hi = v;
                first = false;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Without a single value the start limits are still 1 and -1, and the swap turns them into
        // -1..1.
        if (first) std::swap(lo, hi);
        props_.YMin = lo;
        props_.YMax = hi;
        RepairRange(props_.YMin, props_.YMax);
    }
    if (props_.XAutoScale) {
        // X is the index into the curve, so the longest one sets the end: 4096 values give
        // 0..4095. With no plots the range is -1..1.
        double hi = plots_.empty() ? 1 : 0, lo = plots_.empty() ? -1 : 0;
        for (const PlotMember& m : plots_) hi = std::max(hi, double(m.y.size()) - 1);
        props_.XMin = lo;
        props_.XMax = hi;
        RepairRange(props_.XMin, props_.XMax);
    }
}

// The flag is set even when AutoRedraw is off, so the next UpdateCurvePage or repaint picks the
// change up. The widget itself is not updated from here, which lets callers batch several curves.
void LMyFFTDrawPhase::afterPlotsChanged() {
    findRanges();
    plotsStale_ = true;
    if (props_.AutoRedraw) drawPlotsAndLabelsNoUpdate();
}

// ---- blocks, parameter box, text ----------------------------------------------------------

void LMyFFTDrawPhase::DrawBlock(double y, double x, Rgb colour, int slot, bool hidden, int kind) {
    // Out-of-range slots are dropped silently. The marker is stored and appears with the next
    // UpdateCurvePage; the values from SetBlockParameter are left as they were.
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[std::size_t(slot)];
    b.x = x;
    b.y = y;
    b.colour = toQColor(colour);
    b.hidden = hidden;
    b.kind = kind;
}

void LMyFFTDrawPhase::SetBlockParameter(int slot, double freqHz, double gainDb, double q,
                                        int code) {
    if (slot < 0 || slot >= kBlockCount) return;
    Block& b = blocks_[std::size_t(slot)];
    b.freqHz = freqHz;
    b.gainDb = gainDb;
    b.q = q;
    b.code = code;
}

QPoint LMyFFTDrawPhase::GetBlockPos(int slot) {
    if (slot < 0 || slot >= kBlockCount) return {-100000, -100000};
    // A resize just flags the layout, so it may be out of date here and the position would be
    // computed for the old size.
    ensureLayout();
    const Block& b = blocks_[std::size_t(slot)];
    return axes().screen(b.x, b.y).toPoint();
}

void LMyFFTDrawPhase::SetParameterDisplay(bool on) {
    showAllParams_ = on;
}

void LMyFFTDrawPhase::DrawParam(int kind, double y, double x, float freqHz, double q, Rgb colour) {
    // Clearing the lines makes paintSelectedBox draw a band's texts instead of a crossover's. The
    // shading and the visibility are not touched; DrawCurveFill and SetCurveDisplay set those.
    box_.lines.clear();
    box_.kind = kind;
    box_.y = y;
    box_.x = x;
    box_.freqHz = freqHz;
    box_.q = q;
    box_.colour = toQColor(colour);
}

void LMyFFTDrawPhase::DrawCurveFill(int, const double* values, int count) {
    // The fill's shape follows the kind given to DrawParam, so only the values are kept.
    if (values && count > 0) {
        box_.fill.assign(values, values + count);
    } else {
        box_.fill.clear();
    }
}

void LMyFFTDrawPhase::SetCurveDisplay(bool on) {
    box_.show = on;
}

void LMyFFTDrawPhase::DrawMarkerBox(int slot, const QStringList& lines, QColor colour) {
    if (slot < 0 || slot >= kBlockCount) return;
    // The position is copied from the marker now, so DrawBlock has to come first, and a marker
    // moved later leaves the box behind until this is called again.
    const Block& b = blocks_[std::size_t(slot)];
    box_.kind = 10;
    box_.x = b.x;
    box_.y = b.y;
    box_.colour = colour;
    box_.lines = lines;
    box_.fill.clear();
    box_.show = true;
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int fontSize, QColor colour, const QString& fontName,
                                const QString& text) {
    // The position is in curve-page pixels, since composeCurvePage moves the origin there. An
    // empty text removes the line.
    text_.at = QPoint(x, y);
    text_.font = QFont(fontName);
    // QFont rejects point sizes of 0 or less, so 1 is the floor.
    text_.font.setPointSize(std::max(fontSize, 1));
    text_.colour = colour;
    text_.text = text;
}

// ---- pages --------------------------------------------------------------------------------

void LMyFFTDrawPhase::drawAllPlots() {
    // A hidden plot is redrawn when it is painted next.
    if (!ensureLayout() || !isVisible()) {
        // Keeping the flag set makes UpdateCurvePage and paintEvent try again later.
        plotsStale_ = true;
        return;
    }
    plotsStale_ = false;
    const PlotAxes a = axes();
    // The grid only changes with the layout and the properties; curves change all the time.
    if (gridStale_ || gridPage_.size() != plotsPage_.size()) {
        gridPage_ = QImage(plotsPage_.size(), plotsPage_.format());
        gridPage_.fill(props_.Color);
        QPainter g(&gridPage_);
        PaintGridAndAxes(g, props_, a, gridPage_.size());
        gridStale_ = false;
    }
    QPainter p(&plotsPage_);
    // The opaque grid page covers the whole curve page and so wipes the previous curves; no
    // separate fill is needed.
    p.drawImage(0, 0, gridPage_);
    for (const PlotMember& m : plots_) {
        PaintCurve(p, m.y, m.colour, m.style, props_.PointSize, a, plotsPage_.size());
    }
    // Dashes come after all the whole curves, so no whole curve can cover them. With the list {3,
    // 5} there are two turns: plot 3 takes turn 0 and plot 5 turn 1. A listed number without a
    // curve still uses up its turn.
    const int turns = int(interleaved_.size());
    for (int turn = 0; turn < turns; ++turn)
        for (const PlotMember& m : plots_)
            if (m.number == interleaved_[std::size_t(turn)])
                PaintCurveDashes(p, m.y, m.colour, turn, turns, a, plotsPage_.size());
}

void LMyFFTDrawPhase::SetInterleavedPlots(std::vector<int> plotNumbers) {
    interleaved_ = std::move(plotNumbers);
    // No redraw follows, even with AutoRedraw on; the new order shows after the next
    // UpdateCurvePage or repaint.
    plotsStale_ = true;
}

void LMyFFTDrawPhase::drawXAxisLabels() {
    if (!ensureLayout() || !layout_.xLabelsShown || xLabelPage_.isNull()) return;
    xLabelPage_.fill(props_.Color);
    QPainter p(&xLabelPage_);
    p.setFont(props_.AxisLabelFont);
    p.setPen(props_.AxisLabelColor);
    const QFontMetrics fm(props_.AxisLabelFont);
    for (const AxisLabel& l : axes().xLabels(width())) {
        // Centres the text on its position: a 20 pixel wide label at 100 starts at 90.
        const int x = int(std::lround(l.position)) - fm.horizontalAdvance(l.text) / 2;
        p.drawText(x, 1 + fm.ascent(), l.text);
    }
    // The painter must let go of the strip before copyToScreen reads it as a source.
    p.end();
    copyToScreen(layout_.xLabels, xLabelPage_);
}

void LMyFFTDrawPhase::drawYAxisLabels() {
    if (!ensureLayout() || !layout_.yLabelsShown || yLabelPage_.isNull()) return;
    yLabelPage_.fill(props_.Color);
    QPainter p(&yLabelPage_);
    p.setFont(props_.AxisLabelFont);
    p.setPen(props_.AxisLabelColor);
    const QFontMetrics fm(props_.AxisLabelFont);
    const std::vector<AxisLabel> labels = axes().yLabels();
    // Texts are right-aligned with a gap of 2 pixels: in a strip 40 wide, a text 18 wide starts at
    // 20.
    const int right = yLabelPage_.width() - 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const AxisLabel& l = labels[i];
        const int x = right - fm.horizontalAdvance(l.text);
        int baseline;
        // The end labels are pinned to the strip's edges so that their text is not cut off. This
        // relies on yLabels listing the top label first; a lone label counts as the top one.
        if (i == 0) {
            baseline = fm.ascent();  // top label hangs from the top
        } else if (i + 1 == labels.size()) {
            // The bottom label stands on the bottom edge with its descent inside the control.
            baseline = yLabelPage_.height() - 1 - fm.descent();
        } else {
            // Centres the text on its position: with height 14, ascent 11 and position 100 the
            // baseline is 100 - 7 + 11 = 104.
            baseline = int(std::lround(l.position)) - fm.height() / 2 + fm.ascent();
        }
        p.drawText(x, baseline, l.text);
    }
    p.end();
    copyToScreen(layout_.yLabels, yLabelPage_);
}

void LMyFFTDrawPhase::drawPlotsAndLabelsNoUpdate() {
    drawAllPlots();
    // Labels only follow the data when a range follows it.
    if (props_.YAutoScale || props_.XAutoScale) {
        // copyToScreen still writes the strips into screen_; the flag just holds back its update
        // request. The old value is restored so that a call during a paint does not end that state
        // early.
        const bool wasPainting = painting_;
        painting_ = true;  // draw the strips but leave the screen as it is
        drawXAxisLabels();
        drawYAxisLabels();
        painting_ = wasPainting;
    }
}

void LMyFFTDrawPhase::paintBlocks(QPainter& p, const PlotAxes& a) {
    // A marker at the box's pixel position gets no texts in the loop below, because
    // paintSelectedBox writes them for a shown box and they would be drawn twice.
    const QPoint boxAt = a.screen(box_.x, box_.y).toPoint();
    // The parameter texts take their font from the last DrawTextA call, at a fixed size of 8
    // points.
    QFont paramFont = text_.font;
    paramFont.setPointSize(8);
    // A block with its number and texts reaches at most this far from its point.
    const QRect reach = plotsPage_.rect().adjusted(-80, -80, 80, 80);
    for (int slot = 0; slot < kBlockCount; ++slot) {
        const Block& b = blocks_[std::size_t(slot)];
        const QPoint at = a.screen(b.x, b.y).toPoint();
        if (b.hidden || !reach.contains(at)) continue;  // unset blocks sit far to the left
        PaintBlock(p, at, b.colour, b.kind, 5);
        if (showAllParams_ && b.kind == curve_layout::kBandMarker && at != boxAt) {
            PaintTextLines(
                p, ParamTextLines(ShowAllTextKind(b.code), at.x(), at.y(), b.y, b.freqHz, b.q),
                paramFont, Qt::white);
        }
    }
}

namespace {
// The shown markers with labels, in the order their labels are placed: the bands first, then the
// crossovers, whose labels give way.
std::vector<int> labelledSlots(const std::array<bool, LMyFFTDrawPhase::kBlockCount>& shown,
                               const std::array<int, LMyFFTDrawPhase::kBlockCount>& kinds) {
    // Pass 0 collects the bands and pass 1 the crossovers, each in slot order. With a crossover in
    // slot 2 and a band in slot 5, both shown, the result is 5, 2.
    std::vector<int> slots;
    for (int pass = 0; pass < 2; ++pass)
        for (int slot = 0; slot < LMyFFTDrawPhase::kBlockCount; ++slot) {
            const int kind = kinds[std::size_t(slot)];
            const bool crossover = curve_layout::isCrossoverMarker(kind);
            if (shown[std::size_t(slot)] && (kind <= curve_layout::kBandMarker || crossover) &&
                crossover == (pass == 1))
                slots.push_back(slot);
        }
    return slots;
}
}  // namespace

std::vector<LMyFFTDrawPhase::PlacedLabel> LMyFFTDrawPhase::MarkerLabels() {
    if (!ensureLayout()) return {};
    const PlotAxes a = axes();
    // The same reach as in paintBlocks, so that labels go to the markers painted there. Change
    // both together.
    const QRect reach = plotsPage_.rect().adjusted(-80, -80, 80, 80);
    std::array<bool, kBlockCount> shown{};
    std::array<int, kBlockCount> kinds{};
    for (int slot = 0; slot < kBlockCount; ++slot) {
        const Block& b = blocks_[std::size_t(slot)];
        shown[std::size_t(slot)] = !b.hidden && reach.contains(a.screen(b.x, b.y).toPoint());
        kinds[std::size_t(slot)] = b.kind;
    }
    const std::vector<int> slots = labelledSlots(shown, kinds);
    std::vector<MarkerLabel> labels;
    for (int slot : slots) {
        const Block& b = blocks_[std::size_t(slot)];
        // paintMarkerLabels must use this same font, or the text would not fit the rectangle
        // measured here.
        const QFontMetrics fm(MarkerLabelFont(font(), b.kind));
        labels.push_back({a.screen(b.x, b.y).toPoint(),
                          QSize(fm.horizontalAdvance(MarkerLabelText(slot, b.kind)), fm.height())});
    }
    // Markers without labels still keep labels off themselves.
    std::vector<MarkerLabel> all = labels;
    for (int slot = 0; slot < kBlockCount; ++slot)
        if (shown[std::size_t(slot)] && std::find(slots.begin(), slots.end(), slot) == slots.end())
            all.push_back(
                {a.screen(blocks_[std::size_t(slot)].x, blocks_[std::size_t(slot)].y).toPoint(),
                 QSize()});
    const std::vector<QRect> rects = PlaceMarkerLabels(all, plotsPage_.rect());
    std::vector<PlacedLabel> out;
    // The labelled markers come first in the list given to PlaceMarkerLabels, so rects[i] belongs
    // to slots[i]. With three labelled and two unlabelled markers, the first three rectangles are
    // used and the rest dropped.
    for (std::size_t i = 0; i < slots.size(); ++i) out.push_back({slots[i], rects[i]});
    return out;
}

QRect LMyFFTDrawPhase::TextARect() {
    if (text_.text.isEmpty()) return {};
    const QFontMetrics fm(text_.font);
    return QRect(text_.at, QSize(fm.horizontalAdvance(text_.text), fm.height()));
}

void LMyFFTDrawPhase::paintMarkerLabels(QPainter& p, const PlotAxes&) {
    for (const PlacedLabel& l : MarkerLabels()) {
        const Block& b = blocks_[std::size_t(l.slot)];
        PaintMarkerLabel(p, l.rect, MarkerLabelText(l.slot, b.kind),
                         MarkerLabelFont(font(), b.kind));
    }
}

void LMyFFTDrawPhase::paintSelectedBox(QPainter& p, const PlotAxes& a) {
    if (!box_.show) return;
    const QPoint at = a.screen(box_.x, box_.y).toPoint();
    QFont paramFont = text_.font;
    paramFont.setPointSize(8);
    if (!box_.lines.isEmpty()) {
        // A crossover's box: its lines above its marker, where a band's frequency line stands.
        std::vector<TextLine> lines;
        // The last line stays 43 pixels above the marker and earlier ones stack upwards by 13. For
        // two lines and a marker at y 200, top is 200 - 43 - 13 = 144, and the lines stand at 144
        // and 157.
        const int top = at.y() - 43 - 13 * int(box_.lines.size() - 1);
        for (int i = 0; i < box_.lines.size(); ++i)
            lines.push_back({QPoint(at.x() - 20, top + 13 * i), box_.lines[i]});
        PaintTextLines(p, lines, paramFont, box_.colour);
        return;
    }
    PaintTextLines(p, ParamTextLines(box_.kind, at.x(), at.y(), box_.y, box_.freqHz, box_.q),
                   paramFont, box_.colour);
    if (box_.fill.empty()) return;
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen outline(kFillColour, 1);
    outline.setCosmetic(true);  // one pixel wide, and drawn without the general stroker
    p.setPen(outline);
    p.setBrush(kFillColour);
    p.drawPath(FillPath(box_.kind, box_.y, box_.fill, a, plotsPage_.size()));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void LMyFFTDrawPhase::composeCurvePage() {
    // The curve page is the curves with markers, the text line and the selected box laid over
    // them, built afresh on the screen image each time: a moved marker leaves nothing behind and
    // the translucent fill never darkens by repetition.
    QPainter p(&screen_);
    p.drawImage(layout_.curve.topLeft(), plotsPage_);
    // The clip is in screen coordinates and must be set before the translation; after it, a page
    // at (40, 5) would be clipped from (80, 10). It keeps markers near the edge out of the label
    // strips.
    p.setClipRect(layout_.curve);
    p.translate(layout_.curve.topLeft());
    const PlotAxes a = axes();
    // The free text ("BYPASS") lies under the markers and their labels: it never hides them.
    if (!text_.text.isEmpty())
        PaintTextLines(p, {{text_.at, text_.text}}, text_.font, text_.colour);
    paintBlocks(p, a);
    paintMarkerLabels(p, a);
    paintSelectedBox(p, a);
}

void LMyFFTDrawPhase::copyToScreen(const QRect& where, const QImage& page) {
    if (page.isNull()) return;
    QPainter p(&screen_);
    p.drawImage(where.topLeft(), page);
    p.end();
    // An update requested during a paint would schedule another paint, and so on without end.
    // paintEvent shows the image itself right afterwards.
    if (!painting_) update(where);
}

void LMyFFTDrawPhase::UpdateCurvePage() {
    if (!ensureLayout()) return;
    // Curves are redrawn when stale; otherwise a moved marker costs just a copy of the page and
    // its overlays.
    if (plotsStale_) drawAllPlots();
    composeCurvePage();
    if (!painting_) update(layout_.curve);
}

void LMyFFTDrawPhase::DrawPlotsAndLabels() {
    drawAllPlots();
    drawXAxisLabels();
    drawYAxisLabels();
    UpdateCurvePage();
}

void LMyFFTDrawPhase::Redraw() {
    // This has to come before the flag is cleared, because a new layout sets screenStale_ again
    // and the next paint would then repeat all the work.
    ensureLayout();
    screenStale_ = false;
    screen_.fill(props_.Color);
    DrawPlotsAndLabels();
    if (!painting_) update();
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent* e) {
    painting_ = true;
    // A new size or blank screen needs everything, including the axis labels; stale curves alone
    // need just the curve page. If neither holds, the finished image is copied as it is.
    if (!layoutValid_ || screen_.size() != size() || screenStale_) {
        Redraw();
    } else if (plotsStale_) {
        UpdateCurvePage();
    }
    painting_ = false;
    QPainter p(this);
    p.drawImage(e->rect(), screen_, e->rect());
}

void LMyFFTDrawPhase::resizeEvent(QResizeEvent*) {
    // The images are rebuilt when next needed, so several resizes before a paint cost one layout.
    layoutValid_ = false;
}

std::vector<AxisLabel> LMyFFTDrawPhase::XLabels() {
    // The labels are computed from the current layout and ranges, not read back from the strip, so
    // the answer does not depend on an earlier paint.
    ensureLayout();
    return layout_.xLabelsShown ? axes().xLabels(width()) : std::vector<AxisLabel>{};
}

std::vector<AxisLabel> LMyFFTDrawPhase::YLabels() {
    ensureLayout();
    return layout_.yLabelsShown ? axes().yLabels() : std::vector<AxisLabel>{};
}

}  // namespace orv
