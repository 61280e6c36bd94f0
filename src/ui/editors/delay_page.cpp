/*
 * Keeps three views of each of six output delays in step: a slider, a text box and a marker
 * dragged along a line. The slider holds the value the other two are drawn from. A drag or a typed
 * entry sets the slider, whose valueChanged redraws the marker and texts and emits the edit.
 * show() runs the other way and sets the slider under a signal blocker. Delays stay in samples;
 * the unit matters just for their text. Outputs 0 to 5 are channels 2 to 7.
 */
#include "ui/editors/delay_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <functional>

#include "dsp/colours.h"
#include "model/delay_entry.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {

constexpr int kLineLeft = 45, kLineDesignWidth = 1005, kLineHeight = 30, kLineStep = 38;
constexpr int kDashWidth = 6;  // one "-" of a line text stands for six pixels of the line

// A delay line: a label that reports the mouse to the page. While a button is held down Qt
// keeps sending the moves and the release to the label that was pressed.
class DelayLineLabel : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void(QPoint)> pressed;
    std::function<void(QPoint, bool)> moved;
    std::function<void()> released;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && pressed) pressed(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A move event's button() is no button, so the held state comes from buttons(); a plain
        // hover reports false.
        if (moved) moved(e->position().toPoint(), (e->buttons() & Qt::LeftButton) != 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && released) released();
    }
};

// The marker: a disc in the output's curve colour with a pointer to the line's end.
QPixmap markerPicture(int ch) {
    const Rgb c = channelColour(ch);
    const int s = DelayPage::kMarkerSize;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(c.r, c.g, c.b));
    p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF tip[] = {{s * 0.30, s * 0.30}, {s * 0.72, s * 0.5}, {s * 0.30, s * 0.70}};
    p.drawPolygon(tip, 3);
    return pm;
}

QString dashes(int n) {
    // A drag left of the zero position gives a negative count, which becomes an empty line.
    return QString(std::max(0, n), QLatin1Char('-'));
}

}  // namespace

int DelayPage::markerLeftFor(int lineWidth, int samples) {
    return (lineWidth - kLineMargin) * samples / scales::kDelayMaxSamples + kMarkerLeft;
}

int DelayPage::dragSamples(int lineWidth, int x) {
    // Without this a width of 90 would divide by zero and a smaller one would reverse the
    // direction.
    if (lineWidth <= kLineMargin) return 0;
    // Taking off 15 undoes the hot spot's offset, see nearHotSpot. At width 1005, x 15 gives 0 and
    // x 930 or more gives 915, the full delay. An x below 15 can give a negative result, which the
    // slider's range stops at 0.
    x = std::min(x, lineWidth - 75) - kGrabRange;
    return x * scales::kDelayMaxSamples / (lineWidth - kLineMargin);
}

DelayPage::DelayPage(QWidget* workArea)
    : Page(page::kDelay, workArea, QStringLiteral("rzgFftDelay"), QStringLiteral("rzgParamDelay")) {
    // The slider handlers use the lines and markers, and placeMarker reads the sliders, so both
    // steps must be done before a layout or show().
    buildLines();
    buildControls();
}

void DelayPage::buildLines() {
    QFrame* curve = curvePanel();
    makeLabel(curve, QStringLiteral("lbFftDelayOut"), QStringLiteral("Output Delay"), 8, 4, 300);
    lines_ = makePanel(curve, QStringLiteral("plFftDelayOut"), 8, 26, 1000, 200);
    QFont dashFont = lines_->font();
    // The spacing is added to the font's own advance, so a dash 4 pixels wide gets 2 more.
    dashFont.setLetterSpacing(QFont::AbsoluteSpacing,
                              kDashWidth - QFontMetricsF(dashFont).horizontalAdvance(u'-'));
    for (int out = 0; out < 6; ++out) {
        Output& o = out_[std::size_t(out)];
        const QString sfx = channelSuffix(out + 2);
        o.title = makeLabel(lines_, QStringLiteral("lbDelayShow") + sfx, sfx, 4, 0, 38);
        auto* line = new DelayLineLabel(lines_);
        line->setObjectName(QStringLiteral("lbDelayLine") + sfx);
        line->setFont(dashFont);
        // Without tracking, moves arrive just while a button is held, and lineMoved could not set
        // the hover cursor.
        line->setMouseTracking(true);
        line->pressed = [this, out](QPoint pos) { linePressed(out, pos); };
        line->moved = [this, out](QPoint pos, bool down) { lineMoved(out, pos, down); };
        line->released = [this] { lineReleased(); };
        setTag(line, out + 2);
        o.line = line;
    }
    // Markers and their labels lie over the lines.
    for (int out = 0; out < 6; ++out) {
        Output& o = out_[std::size_t(out)];
        const QString sfx = channelSuffix(out + 2);
        o.marker = new QLabel(lines_);
        o.marker->setObjectName(QStringLiteral("imDelay") + sfx);
        o.marker->setPixmap(markerPicture(out + 2));
        o.marker->resize(kMarkerSize, kMarkerSize);
        // The line under the marker takes the mouse, so a press on the marker starts a drag.
        o.marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTag(o.marker, out + 2);
        o.time = makeLabel(lines_, QStringLiteral("lbFftDelayTime") + sfx, QStringLiteral("0.00ms"),
                           0, 0, 90);
        o.time->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTag(o.time, out + 2);
    }
}

void DelayPage::buildControls() {
    QFrame* param = paramPanel();
    auto* unitPanel = makePanel(param, QStringLiteral("rzgUint"), 4, 4, 120, 286);
    makeLabel(unitPanel, QStringLiteral("lbDelayUnit"), QStringLiteral("Unit"), 6, 2, 100);
    units_ = new QButtonGroup(unitPanel);
    for (int k = 0; k < 3; ++k) {
        auto* b = makeToggle(unitPanel, QStringLiteral("rzbUnit%1").arg(k), QString(), 10,
                             30 + 34 * k, 90);
        setTag(b, k);
        units_->addButton(b, k);
    }
    units_->button(0)->setChecked(true);
    QObject::connect(units_, &QButtonGroup::buttonClicked, unitPanel,
                     [this](QAbstractButton* b) { onUnit(tagOf(b)); });

    auto* outputs = makePanel(param, QStringLiteral("rzgDelayOutput"), 130, 4, 960, 286);
    makeLabel(outputs, QStringLiteral("lbDelayOutput"), QStringLiteral("OUT"), 6, 2, 100);
    for (int out = 0; out < 6; ++out) {
        Output& o = out_[std::size_t(out)];
        const QString sfx = channelSuffix(out + 2);
        const int x = 8 + 158 * out;
        makeLabel(outputs, QStringLiteral("lbDelayName") + sfx, sfx, x, 26, 150)
            ->setAlignment(Qt::AlignCenter);
        o.slider = new QSlider(Qt::Vertical, outputs);
        fineDrag(o.slider);
        o.slider->setObjectName(QStringLiteral("isDelay") + sfx);
        o.slider->setRange(0, scales::kDelayMaxSamples);
        o.slider->setSingleStep(1);
        o.slider->setGeometry(x + 60, 48, 30, 196);
        setTag(o.slider, out + 2);
        o.box = makeValueBox(outputs, QStringLiteral("cvdDelay") + sfx, x + 20, 252, 110);
        o.box->setText(QStringLiteral("0.00ms"));
        setTag(o.box, out + 2);
        // Only user actions reach these: the page shows the model under signal blockers.
        QObject::connect(o.slider, &QSlider::valueChanged, o.slider,
                         [this, s = o.slider](int p) { onSlider(tagOf(s) - 2, p); });
        QObject::connect(o.box, &QLineEdit::editingFinished, o.box,
                         [this, b = o.box] { onTyped(tagOf(b) - 2); });
        sliderField(o.box, o.slider);
    }
}

// The slider already holds the new value when valueChanged fires, so both helpers read it from
// there.
void DelayPage::onSlider(int out, int samples) {
    placeMarker(out);
    writeTexts(out);
    emitEdit(ParamEdit::delay(out + 2, std::uint16_t(samples)));
}

void DelayPage::onUnit(int u) {
    if (u < 0 || u > 2) return;
    unit_ = u;
    for (int out = 0; out < 6; ++out) writeTexts(out);
    emitEdit(ParamEdit::delayUnit(std::uint16_t(u)));
}

// Enter or leaving the box. A new position moves the slider, whose change makes the edit; the
// box then shows the slider's delay, whatever was typed.
void DelayPage::onTyped(int out) {
    Output& o = out_[std::size_t(out)];
    const std::optional<int> samples = typedDelaySamples(o.box->text().toStdString(), unit_);
    if (samples && *samples != o.slider->value()) o.slider->setValue(*samples);
    // onSlider rewrites the box just when the value changes; a rejected or unchanged entry is put
    // right here.
    o.box->setText(QString::fromStdString(scales::delayText(o.slider->value(), unit_)));
    o.box->end(false);
}

void DelayPage::show(ParamKind kind, int ch) {
    if (!bound()) return;
    if (kind == ParamKind::DelayUnit) {
        // An unknown unit would make the button lookup below return null.
        unit_ = std::clamp(int(unit().live.delayUnit()), 0, 2);
        const QSignalBlocker quiet(units_);
        units_->button(unit_)->setChecked(true);
        for (int out = 0; out < 6; ++out) writeTexts(out);
        return;
    }
    if (kind != ParamKind::Delay || !isOutput(ch)) return;
    Output& o = out_[std::size_t(ch - 2)];
    {
        // Blocked so that the model's value is not emitted as a new edit. onSlider stays silent
        // too, so the marker and texts are updated by hand below.
        const QSignalBlocker quiet(o.slider);
        o.slider->setValue(std::clamp(int(unit().delay(ch)), 0, scales::kDelayMaxSamples));
    }
    placeMarker(ch - 2);
    writeTexts(ch - 2);
}

// The line's geometry must be set first. At width 1005 and full delay, left is 955 and the line
// gets 915 / 6 = 152 dashes, which end just inside the marker's left edge, as the line starts 5
// pixels right of kMarkerLeft.
void DelayPage::placeMarker(int out) {
    Output& o = out_[std::size_t(out)];
    const int left = markerLeftFor(o.line->width(), o.slider->value());
    o.marker->move(left, o.line->y() + (o.line->height() - kMarkerSize) / 2);
    o.time->move(left + kMarkerSize, o.marker->y() + kMarkerSize / 4);
    o.line->setText(dashes((left - kMarkerLeft) / kDashWidth));
}

void DelayPage::writeTexts(int out) {
    Output& o = out_[std::size_t(out)];
    const QString text = QString::fromStdString(scales::delayText(o.slider->value(), unit_));
    o.box->setText(text);
    o.time->setText(text);
}

bool DelayPage::nearHotSpot(int out, QPoint pos) const {
    const Output& o = out_[std::size_t(out)];
    // The marker's x is in panel coordinates but pos is in the line's, which starts at 45, so -25
    // means a point 20 pixels into the marker. At zero delay that is 40 - 25 = 15, the x for which
    // dragSamples gives 0, so taking the marker exactly there does not make it jump.
    const int hotX = o.marker->x() - 25, hotY = o.line->height() / 2;
    return std::abs(pos.x() - hotX) <= kGrabRange && std::abs(pos.y() - hotY) <= kGrabRange;
}

void DelayPage::linePressed(int out, QPoint pos) {
    // A press elsewhere leaves dragging_ at -1, so moving onto a marker with the button held does
    // not pick it up.
    if (nearHotSpot(out, pos)) dragging_ = out;
}

void DelayPage::lineMoved(int out, QPoint pos, bool buttonDown) {
    Output& o = out_[std::size_t(out)];
    if (dragging_ < 0 || !buttonDown) {
        if (nearHotSpot(out, pos))
            o.line->setCursor(Qt::PointingHandCursor);
        else
            o.line->unsetCursor();
        return;
    }
    Output& d = out_[std::size_t(dragging_)];
    const int w = d.line->width();
    // The slider keeps the position within its range; its change makes the edit.
    d.slider->setValue(dragSamples(w, pos.x()));
    // Must follow setValue: a changed value runs placeMarker, which writes the dashes from the
    // slider's whole samples. This text follows the mouse instead.
    d.line->setText(dashes((std::min(pos.x(), w - 75) - kGrabRange) / kDashWidth));
}

void DelayPage::lineReleased() {
    // Nothing is left to send, since each slider change during the drag made its own edit.
    dragging_ = -1;
}

void DelayPage::layoutContent(const PageGeometry& g) {
    const int h = g.delayPanelHeight();
    const int w = g.curvePanelWidth() - 30;
    lines_->setGeometry(8, 26, w, h);
    // The lines move down over the extra height in sixths and grow with the extra width.
    const int lineWidth = kLineDesignWidth + g.extraWidth();
    for (int out = 0; out < 6; ++out) {
        Output& o = out_[std::size_t(out)];
        // With 60 pixels of extra height each line moves 10 further than the one above: the tops
        // are 6, 54, 102 and so on to 246.
        const int top = 6 + kLineStep * out + g.extraHeight() * out / 6;
        o.line->setGeometry(kLineLeft, top, lineWidth, kLineHeight);
        o.title->move(4, top + (kLineHeight - o.title->height()) / 2);
        // A resize changes no slider value, so no signal would move the marker to the new width
        // and top.
        placeMarker(out);
    }
}

}  // namespace orv
