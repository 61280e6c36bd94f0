/*
 * Builds the compressor controls of the six outputs, channels 2 to 7, and one display that shows a
 * single output at a time. A move of a control goes through changed(), which writes the text box,
 * starts the curve's timer and, when a unit is bound, emits one edit of the whole compressor
 * setting; typed text passes through typed() and joins the same path. The model comes back through
 * show(), which sets the controls without raising a change, so an edit cannot loop. Sliders and
 * up-downs are told apart by k < Ratio, so the order of the Field enum matters.
 */
#include "ui/editors/comp_page.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "model/entry_rules.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/dynamics_fields.h"
#include "ui/editors/page_widgets.h"
#include "ui/editors/up_down.h"
#include "ui/language/language.h"

namespace orv {

namespace {

// Indexed by Field, so the order must follow the enum; kRows alone sets the order on screen. The
// words also become part of the widgets' object names.
constexpr const char* kRoles[CompPage::FieldCount] = {"Threshold", "Attack", "Release", "Ratio",
                                                      "Knee"};
// Rows from the top of a group.
constexpr CompPage::Field kRows[] = {CompPage::Ratio, CompPage::Threshold, CompPage::Attack,
                                     CompPage::Release, CompPage::Knee};

// Limits and start in control positions, not in dB or ms. startText fills the box only until a
// change or show() writes it through fieldText().
struct FieldRange {
    int min, max, start;
    const char* startText;
};
// Indexed by Field. show() clamps stored values to these limits, and typed() uses the knee's pair
// as the range for its entry. For the release, position 499 stands for 500 ms.
constexpr FieldRange kRanges[CompPage::FieldCount] = {
    // threshold: the stored step less scales::kThresholdZero, 0.5 dB per position
    {entry::kCompThresholdRange.min, entry::kCompThresholdRange.max, 40, "+20.0dB"},
    // attack: stored as the position, ms = position + 1
    {entry::kCompAttackRange.min, entry::kCompAttackRange.max, 50, "50ms"},
    {entry::kCompReleaseRange.min, entry::kCompReleaseRange.max, 499, "500ms"},
    {0, scales::kRatioStepMax, 0, "1:1.0"},
    {0, scales::kKneeStepMax, 0, "12dB"},
};

// One segment for each of the eight labels the constructor gives the meter scale, so the two must
// change together.
constexpr int kOutputSegments = 8;

// The page hands its own Field numbers straight to the dynamics functions as plain numbers. If the
// two enums drifted apart, an edit of the attack could land in another field; this stops the build
// instead.
static_assert(int(CompPage::Threshold) == dynamics::Threshold &&
              int(CompPage::Attack) == dynamics::Attack &&
              int(CompPage::Release) == dynamics::Release);

// Returns the stored value as it is, possibly outside the control's range; show() does the
// clamping.
int storedPosition(const CompSettings& c, CompPage::Field k) {
    switch (k) {
        case CompPage::Ratio:
            return c.ratio;
        case CompPage::Knee:
            return c.knee;
        default:
            return dynamics::sharedPosition(c, k);
    }
}

// Works on a copy and replaces one field, so the other four go into the edit exactly as the unit
// holds them.
CompSettings withField(CompSettings c, CompPage::Field k, int p) {
    switch (k) {
        case CompPage::Ratio:
            c.ratio = std::uint8_t(p);
            return c;
        case CompPage::Knee:
            c.knee = std::uint8_t(p);
            return c;
        default:
            return dynamics::withShared(c, k, p);
    }
}

// The text of a position as a change or the model shows it.
QString fieldText(CompPage::Field k, int p) {
    // Attack and release both take the default branch. typed() words these two differently once an
    // entry is finished.
    switch (k) {
        case CompPage::Threshold:
            return dynamics::thresholdText(p);
        case CompPage::Ratio:
            return QString::fromStdString(scales::ratioText(p));
        case CompPage::Knee:
            return QString::fromStdString(scales::kneeText(p));
        default:
            return QString::fromStdString(scales::compTimeText(p));
    }
}

}  // namespace

CompPage::CompPage(QWidget* workArea)
    : Page(page::kComp, workArea, QStringLiteral("rzgFftComp"), QStringLiteral("rzgParamComp")) {
    // display_ starts at channel 4, and an output's number is its channel less one, hence "Out 3"
    // in the first texts.
    QFrame* curve = curvePanel();
    title_ =
        makeLabel(curve, QStringLiteral("lbCompName"),
                  QStringLiteral("Out 3  ") + LookupText(QStringLiteral("SID_COMP")), 8, 4, 300);
    plot_ = new LMyXYPlot(curve);
    plot_->setObjectName(QStringLiteral("ipComp"));
    // All four points lie on the line where output equals input, a neutral curve until the first
    // drawDisplay().
    plot_->setLinePoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
    plot_->setMarker({20.4, 19.8});
    scale_ = makeMeterScale(
        curve, QStringLiteral("lbScaleCompOut"),
        {QStringLiteral("Clip"), QStringLiteral("+12"), QStringLiteral("+5"), QStringLiteral("+0"),
         QStringLiteral("-5"), QStringLiteral("-10"), QStringLiteral("-30"), QStringLiteral("-50")},
        kOutputSegments);
    limitLabel_ =
        makeLabel(curve, QStringLiteral("lbScaleCompLimit"), QStringLiteral("Limit"), 0, 0, 40, 14);
    limitLabel_->setFont(scale_->font());
    limitLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Channel ch lives at strips_[ch - 2], so channel 2 has index 0 and channel 7 index 5. The
    // zero positions are provisional; layoutContent() places these widgets.
    for (int ch = 2; ch < 8; ++ch) {
        const QString sfx = channelSuffix(ch);
        Strip& s = strips_[std::size_t(ch - 2)];
        s.meter =
            makeMeter(curve, QStringLiteral("pbLevelComp") + sfx, kOutputSegments, 0, 0, 20, 100);
        s.lamp = makePanel(curve, QStringLiteral("pbLimitComp") + sfx, 0, 0, 14, 12);
        s.head = makeLabel(curve, QStringLiteral("lbHeadComp") + sfx, sfx, 0, 0, 32);
        s.head->setAlignment(Qt::AlignCenter);
        setTag(s.meter, ch);
        setTag(s.lamp, ch);
    }
    // The large meter and lamp show the shown output: their Tags follow the display.
    shownMeter_ =
        makeMeter(curve, QStringLiteral("pbLevelCompOut"), kOutputSegments, 0, 0, 36, 100);
    shownLamp_ = makePanel(curve, QStringLiteral("pbLimitCompOut"), 0, 0, 36, 12);
    setTag(shownMeter_, display_);
    setTag(shownLamp_, display_);
    head_ = makeLabel(curve, QStringLiteral("lbHeadCompOut"), QStringLiteral("Out 3"), 0, 0, 50);
    head_->setAlignment(Qt::AlignCenter);

    for (int ch = 2; ch < 8; ++ch) buildGroup(paramPanel(), ch);

    // A burst of changes (a drag, the controls of linked outputs) draws the curve once, for the
    // last output changed.
    tmCompDisp_.setObjectName(QStringLiteral("tmCompDisp"));
    tmCompDisp_.setSingleShot(true);
    tmCompDisp_.setInterval(1);
    // pending_ is read when the timer fires, not when it starts, which is what lets the last
    // change of a burst win.
    QObject::connect(&tmCompDisp_, &QTimer::timeout, plot_, [this] { drawDisplay(pending_); });
}

void CompPage::buildGroup(QWidget* param, int ch) {
    const QString sfx = channelSuffix(ch);
    // Groups are 178 wide at a pitch of 182, which leaves 4 between them: channel 2 starts at 4,
    // channel 3 at 186, channel 7 at 914.
    auto* group =
        makePanel(param, QStringLiteral("rzgComp") + sfx, 4 + 182 * (ch - 2), 4, 178, 286);
    setTag(group, ch);
    // The group title selects its output for the display.
    dynamics::makeGroupTitle(group, QStringLiteral("lbComp") + sfx, ch,
                             [this, ch] { drawDisplay(ch); });

    for (int row = 0; row < FieldCount; ++row) {
        const Field k = kRows[row];
        const int y = 32 + 50 * row;
        makeLabel(group, QStringLiteral("lbComp%1%2").arg(QLatin1String(kRoles[k]), sfx),
                  QString::fromLatin1(kRoles[k]), 8, y, 160);
        if (k == Ratio || k == Knee)
            buildUpDownRow(group, ch, k, y + 20);
        else
            buildSliderRow(group, ch, k, y + 20);
        // The row builder just called has created this box, so the lookup must stay after it;
        // before that call the pointer is null.
        QLineEdit* box = strips_[std::size_t(ch - 2)].text[k];
        box->setText(QString::fromLatin1(kRanges[k].startText));
        setTag(box, ch);
        // Qt sends editingFinished on Return and also when the focus leaves, so typed() must cope
        // with text nobody changed.
        QObject::connect(box, &QLineEdit::editingFinished, box,
                         [this, k, box] { typed(k, tagOf(box)); });
        onPress(box, [this, box] { drawDisplay(tagOf(box)); });
    }
}

void CompPage::buildSliderRow(QWidget* group, int ch, Field k, int y) {
    const QString role = QString::fromLatin1(kRoles[k]);
    const QString sfx = channelSuffix(ch);
    const FieldRange& r = kRanges[k];
    Strip& s = strips_[std::size_t(ch - 2)];
    // The handler is connected only after makeSlider() has returned, so setting up the start
    // position cannot raise an edit.
    QSlider* slider =
        makeSlider(group, QStringLiteral("isComp") + role + sfx, r.min, r.max, r.start, 4, y, 100);
    setTag(slider, ch);
    s.slider[k] = slider;
    s.text[k] = makeValueBox(group, QStringLiteral("cvdComp") + role + sfx, 108, y, 64);
    // One handler per field for the six outputs: the output comes from the control's Tag.
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [this, k, slider](int p) { changed(k, tagOf(slider), p); });
    onPress(slider, [this, slider] { drawDisplay(tagOf(slider)); });
}

void CompPage::buildUpDownRow(QWidget* group, int ch, Field k, int y) {
    const QString role = QString::fromLatin1(kRoles[k]);
    const QString sfx = channelSuffix(ch);
    const FieldRange& r = kRanges[k];
    Strip& s = strips_[std::size_t(ch - 2)];
    // The box lines up with the slider rows' boxes; its arrows stand at its right.
    s.text[k] = makeValueBox(group, QStringLiteral("cvdComp") + role + sfx, 108, y, 46);
    auto* ud = new LUpDown(group, QStringLiteral("udComp") + role + sfx, r.min, r.max, r.start);
    ud->setGeometry(155, y - 2, 17, 24);
    setTag(ud, ch);
    (k == Ratio ? s.ratio : s.knee) = ud;
    // There is no press handler here, unlike on the sliders: the arrows bring their output to the
    // display only through changed() and its timer.
    ud->onChanging([this, k, ud](int p) { changed(k, tagOf(ud), p); });
}

QSlider* CompPage::slider(int ch, Field k) const {
    return k < Ratio ? strip(ch).slider[k] : nullptr;
}

LUpDown* CompPage::upDown(int ch, Field k) const {
    return k == Ratio ? strip(ch).ratio : k == Knee ? strip(ch).knee : nullptr;
}

// strip() does not check the channel, so callers test isOut() first.
int CompPage::position(int ch, Field k) const {
    return k < Ratio ? strip(ch).slider[k]->value() : upDown(ch, k)->position();
}

// Shows a position on the field's control without raising a change.
void CompPage::setControl(int ch, Field k, int p) {
    // Without the blocker, setValue() would run changed() and send the model's own value back as a
    // new edit. The slider still repaints, since its drawing does not depend on the signal.
    if (k < Ratio) {
        QSlider* s = strip(ch).slider[k];
        const QSignalBlocker quiet(s);
        s->setValue(p);
    } else {
        upDown(ch, k)->setPosition(p);
    }
}

// Expects a position already on the control. The edit starts from the unit's current setting with
// this one field replaced; with no unit bound, only the text and the curve change.
void CompPage::changed(Field k, int ch, int p) {
    if (!isOut(ch)) return;
    strip(ch).text[k]->setText(fieldText(k, p));
    // The curve waits for the timer: the changes handled before it fires draw it once.
    pending_ = ch;
    // Starting a running timer restarts it, so the 1 ms counts from the latest change.
    tmCompDisp_.start();
    // Linked outputs follow when the edit comes back through show().
    if (bound()) emitEdit(ParamEdit::compOf(ch, withField(unit().comp(ch), k, p)));
}

// Parses the text by the field's own rule into a position; p stays empty when the entry is
// refused, and the control then keeps its value.
void CompPage::typed(Field k, int ch) {
    if (!isOut(ch)) return;
    const Strip& s = strip(ch);
    QLineEdit* box = s.text[k];
    const std::string text = box->text().toStdString();
    const int current = position(ch, k);
    std::optional<int> p;
    if (k == Ratio) {
        p = entry::ratioEntry(text);
    } else if (k == Knee) {
        p = entry::decibelEntry(text, entry::DecibelField::Knee, {kRanges[k].min, kRanges[k].max});
    } else if (k == Threshold) {
        const entry::Range range{s.slider[k]->minimum(), s.slider[k]->maximum()};
        p = entry::decibelEntry(text, entry::DecibelField::CompThreshold, range);
    } else {
        const entry::Range range{s.slider[k]->minimum(), s.slider[k]->maximum()};
        p = entry::millisecondEntry(text, entry::TimeField::Comp, range);
    }
    // An entry equal to the current position sends nothing, so merely leaving the box makes no
    // edit.
    if (p && *p != current) {
        if (k < Ratio) {
            s.slider[k]->setValue(*p);  // the slider's own handler edits
        } else {
            // setPosition() raises no change, unlike the slider's setValue(), so changed() has to
            // be called by hand.
            upDown(ch, k)->setPosition(*p);
            changed(k, ch, *p);
        }
    }
    // Accepted or not, the box shows the control's value; typed times without padding.
    const int now = position(ch, k);
    box->setText(k == Attack || k == Release ? QString::fromStdString(scales::gateTimeText(now))
                                             : fieldText(k, now));
}

// Sets controls and texts only: it neither redraws the curve nor emits an edit.
void CompPage::show(ParamKind kind, int ch) {
    if (kind != ParamKind::Comp || !bound() || !isOut(ch)) return;
    // The text is made from the clamped position, so box and control agree even when the stored
    // value is out of range. That stored value is left alone here.
    const CompSettings c = unit().comp(ch);
    for (int k = 0; k < FieldCount; ++k) {
        // Values from the unit or a file may lie outside the control.
        const int p = std::clamp(storedPosition(c, Field(k)), kRanges[k].min, kRanges[k].max);
        setControl(ch, Field(k), p);
        strip(ch).text[std::size_t(k)]->setText(fieldText(Field(k), p));
    }
}

// Reads the controls rather than the model, so it also works with no unit bound.
void CompPage::drawDisplay(int ch) {
    if (!isOut(ch)) return;
    const double t = dynamics::thresholdDb(position(ch, Threshold));
    const double knee = position(ch, Knee);
    const int ratio = position(ch, Ratio);
    const double r = scales::ratioValue(ratio);
    // The highest ratio step is the limiter: output stays at the threshold however far the input
    // rises, so both rises below become zero.
    const bool limit = ratio == scales::kRatioStepMax;
    // Points are pairs of output level, then input level. With t = 0, a ratio value of 2 and a
    // knee position of 4, e is 10 and f is 2, giving {10, 20}, {2, 4}, {-4, -4} and {-100, -100}.
    const double e = limit ? 0.0 : (20.0 - t) / r;
    const double f = limit ? 0.0 : knee / r;
    // Unity gain up to the knee, a straight knee segment, then the ratio's slope (flat for the
    // limiter).
    plot_->setLinePoints({{t + e, 20}, {t + f, t + knee}, {t - knee, t - knee}, {-100, -100}});
    plot_->setMarker({t - 0.4, t + 0.2});
    display_ = ch;
    title_->setText(QStringLiteral("Out %1  ").arg(ch - 1) +
                    LookupText(QStringLiteral("SID_COMP")));
    head_->setText(QStringLiteral("Out %1").arg(ch - 1));
    setTag(shownMeter_, ch);
    setTag(shownLamp_, ch);
    // Copies the level and lamp the strip shows now, so the large pair does not keep the previous
    // output's state until the next update.
    shownMeter_->SetPosition(strip(ch).meter->Position());
    shownLamp_->setStyleSheet(strip(ch).lamp->styleSheet());
}

void CompPage::layoutContent(const PageGeometry& g) {
    const int plotHeight = g.transferPlotHeight();
    plot_->setGeometry(8, 26, plotHeight + 40, plotHeight);
    // Scale, the six output meters with their lamps, and the large meter and lamp of the shown
    // output; the meters grow with the extra height.
    const int lampTop = 48, top = 66, height = g.meterPanelHeight() - 50;
    // The plot ends at plotHeight + 48, which leaves 16 before the scale.
    const int x = plotHeight + 64;
    limitLabel_->setGeometry(x, lampTop - 1, 40, 14);
    scale_->setGeometry(x, top, 40, height);
    for (int out = 0; out < 6; ++out) {
        const Strip& s = strips_[std::size_t(out)];
        // Each column takes 34. The head is 32 wide over a meter of 20, so it starts 6 to the left
        // to share its centre.
        const int mx = x + 48 + 34 * out;
        s.head->setGeometry(mx - 6, lampTop - 22, 32, 18);
        s.lamp->setGeometry(mx, lampTop, 20, 12);
        s.meter->setGeometry(mx, top, 20, height);
    }
    const int bx = x + 48 + 34 * 6 + 16;
    head_->setGeometry(bx - 7, lampTop - 22, 50, 18);
    shownLamp_->setGeometry(bx, lampTop, 36, 12);
    shownMeter_->setGeometry(bx, top, 36, height);
}

}  // namespace orv
