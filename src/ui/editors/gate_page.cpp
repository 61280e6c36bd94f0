#include "ui/editors/gate_page.h"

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
#include "ui/language/language.h"

namespace orv {

namespace {

constexpr const char* kRoles[GatePage::FieldCount] = {"Threshold", "Attack", "Release", "Hold"};

// Slider positions of each field and where a new slider starts.
struct FieldRange {
    int min, max, start;
};
constexpr FieldRange kRanges[GatePage::FieldCount] = {
    // threshold: the stored step less scales::kThresholdZero, 0.5 dB per position
    {entry::kGateThresholdRange.min, entry::kGateThresholdRange.max, 0},
    // attack: stored as the position, ms = position + 1
    {entry::kGateAttackRange.min, entry::kGateAttackRange.max, 99},
    {entry::kGateReleaseRange.min, entry::kGateReleaseRange.max, 2999},
    {entry::kGateHoldRange.min, entry::kGateHoldRange.max, 99},
};

constexpr int kInputSegments = 9;

QChar inputLetter(int ch) {
    return ch == 1 ? QLatin1Char('B') : QLatin1Char('A');
}

static_assert(int(GatePage::Threshold) == dynamics::Threshold &&
              int(GatePage::Attack) == dynamics::Attack &&
              int(GatePage::Release) == dynamics::Release);

// The stored value of one field of the record, and the record with one field replaced.
int storedPosition(const GateSettings& g, GatePage::Field k) {
    return k == GatePage::Hold ? g.hold : dynamics::sharedPosition(g, k);
}

GateSettings withField(GateSettings g, GatePage::Field k, int p) {
    if (k != GatePage::Hold) return dynamics::withShared(g, k, p);
    g.hold = std::uint16_t(p);
    return g;
}

}  // namespace

GatePage::GatePage(QWidget* workArea)
    : Page(page::kGate, workArea, QStringLiteral("rzgFftGate"), QStringLiteral("rzgParamGate")) {
    QFrame* curve = curvePanel();
    title_ =
        makeLabel(curve, QStringLiteral("lbGateName"),
                  QStringLiteral("In A  ") + LookupText(QStringLiteral("SID_GATE")), 8, 4, 300);
    plot_ = new LMyXYPlot(curve);
    plot_->setObjectName(QStringLiteral("ipGate"));
    // Until a gate control is touched, the curve of the lowest threshold.
    plot_->setLinePoints({{20, 20}, {-90, -90}, {-100, -90}});
    plot_->setMarker({-90.4, -89.8});
    scale_ = makeMeterScale(curve, QStringLiteral("lbScaleGateIn"),
                            {QStringLiteral("Clip"), QStringLiteral("+12"), QStringLiteral("+5"),
                             QStringLiteral("+0"), QStringLiteral("-5"), QStringLiteral("-10"),
                             QStringLiteral("-20"), QStringLiteral("-30"), QStringLiteral("-50")},
                            kInputSegments);
    for (int ch = 0; ch < 2; ++ch) {
        const QString sfx = channelSuffix(ch);
        meters_[idx(ch)] =
            makeMeter(curve, QStringLiteral("pbLevelGate") + sfx, kInputSegments, 0, 0, 20, 100);
        setTag(meters_[idx(ch)], ch);
        meterHeads_[idx(ch)] = makeLabel(curve, QStringLiteral("lbHeadGate") + sfx, sfx, 0, 0, 32);
        meterHeads_[idx(ch)]->setAlignment(Qt::AlignCenter);
    }
    // The large meter shows the level of the shown input: its Tag follows the display.
    shownMeter_ = makeMeter(curve, QStringLiteral("pbLevelGateIn"), kInputSegments, 0, 0, 36, 100);
    setTag(shownMeter_, display_);
    head_ = makeLabel(curve, QStringLiteral("lbHeadGateIn"), QStringLiteral("In A"), 0, 0, 50);
    head_->setAlignment(Qt::AlignCenter);

    for (int ch = 0; ch < 2; ++ch) buildGroup(paramPanel(), ch);
}

void GatePage::buildGroup(QWidget* param, int ch) {
    const QString sfx = channelSuffix(ch);
    auto* group = makePanel(param, QStringLiteral("rzgGate") + sfx, 4 + 546 * ch, 4, 540, 286);
    setTag(group, ch);
    // The group title selects its input for the display.
    dynamics::makeGroupTitle(group, QStringLiteral("lbGate") + sfx, ch,
                             [this, ch] { drawDisplay(ch); });

    for (int k = 0; k < FieldCount; ++k) {
        const auto field = Field(k);
        const QString role = QString::fromLatin1(kRoles[k]);
        const FieldRange& r = kRanges[k];
        const int y = 46 + 60 * k;
        makeLabel(group, QStringLiteral("lbGate") + role + sfx, role, 12, y + 2, 110);
        QSlider* s = makeSlider(group, QStringLiteral("isGate") + role + sfx, r.min, r.max, r.start,
                                126, y, 300);
        QLineEdit* box = makeValueBox(group, QStringLiteral("cvdGate") + role + sfx, 440, y, 88);
        box->setText(fieldText(field, r.start));
        setTag(s, ch);
        setTag(box, ch);
        sliders_[idx(ch)][idx(k)] = s;
        texts_[idx(ch)][idx(k)] = box;
        // One handler per field for both inputs: the input comes from the control's Tag.
        QObject::connect(s, &QSlider::valueChanged, s,
                         [this, field, s](int p) { sliderChanged(field, tagOf(s), p); });
        QObject::connect(box, &QLineEdit::editingFinished, box,
                         [this, field, box] { typed(field, tagOf(box)); });
        onPress(s, [this, s] { drawDisplay(tagOf(s)); });
        onPress(box, [this, box] { drawDisplay(tagOf(box)); });
    }
}

QString GatePage::fieldText(Field k, int p) const {
    return k == Threshold ? dynamics::thresholdText(p)
                          : QString::fromStdString(scales::gateTimeText(p));
}

void GatePage::sliderChanged(Field k, int ch, int p) {
    if (ch < 0 || ch > 1) return;
    texts_[idx(ch)][k]->setText(fieldText(k, p));
    drawDisplay(ch);
    // Linked inputs follow when the edit comes back through show().
    if (bound()) emitEdit(ParamEdit::gateOf(ch, withField(unit().gate(ch), k, p)));
}

void GatePage::typed(Field k, int ch) {
    if (ch < 0 || ch > 1) return;
    QSlider* s = sliders_[idx(ch)][k];
    QLineEdit* box = texts_[idx(ch)][k];
    const std::string text = box->text().toStdString();
    const entry::Range range{s->minimum(), s->maximum()};
    const std::optional<int> p =
        k == Threshold ? entry::decibelEntry(text, entry::DecibelField::GateThreshold, range)
                       : entry::millisecondEntry(text, entry::TimeField::Gate, range);
    if (p && *p != s->value()) s->setValue(*p);  // the slider's own handler edits
    // Accepted or not, the box shows the slider's value, the caret at its end.
    box->setText(fieldText(k, s->value()));
}

void GatePage::show(ParamKind kind, int ch) {
    if (kind != ParamKind::Gate || !bound() || ch < 0 || ch > 1) return;
    const GateSettings g = unit().gate(ch);
    for (int k = 0; k < FieldCount; ++k) {
        QSlider* s = sliders_[idx(ch)][idx(k)];
        // Values from the unit or a file may lie outside the slider.
        const int p = std::clamp(storedPosition(g, Field(k)), s->minimum(), s->maximum());
        const QSignalBlocker quiet(s);
        s->setValue(p);
        texts_[idx(ch)][idx(k)]->setText(fieldText(Field(k), p));
    }
}

void GatePage::drawDisplay(int ch) {
    if (ch < 0 || ch > 1) return;
    const double t = dynamics::thresholdDb(sliders_[idx(ch)][Threshold]->value());
    // Unity gain above the threshold, a drop to the bottom of the plot at it.
    plot_->setLinePoints({{20, 20}, {t, t}, {-100, t}});
    plot_->setMarker({t - 0.4, t + 0.2});
    display_ = ch;
    title_->setText(QStringLiteral("In %1  ").arg(inputLetter(ch)) +
                    LookupText(QStringLiteral("SID_GATE")));
    head_->setText(QStringLiteral("In %1").arg(inputLetter(ch)));
    setTag(shownMeter_, ch);
    shownMeter_->SetPosition(meters_[idx(ch)]->Position());
}

void GatePage::layoutContent(const PageGeometry& g) {
    const int plotHeight = g.transferPlotHeight();
    plot_->setGeometry(8, 26, plotHeight + 40, plotHeight);
    // Scale, the two input meters and the large meter of the shown input; they grow with the
    // extra height.
    const int top = 48, height = g.meterPanelHeight() - 32;
    const int x = plotHeight + 64;
    scale_->setGeometry(x, top, 40, height);
    for (int ch = 0; ch < 2; ++ch) {
        const int mx = x + 48 + 36 * ch;
        meters_[idx(ch)]->setGeometry(mx, top, 20, height);
        meterHeads_[idx(ch)]->setGeometry(mx - 6, top - 22, 32, 18);
    }
    shownMeter_->setGeometry(x + 140, top, 36, height);
    head_->setGeometry(x + 133, top - 22, 50, 18);
}

}  // namespace orv
