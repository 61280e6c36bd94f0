#include "ui/editors/dynamics_page.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <vector>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/page_widgets.h"
#include "ui/editors/up_down.h"
#include "ui/language/language.h"

namespace orv {

struct DynamicsField {
    // Which part of a gate or compressor record a field holds.
    enum Slot { Threshold, Attack, Release, Hold, Ratio, Knee };
    const char* role;  // "Threshold": the middle of the controls' object names
    const char* tail;  // the catalogue name after the channel: "gate.threshold"
    Slot slot;
    bool upDown;            // an up-down instead of a slider
    int start;              // where a new control starts
    const char* startText;  // what a new box shows; nullptr: the text of `start`
};

// Everything in which the two pages differ: names, channels, fields and geometry.
struct DynamicsKind {
    int page;
    ParamKind kind;
    const char* name;  // "Gate": in every object name
    const char* sid;
    int first, count;  // channels
    int startDisplay;
    std::vector<DynamicsField> fields;  // in row order
    bool coalesce;                      // draw the curve once after a burst, from a timer
    int segments;
    std::vector<const char*> scale;
    const char *scaleName, *shownSuffix;  // "lbScaleGateIn", "In"
    // Groups and their rows: a label, then a slider or up-down and a text box.
    int groupStep, groupWidth, rowTop, rowStep, labelX, labelDy, labelWidth, controlDy, sliderX,
        sliderWidth, boxX, boxWidth;
};

namespace {

using F = DynamicsField;

const DynamicsKind kGate{
    .page = page::kGate,
    .kind = ParamKind::Gate,
    .name = "Gate",
    .sid = "SID_GATE",
    .first = 0,
    .count = 2,
    .startDisplay = 0,
    .fields = {{"Threshold", "gate.threshold", F::Threshold, false, 0, nullptr},
               {"Attack", "gate.attack", F::Attack, false, 99, nullptr},
               {"Release", "gate.release", F::Release, false, 2999, nullptr},
               {"Hold", "gate.hold", F::Hold, false, 99, nullptr}},
    .coalesce = false,
    .segments = 9,
    .scale = {"Clip", "+12", "+5", "+0", "-5", "-10", "-20", "-30", "-50"},
    .scaleName = "lbScaleGateIn",
    .shownSuffix = "In",
    // Two wide groups: label, slider and box side by side.
    .groupStep = 546,
    .groupWidth = 540,
    .rowTop = 46,
    .rowStep = 60,
    .labelX = 12,
    .labelDy = 2,
    .labelWidth = 110,
    .controlDy = 0,
    .sliderX = 126,
    .sliderWidth = 300,
    .boxX = 440,
    .boxWidth = 88,
};

const DynamicsKind kComp{
    .page = page::kComp,
    .kind = ParamKind::Comp,
    .name = "Comp",
    .sid = "SID_COMP",
    .first = 2,
    .count = 6,
    .startDisplay = 4,
    // The start texts are the ones the page has always opened with.
    .fields = {{"Ratio", "comp.ratio", F::Ratio, true, 0, "1:1.0"},
               {"Threshold", "comp.threshold", F::Threshold, false, 40, "+20.0dB"},
               {"Attack", "comp.attack", F::Attack, false, 50, "50ms"},
               {"Release", "comp.release", F::Release, false, 499, "500ms"},
               {"Knee", "comp.knee", F::Knee, true, 0, "12dB"}},
    .coalesce = true,
    .segments = 8,
    .scale = {"Clip", "+12", "+5", "+0", "-5", "-10", "-30", "-50"},
    .scaleName = "lbScaleCompOut",
    .shownSuffix = "Out",
    // Six narrow groups: each label above its control and box.
    .groupStep = 182,
    .groupWidth = 178,
    .rowTop = 32,
    .rowStep = 50,
    .labelX = 8,
    .labelDy = 0,
    .labelWidth = 160,
    .controlDy = 20,
    .sliderX = 4,
    .sliderWidth = 100,
    .boxX = 108,
    .boxWidth = 64,
};

// Each arrow of an up-down is a square big enough to hit; the pair stands right of the box.
constexpr int kArrowSize = 18;
constexpr int kArrowsX = 108 + 46 + 2;

// The catalogue field behind a row of channel `ch` (the first of the kind when only its text is
// wanted), and the control position of a stored step: a threshold's position is its step less
// the step of 0 dB.
const ParamSpec& catalogueField(const DynamicsKind& k, std::size_t row, int ch = -1) {
    return *paramNamed(paramChannelKey(ch < 0 ? k.first : ch) + "." + k.fields[row].tail);
}
int offset(const DynamicsField& f) {
    return f.slot == F::Threshold ? scales::kThresholdZero : 0;
}

// A position as a change or the model shows it. The compressor pads its times to three digits;
// typed times are shown without (typedText).
QString shownText(const ParamSpec& f, int step) {
    if (f.text == ParamText::CompTime) return QString::fromStdString(scales::compTimeText(step));
    return QString::fromStdString(f.format(step));
}

// The bold title of a channel's group ("InA", "Out3"), tagged with the channel; pressing it calls
// `pressed`.
void makeGroupTitle(QWidget* group, const QString& name, int ch, std::function<void()> pressed) {
    QLabel* title = makeLabel(group, name, channelSuffix(ch), 8, 6, 80, 22);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setCursor(Qt::PointingHandCursor);
    setTag(title, ch);
    onPress(title, std::move(pressed));
}

}  // namespace

GatePage::GatePage(QWidget* workArea) : DynamicsPage(kGate, workArea) {}
CompPage::CompPage(QWidget* workArea) : DynamicsPage(kComp, workArea) {}

DynamicsPage::DynamicsPage(const DynamicsKind& kind, QWidget* workArea)
    : Page(kind.page, workArea, QStringLiteral("rzgFft%1").arg(QLatin1String(kind.name)),
           QStringLiteral("rzgParam%1").arg(QLatin1String(kind.name))),
      kind_(kind),
      strips_(std::size_t(kind.count)),
      display_(kind.startDisplay),
      pending_(kind.startDisplay) {
    const QString name = QLatin1String(kind.name);
    QFrame* curve = curvePanel();
    title_ = makeLabel(
        curve, QStringLiteral("lb%1Name").arg(name),
        channelText(display_) + QStringLiteral("  ") + LookupText(QString::fromLatin1(kind.sid)), 8,
        4, 300);
    plot_ = new LMyXYPlot(curve);
    plot_->setObjectName(QStringLiteral("ip") + name);
    // The curve plots the output level across and the input level up: both axes say so.
    axisX_ = makeLabel(curve, QStringLiteral("lb%1AxisX").arg(name),
                       LookupText(QStringLiteral("SID_AXIS_OUTPUT_LEVEL")), 0, 0, 10);
    axisX_->setAlignment(Qt::AlignCenter);
    axisY_ = makeUpwardLabel(curve, QStringLiteral("lb%1AxisY").arg(name), 0, 0, 10, 10);
    axisY_->setText(LookupText(QStringLiteral("SID_AXIS_INPUT_LEVEL")));
    if (kind.kind == ParamKind::Gate) {
        // Until a gate control is touched, the curve of the lowest threshold.
        plot_->setLinePoints({{20, 20}, {-90, -90}, {-100, -90}});
        plot_->setMarker({-90.4, -89.8});
    } else {
        plot_->setLinePoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
        plot_->setMarker({20.4, 19.8});
    }
    buildMeters(curve);
    for (int ch = kind.first; ch < kind.first + kind.count; ++ch) buildGroup(paramPanel(), ch);

    // A burst of changes (a drag, the controls of linked outputs) draws the curve once, for the
    // last channel changed.
    if (kind.coalesce) timer_.setObjectName(QStringLiteral("tm%1Disp").arg(name));
    timer_.setSingleShot(true);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, plot_, [this] { drawDisplay(pending_); });
}

bool DynamicsPage::ours(int ch) const {
    return ch >= kind_.first && ch < kind_.first + kind_.count;
}

int DynamicsPage::firstChannel() const {
    return kind_.first;
}

QString DynamicsPage::channelText(int ch) const {
    if (kind_.kind == ParamKind::Gate)
        return QStringLiteral("In %1").arg(ch == 1 ? QLatin1Char('B') : QLatin1Char('A'));
    return QStringLiteral("Out %1").arg(ch - 1);
}

void DynamicsPage::buildMeters(QFrame* curve) {
    const QString name = QLatin1String(kind_.name);
    QStringList labels;
    for (const char* t : kind_.scale) labels << QLatin1String(t);
    scale_ = makeMeterScale(curve, QLatin1String(kind_.scaleName), labels, kind_.segments);
    const bool lamps = kind_.kind == ParamKind::Comp;
    if (lamps) {
        limitLabel_ = makeLabel(curve, QStringLiteral("lbScaleCompLimit"), QStringLiteral("Limit"),
                                0, 0, 40, 14);
        limitLabel_->setFont(scale_->font());
        limitLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int ch = kind_.first; ch < kind_.first + kind_.count; ++ch) {
        const QString sfx = channelSuffix(ch);
        Strip& s = strip(ch);
        s.meter =
            makeMeter(curve, QStringLiteral("pbLevel") + name + sfx, kind_.segments, 0, 0, 20, 100);
        setTag(s.meter, ch);
        if (lamps) {
            s.lamp = makeLimitLamp(curve, QStringLiteral("pbLimitComp") + sfx, 0, 0, 14, 12);
            setTag(s.lamp, ch);
        }
        s.head = makeLabel(curve, QStringLiteral("lbHead") + name + sfx, sfx, 0, 0, 32);
        s.head->setAlignment(Qt::AlignCenter);
    }
    // The large meter (and lamp) show the shown channel: their Tags follow the display.
    const QString shown = name + QLatin1String(kind_.shownSuffix);
    shownMeter_ =
        makeMeter(curve, QStringLiteral("pbLevel") + shown, kind_.segments, 0, 0, 36, 100);
    setTag(shownMeter_, display_);
    if (lamps) {
        shownLamp_ = makeLimitLamp(curve, QStringLiteral("pbLimitCompOut"), 0, 0, 36, 12);
        setTag(shownLamp_, display_);
    }
    head_ = makeLabel(curve, QStringLiteral("lbHead") + shown, channelText(display_), 0, 0, 50);
    head_->setAlignment(Qt::AlignCenter);
}

void DynamicsPage::buildGroup(QWidget* param, int ch) {
    const QString name = QLatin1String(kind_.name);
    const QString sfx = channelSuffix(ch);
    const int i = ch - kind_.first;
    auto* group = makePanel(param, QStringLiteral("rzg") + name + sfx, 4 + kind_.groupStep * i, 4,
                            kind_.groupWidth, 286);
    setTag(group, ch);
    // The group title selects its channel for the display.
    makeGroupTitle(group, QStringLiteral("lb") + name + sfx, ch, [this, ch] { drawDisplay(ch); });

    Strip& s = strip(ch);
    s.controls.resize(kind_.fields.size());
    for (std::size_t row = 0; row < kind_.fields.size(); ++row) {
        const DynamicsField& f = kind_.fields[row];
        const ParamSpec& field = catalogueField(kind_, row);
        const QString role = QLatin1String(f.role);
        const int y = kind_.rowTop + kind_.rowStep * int(row);
        const int cy = y + kind_.controlDy;
        // An up-down's arrows reach up beside the row's label.
        makeLabel(group, QStringLiteral("lb") + name + role + sfx, role, kind_.labelX,
                  y + kind_.labelDy, f.upDown ? kArrowsX - kind_.labelX - 2 : kind_.labelWidth);
        Control& c = s.controls[row];
        const int min = field.min - offset(f), max = field.max - offset(f);
        if (f.upDown) {
            // The box lines up with the slider rows' boxes; its arrows stand at its right.
            c.box =
                makeValueBox(group, QStringLiteral("cvd") + name + role + sfx, kind_.boxX, cy, 46);
            c.upDown =
                new LUpDown(group, QStringLiteral("ud") + name + role + sfx, min, max, f.start);
            c.upDown->setGeometry(kArrowsX, cy - kArrowSize + 10, kArrowSize, 2 * kArrowSize);
            setTag(c.upDown, ch);
            LUpDown* ud = c.upDown;
            ud->onChanging([this, row, ud](int p) { changed(row, tagOf(ud), p); });
        } else {
            c.slider = makeSlider(group, QStringLiteral("is") + name + role + sfx, min, max,
                                  f.start, kind_.sliderX, cy, kind_.sliderWidth);
            c.box = makeValueBox(group, QStringLiteral("cvd") + name + role + sfx, kind_.boxX, cy,
                                 kind_.boxWidth);
            setTag(c.slider, ch);
            QSlider* slider = c.slider;
            // One handler per field for every channel: the channel comes from the control's Tag.
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [this, row, slider](int p) { changed(row, tagOf(slider), p); });
            onPress(slider, [this, slider] { drawDisplay(tagOf(slider)); });
        }
        c.box->setText(f.startText ? QString::fromLatin1(f.startText)
                                   : shownText(field, f.start + offset(f)));
        setTag(c.box, ch);
        QLineEdit* box = c.box;
        QObject::connect(box, &QLineEdit::editingFinished, box,
                         [this, row, box] { typed(row, tagOf(box)); });
        onPress(box, [this, box] { drawDisplay(tagOf(box)); });
        // The box takes typing anyway; the wheel over it moves its control.
        if (c.slider)
            sliderField(box, c.slider);
        else
            valueFieldInput(box, [ud = c.upDown](int notches, bool) { ud->stepBy(notches); });
    }
}

int DynamicsPage::position(int ch, std::size_t row) const {
    const Control& c = strip(ch).controls[row];
    return c.slider ? c.slider->value() : c.upDown->position();
}

int DynamicsPage::positionOf(int ch, int slot) const {
    for (std::size_t row = 0; row < kind_.fields.size(); ++row)
        if (kind_.fields[row].slot == slot) return position(ch, row);
    return 0;
}

// Shows a position on the field's control without raising a change.
void DynamicsPage::setControl(int ch, std::size_t row, int p) {
    const Control& c = strip(ch).controls[row];
    if (c.slider) {
        const QSignalBlocker quiet(c.slider);
        c.slider->setValue(p);
    } else {
        c.upDown->setPosition(p);
    }
}

void DynamicsPage::changed(std::size_t row, int ch, int p) {
    if (!ours(ch)) return;
    const DynamicsField& f = kind_.fields[row];
    strip(ch).controls[row].box->setText(shownText(catalogueField(kind_, row), p + offset(f)));
    if (kind_.coalesce) {
        // The curve waits for the timer: the changes handled before it fires draw it once.
        pending_ = ch;
        timer_.start();
    } else {
        drawDisplay(ch);
    }
    // Linked channels follow when the edit comes back through show().
    if (bound())
        if (const auto e = catalogueField(kind_, row, ch).edit(unit(), p + offset(f))) emitEdit(*e);
}

void DynamicsPage::typed(std::size_t row, int ch) {
    if (!ours(ch)) return;
    const DynamicsField& f = kind_.fields[row];
    const ParamSpec& field = catalogueField(kind_, row);
    const Control& c = strip(ch).controls[row];
    const int current = position(ch, row);
    // The field's typed-entry rule, within the control's range.
    const auto asked = field.parse(c.box->text().toStdString());
    if (asked && asked->step - offset(f) != current) {
        const int p = asked->step - offset(f);
        if (c.slider) {
            c.slider->setValue(p);  // the slider's own handler edits
        } else {
            c.upDown->setPosition(p);
            changed(row, ch, p);
        }
    }
    // Accepted or not, the box shows the control's value, typed times without padding.
    c.box->setText(QString::fromStdString(field.format(position(ch, row) + offset(f))));
}

void DynamicsPage::show(ParamKind kind, int ch) {
    if (kind != kind_.kind || !bound() || !ours(ch)) return;
    for (std::size_t row = 0; row < kind_.fields.size(); ++row) {
        const DynamicsField& f = kind_.fields[row];
        const ParamSpec& field = catalogueField(kind_, row);
        const int step = catalogueField(kind_, row, ch).read(unit().live);
        // Values from the unit or a file may lie outside the control.
        const int p = field.clamp(step) - offset(f);
        setControl(ch, row, p);
        strip(ch).controls[row].box->setText(shownText(field, p + offset(f)));
    }
}

void DynamicsPage::drawDisplay(int ch) {
    if (!ours(ch)) return;
    const double t = scales::thresholdDb(positionOf(ch, F::Threshold) + scales::kThresholdZero);
    if (kind_.kind == ParamKind::Gate) {
        // Unity gain above the threshold, a drop to the bottom of the plot at it.
        plot_->setLinePoints({{20, 20}, {t, t}, {-100, t}});
    } else {
        const double knee = positionOf(ch, F::Knee);
        const int ratio = positionOf(ch, F::Ratio);
        const double r = scales::ratioValue(ratio);
        const bool limit = ratio == scales::kRatioStepMax;
        const double e = limit ? 0.0 : (20.0 - t) / r;
        const double f = limit ? 0.0 : knee / r;
        // Unity gain up to the knee, a straight knee segment, then the ratio's slope (flat for
        // the limiter).
        plot_->setLinePoints({{t + e, 20}, {t + f, t + knee}, {t - knee, t - knee}, {-100, -100}});
    }
    plot_->setMarker({t - 0.4, t + 0.2});
    display_ = ch;
    title_->setText(channelText(ch) + QStringLiteral("  ") +
                    LookupText(QString::fromLatin1(kind_.sid)));
    head_->setText(channelText(ch));
    setTag(shownMeter_, ch);
    shownMeter_->SetPosition(strip(ch).meter->Position());
    if (shownLamp_) {
        setTag(shownLamp_, ch);
        shownLamp_->SetPosition(strip(ch).lamp->Position());
    }
}

void DynamicsPage::layoutContent(const PageGeometry& g) {
    const int plotHeight = g.transferPlotHeight();
    constexpr int kTitle = 16;  // room for an axis title
    plot_->setGeometry(8 + kTitle, 26, plotHeight + 40 - kTitle, plotHeight - kTitle);
    axisX_->setGeometry(8 + kTitle, 26 + plotHeight - kTitle, plotHeight + 40 - kTitle, kTitle);
    axisY_->setGeometry(6, 26, kTitle, plotHeight - kTitle);
    const int x = plotHeight + 64;
    if (kind_.kind == ParamKind::Gate) {
        // Scale, the two input meters and the large meter of the shown input; they grow with
        // the extra height.
        const int top = 48, height = g.meterPanelHeight() - 32;
        scale_->setGeometry(x, top, 40, height);
        for (int i = 0; i < kind_.count; ++i) {
            const Strip& s = strips_[std::size_t(i)];
            const int mx = x + 48 + 36 * i;
            s.meter->setGeometry(mx, top, 20, height);
            s.head->setGeometry(mx - 6, top - 22, 32, 18);
        }
        shownMeter_->setGeometry(x + 140, top, 36, height);
        head_->setGeometry(x + 133, top - 22, 50, 18);
        return;
    }
    // Scale, the six output meters with their lamps, and the large meter and lamp of the shown
    // output; the meters grow with the extra height.
    const int lampTop = 48, top = 66, height = g.meterPanelHeight() - 50;
    limitLabel_->setGeometry(x, lampTop - 1, 40, 14);
    scale_->setGeometry(x, top, 40, height);
    for (int i = 0; i < kind_.count; ++i) {
        const Strip& s = strips_[std::size_t(i)];
        const int mx = x + 48 + 34 * i;
        s.head->setGeometry(mx - 6, lampTop - 22, 32, 18);
        s.lamp->setGeometry(mx, lampTop, 20, 12);
        s.meter->setGeometry(mx, top, 20, height);
    }
    const int bx = x + 48 + 34 * kind_.count + 16;
    head_->setGeometry(bx - 7, lampTop - 22, 50, 18);
    shownLamp_->setGeometry(bx, lampTop, 36, 12);
    shownMeter_->setGeometry(bx, top, 36, height);
}

}  // namespace orv
