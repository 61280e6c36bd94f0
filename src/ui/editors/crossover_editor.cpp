/*
 * Runs the controls of one crossover filter and turns each user change into one edit carrying
 * frequency and slope together. Slider, list and bypass button all end in emitEdit(), which reads
 * the widgets afresh through slopeEntry(). show() goes the other way with signals blocked, so the
 * model's values do not return as edits. Slope entry 0 means bypassed, 1 to 10 are list items, and
 * higher ones are kept in heldEntry_ because the list cannot offer them.
 */
#include "ui/editors/crossover_editor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "controls/on_off_look.h"
#include "dsp/band_section.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/page.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {
// The list index is the entry less one, so the items' order is part of the stored meaning and must
// not be rearranged.
constexpr int kListEntries = 10;

// The wheel never changes a slope: a scroll over the page must not retune a speaker.
class NoWheel : public QObject {
  public:
    using QObject::QObject;
    // Returning true ends the event here, so the list never receives the wheel.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Wheel) return true;
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

// Entry 1 gives "BW -6" and 10 gives "LK -24"; 0 and 11 give an empty string.
QString slopeListItem(int entry) {
    static const char* const kItems[kListEntries] = {"BW -6",  "BL -6",  "BW -12", "BL -12",
                                                     "LK -12", "BW -18", "BL -18", "BW -24",
                                                     "BL -24", "LK -24"};
    return entry >= 1 && entry <= kListEntries ? QString::fromLatin1(kItems[entry - 1]) : QString();
}

CrossoverEditor::CrossoverEditor(QWidget* parent, const Page& page, int ch, bool lowCut, int x,
                                 int y)
    : page_(page), ch_(ch), lowCut_(lowCut) {
    const QString sfx = channelSuffix(ch);
    const QString role = lowCut ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    frame_ = makePanel(parent, QStringLiteral("rzg") + role + sfx, x, y, 170, 140);
    setTag(frame_, ch);
    makeLabel(frame_, QStringLiteral("lb%1Freq%2").arg(role, sfx), role, 6, 4, 158);
    slider_ = new QSlider(Qt::Horizontal, frame_);
    fineDrag(slider_);
    slider_->setObjectName(QStringLiteral("is%1Freq%2").arg(role, sfx));
    slider_->setRange(0, scales::kFreqStepMax);
    slider_->setPageStep(15);
    // The start leaves the widest band open: the low cut at the lowest step, the high cut at the
    // highest.
    slider_->setValue(lowCut ? 0 : scales::kFreqStepMax);
    slider_->setGeometry(6, 26, 84, 20);
    setTag(slider_, ch);
    field_ = makeValueBox(frame_, QStringLiteral("cvd%1Freq%2").arg(role, sfx), 94, 26, 70);
    field_->setReadOnly(true);
    field_->setText(QString::fromStdString(scales::eqPageFreqText(FreqStepHz(slider_->value()))));
    setTag(field_, ch);
    const ParamSpec* freq = paramNamed(paramChannelKey(ch) + (lowCut ? ".hpf.freq" : ".lpf.freq"));
    sliderField(field_, slider_, [freq, s = slider_](const QString& text) {
        const auto asked = freq ? freq->parse(text.toStdString()) : std::nullopt;
        // Only the slider is set; its valueChanged handler writes the field and emits the edit.
        // Text that does not parse changes nothing.
        if (asked) s->setValue(asked->step);
    });
    makeLabel(frame_, QStringLiteral("lb%1Slop%2").arg(role, sfx), QString(), 6, 52, 158);
    list_ = new QComboBox(frame_);
    list_->setObjectName(QStringLiteral("rzc%1Slop%2").arg(role, sfx));
    for (int e = 1; e <= kListEntries; ++e) list_->addItem(slopeListItem(e));
    list_->setCurrentIndex(kListEntries - 1);  // "LK -24"
    list_->setGeometry(6, 74, 150, 24);
    list_->installEventFilter(new NoWheel(list_));
    setTag(list_, ch);
    bypass_ =
        makeToggle(frame_, QStringLiteral("rzb%1Bypass%2").arg(role, sfx), QString(), 6, 104, 100);
    setTag(bypass_, ch);
    onoff::mark(bypass_, onoff::stopColor());

    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int step) {
        field_->setText(QString::fromStdString(scales::eqPageFreqText(FreqStepHz(step))));
        emitEdit();
    });
    // activated comes only from the user's choice, so setting the index in code does not reach
    // this handler.
    QObject::connect(list_, &QComboBox::activated, list_, [this](int) {
        heldEntry_ = 0;  // choosing an item replaces an entry the list could only show
        emitEdit();
    });
    // clicked, unlike toggled, is not sent by setChecked().
    QObject::connect(bypass_, &QAbstractButton::clicked, bypass_, [this] { emitEdit(); });
}

// The bypass is tested first and leaves the list alone, so releasing it brings back the slope.
// Index 3 gives entry 4, "BL -12"; index -1 means the held entry.
int CrossoverEditor::slopeEntry() const {
    if (bypass_->isChecked()) return 0;
    if (list_->currentIndex() < 0) return heldEntry_;
    return list_->currentIndex() + 1;
}

void CrossoverEditor::emitEdit() const {
    const auto freq = std::uint16_t(slider_->value());
    const auto slope = std::uint8_t(slopeEntry());
    page_.emitEdit(lowCut_ ? ParamEdit::highPass(ch_, freq, slope)
                           : ParamEdit::lowPass(ch_, freq, slope));
}

void CrossoverEditor::show(const LUnitControl& model) {
    const CrossoverSettings x = model.crossover(ch_);
    const int step =
        scales::clampStep(lowCut_ ? x.lowCutFreq : x.highCutFreq, 0, scales::kFreqStepMax);
    const int entry = lowCut_ ? x.lowCutSlope : x.highCutSlope;
    const QSignalBlocker quietSlider(slider_);
    const QSignalBlocker quietList(list_);
    const QSignalBlocker quietBypass(bypass_);
    slider_->setValue(step);
    field_->setText(QString::fromStdString(scales::eqPageFreqText(FreqStepHz(step))));
    // For entry 0 neither branch below runs: the list and heldEntry_ keep the last slope, which is
    // what the user gets on releasing the bypass.
    bypass_->setChecked(entry == 0);
    if (entry >= 1 && entry <= kListEntries) {
        heldEntry_ = 0;
        list_->setCurrentIndex(entry - 1);
    } else if (entry > kListEntries) {
        // No item selects it: the list shows its name until the user picks an item. Entries
        // past the last design are shown and kept as the last one.
        heldEntry_ = std::min(entry, scales::kSlopeCount);
        // Index -1 is what makes slopeEntry() return heldEntry_, so moving the frequency keeps
        // this slope. The placeholder text is visible only while no item is selected.
        list_->setCurrentIndex(-1);
        list_->setPlaceholderText(QString::fromStdString(scales::slopeName(heldEntry_)));
    }
}

}  // namespace orv
