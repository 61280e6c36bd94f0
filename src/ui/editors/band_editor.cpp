/*
 * Edits the seven equaliser bands of one channel through band buttons, three sliders with value
 * boxes, and a table that holds the working values. A slider move shows in its box at once and
 * waits for a short timer, which writes it to the table; the table's change signal then runs
 * tableChanged, which settles the Q and sends the edit to the page. The other way, show() copies
 * the model into the table with its signals blocked, so nothing is sent back. current_ names the
 * band the sliders act on; with kNoBand they are disabled.
 */
#include "ui/editors/band_editor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

#include "controls/on_off_look.h"
#include "controls/peq_allpass.h"
#include "dsp/band_section.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/page.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {
using Table = TMyPEQAllpass;

QString gainText(int position) {
    return QString::fromStdString(scales::eqPageGainText(scales::bandGainDb(position)));
}
QString qText(int position) {
    return QString::fromStdString(scales::format("%3.2f", scales::qFromStep(position)));
}
QString freqText(int position) {
    return QString::fromStdString(scales::eqPageFreqText(FreqStepHz(position)));
}
}  // namespace

// The panel is this object's parent, so Qt deletes the editor together with it.
BandEditor::BandEditor(QWidget* panel, TMyPEQAllpass* table, const Page& page, int ch)
    : QObject(panel), page_(page), ch_(ch), table_(table) {
    const QString sfx = channelSuffix(ch);
    group_ = new QButtonGroup(this);
    group_->setExclusive(false);  // "no band" is a state of its own
    for (int b = 0; b < 7; ++b) {
        auto* button = makeToggle(panel, QStringLiteral("rzbEq%1%2").arg(b + 1).arg(sfx),
                                  QString::number(b + 1), 230 + 28 * b, 2, 26, 18);
        setTag(button, b);
        onoff::mark(button, TMyPEQAllpass::bandColor(b));
        buttons_[std::size_t(b)] = button;
        QObject::connect(button, &QAbstractButton::clicked, this, [this, b] {
            selectBand(b);
            // With the focus here, the arrow and sign keys adjust the chosen band straight after
            // the click.
            fields_[kFreq]->setFocus();
        });
    }
    const char* names[] = {"Freq", "Bw", "Gain"};
    // These arrays, the name list above and kTails below are all indexed by Field: frequency, Q,
    // gain. A change of order must be made in each.
    const int maxima[] = {scales::kFreqStepMax, scales::kQStepMax, scales::kBandGainStepMax};
    const int pages[] = {15, 5, 3};
    for (int f = 0; f < 3; ++f) {
        const QString name = QString::fromLatin1(names[f]) + sfx;
        auto* s = new QSlider(Qt::Horizontal, panel);
        fineDrag(s);
        s->setObjectName(QStringLiteral("isEq") + name);
        s->setRange(0, maxima[f]);
        s->setPageStep(pages[f]);
        s->setGeometry(6 + 184 * f, 40, 104, 20);
        s->setEnabled(false);
        setTag(s, ch);
        sliders_[std::size_t(f)] = s;
        auto* box = makeValueBox(panel, QStringLiteral("cvdEq") + name, 112 + 184 * f, 40, 66);
        box->setReadOnly(true);
        setTag(box, ch);
        fields_[std::size_t(f)] = box;
        // Every band's field of a kind reads typed text by the same rule as band 1's.
        static const char* const kTails[] = {".eq1.freq", ".eq1.q", ".eq1.gain"};
        const ParamSpec* field = paramNamed(paramChannelKey(ch) + kTails[f]);
        // Typed text only moves the slider and so takes the same path as a drag. Text that does
        // not parse, or a field the catalogue lacks, leaves the slider where it is.
        sliderField(box, s, [field, s](const QString& text) {
            const auto asked = field ? field->parse(text.toStdString()) : std::nullopt;
            if (asked) s->setValue(asked->step);
        });
        QObject::connect(s, &QSlider::valueChanged, this,
                         [this, f](int p) { sliderMoved(Field(f), p); });
    }
    fields_[kFreq]->installEventFilter(this);
    // Each move restarts the timer, so a burst of moves of one slider writes only its last
    // position to the table.
    tmEqCurve_.setSingleShot(true);
    tmEqCurve_.setInterval(1);
    QObject::connect(&tmEqCurve_, &QTimer::timeout, this, &BandEditor::applyPending);
    QObject::connect(table_, &Table::OnChange, this, [this] { tableChanged(); });
    QObject::connect(table_, &Table::OnEditMouseDown, this,
                     [this] { selectBand(table_->GetNowIndex()); });
    // The wheel over a type list never changes a band's type.
    QObject::connect(table_, &Table::OnPeqTypeMouseWheel, this,
                     [](QComboBox*, Qt::KeyboardModifiers, int, QPoint, bool* handled) {
                         if (handled) *handled = true;
                     });
    clearSelection();
}

// Sends the table's current row as one edit, after bringing its Q in line with the type. A
// correction returns without sending; the call it sets off finds the Q right and sends, so one
// change does not go out twice.
void BandEditor::tableChanged() {
    if (dragging_ || !page_.bound()) return;
    const int b = table_->GetNowIndex();
    if (b < 0 || b >= 7) return;
    const int type = std::clamp(table_->GetTypeValue(b), 0, Table::kTypeCount - 1);
    const int q = table_->GetPosition(b, Table::Field::Q);
    // The page's unit still holds the band as it was before this edit, so comparing types tells
    // whether the type has just changed.
    const PeqBand stored = page_.unit().band(ch_, b);
    // The Q follows the band's type; setting it re-enters here through the change event.
    if (peq::keepsItsQ(type)) {
        // Channel 2 is output 0 here. A type that keeps its own Q starts from the factory value
        // when newly chosen; after that any Q is left as set.
        const int factoryQ = FactoryDefaults().output(ch_ - 2).band(b).q;
        if (type != stored.type && q != factoryQ) return table_->SetQValue(b, factoryQ);
    } else if (type == stored.type && q > kShelfQMax) {
        // With the type unchanged, the Q is only held to the upper limit; a newly chosen type
        // starts at kShelfQStart in the branch below.
        return table_->SetQValue(b, kShelfQMax);
    } else if (type != stored.type && q != kShelfQStart) {
        return table_->SetQValue(b, kShelfQStart);
    }
    PeqBand band = rowBand(b);
    // Overwrites the type from rowBand with the one the Q rules above were applied to, so that the
    // type and Q sent agree.
    band.type = std::uint8_t(type);
    page_.emitEdit(ParamEdit::bandOf(ch_, b, band, table_->GetBypassValue(b)));
    selectBand(b);
}

PeqBand BandEditor::rowBand(int b) const {
    // The row's values as steps, each within what its catalogue field takes.
    const std::string band = paramChannelKey(ch_) + ".eq" + std::to_string(b + 1) + ".";
    // Each name built here must be in the catalogue, as the result is used unchecked. Bands count
    // from 0 in code and from 1 in names: b = 0 reads "eq1".
    const auto step = [&band](const char* field, int value) {
        return paramNamed(band + field)->clamp(value);
    };
    PeqBand out;
    // The table holds frequency in Hz and gain in dB, which are turned back into steps; its Q is
    // already a step.
    out.freq = std::uint16_t(step("freq", scales::hzToStep(table_->GetFreqValue(b))));
    out.gain = std::uint16_t(step("gain", scales::bandGainToStep(table_->GetGainValue(b))));
    out.q = std::uint8_t(step("q", table_->GetPosition(b, Table::Field::Q)));
    out.type = std::uint8_t(step("type", table_->GetTypeValue(b)));
    return out;
}

// Brings buttons, table and sliders to the same band and then tells onSelected, also when b was
// current already. An index outside 0 to 6 changes nothing.
void BandEditor::selectBand(int b) {
    if (b < 0 || b >= 7) return;
    current_ = b;
    for (int k = 0; k < 7; ++k) {
        // The group is not exclusive, so the other six buttons are released here, without their
        // toggled signals going out.
        const QSignalBlocker quiet(buttons_[std::size_t(k)]);
        buttons_[std::size_t(k)]->setChecked(k == b);
    }
    {
        // Also when the table already has b as current (a typed entry): the green row moves.
        const QSignalBlocker quiet(table_);
        table_->SetNowIndex(b);
    }
    showEditor(b);
    if (onSelected) onSelected(b);
}

// sliderMoved and applyPending both return on kNoBand, so no move reaches the table while no band
// is chosen.
void BandEditor::clearSelection() {
    current_ = kNoBand;
    for (QAbstractButton* b : buttons_) {
        const QSignalBlocker quiet(b);
        b->setChecked(false);
    }
    for (QSlider* s : sliders_) s->setEnabled(false);
}

void BandEditor::showEditor(int b) {
    if (b < 0 || b >= 7) return;
    const PeqBand row = rowBand(b);
    const int positions[] = {row.freq, row.q, row.gain};
    for (int f = 0; f < 3; ++f) {
        QSlider* s = sliders_[std::size_t(f)];
        // Unblocked, setValue would come back through sliderMoved as if the user had moved the
        // slider. For the same reason the three texts have to be set by hand below.
        const QSignalBlocker quiet(s);
        s->setEnabled(true);
        s->setValue(positions[f]);
    }
    fields_[kFreq]->setText(freqText(positions[kFreq]));
    fields_[kQ]->setText(qText(positions[kQ]));
    fields_[kGain]->setText(gainText(positions[kGain]));
}

// Frequency and Q are compared as steps. Gain is compared in dB with a tolerance, since equal
// settings may differ slightly as floating-point numbers: 0.04 dB apart still counts as shown,
// 0.06 does not.
bool BandEditor::rowShows(int b, const PeqBand& band, bool bypassed) const {
    return scales::hzToStep(table_->GetFreqValue(b)) == band.freq &&
           table_->GetPosition(b, Table::Field::Q) == band.q &&
           std::abs(table_->GetGainValue(b) - BandMarkerGainDb(band)) < 0.05 &&
           table_->GetTypeValue(b) == band.type && table_->GetBypassValue(b) == bypassed;
}

void BandEditor::show(const LUnitControl& model) {
    {
        // Otherwise each row written would run tableChanged and send the model's own values back
        // as an edit.
        const QSignalBlocker quiet(table_);
        for (int b = 0; b < 7; ++b) {
            const PeqBand band = model.band(ch_, b);
            // A drag changes one band many times a second: rows that already show the model
            // are left alone.
            if (rowShows(b, band, model.bandBypassed(ch_, b))) continue;
            table_->SetEqParamValue(
                b, FreqStepHz(band.freq), std::clamp(int(band.q), 0, scales::kQStepMax),
                BandMarkerGainDb(band), std::clamp(int(band.type), 0, Table::kTypeCount - 1),
                model.bandBypassed(ch_, b));
        }
    }
    if (current_ != kNoBand) showEditor(current_);
}

void BandEditor::sliderMoved(Field f, int position) {
    if (current_ == kNoBand) return;
    if (f == kQ && !peq::keepsItsQ(table_->GetTypeValue(current_)) && position > kShelfQMax) {
        sliders_[kQ]->setValue(kShelfQMax);  // runs this again with the limit
        return;
    }
    // Another field's move still waiting goes into the table first, so that none is lost. The
    // band is then shown again from the table, which does not have this move yet: the slider
    // keeps it.
    if (tmEqCurve_.isActive() && pendingField_ != f) {
        // For example, a Q move waits when the gain moves: the Q goes into the table, tableChanged
        // shows the band again with the old gain, and the lines below put the gain slider back.
        applyPending();
        const QSignalBlocker quiet(sliders_[std::size_t(f)]);
        sliders_[std::size_t(f)]->setValue(position);
    }
    const QString text = f == kFreq ? freqText(position)
                         : f == kQ  ? qText(position)
                                    : gainText(position);
    fields_[std::size_t(f)]->setText(text);
    // There is room for one waiting move only, which is why a move of another field is applied
    // above before this overwrites it.
    pendingField_ = f;
    pendingPosition_ = position;
    tmEqCurve_.start();
}

void BandEditor::applyPending() {
    // sliderMoved also calls this directly; a timer left running would then write the same move a
    // second time.
    tmEqCurve_.stop();
    const int b = current_;
    if (b == kNoBand) return;
    switch (pendingField_) {
        case kFreq:
            // Steps are turned into the units the table takes: Hz here and dB for the gain, while
            // Q stays a step.
            table_->SetFreqValue(b, FreqStepHz(pendingPosition_));
            break;
        case kQ:
            table_->SetQValue(b, pendingPosition_);
            break;
        case kGain:
            table_->SetGainValue(b, scales::bandGainDb(pendingPosition_));
            break;
    }
}

bool BandEditor::keyInFrequencyField(int key) {
    struct Step {
        int key;
        Field field;
        int delta;
    };
    // Plus and Equal do the same, since on many keyboards they share a key and plus needs Shift.
    static const Step kSteps[] = {{Qt::Key_Left, kFreq, -1}, {Qt::Key_Right, kFreq, +1},
                                  {Qt::Key_Plus, kQ, +1},    {Qt::Key_Equal, kQ, +1},
                                  {Qt::Key_Minus, kQ, -1},   {Qt::Key_Up, kGain, +1},
                                  {Qt::Key_Down, kGain, -1}};
    for (const Step& s : kSteps) {
        if (s.key != key) continue;
        QSlider* slider = sliders_[s.field];
        // Moving the slider runs sliderMoved, so keys follow the same limits and timer as a drag.
        // With no band chosen the key is still taken but changes nothing.
        if (slider->isEnabled()) slider->setValue(slider->value() + s.delta);
        return true;
    }
    return false;
}

bool BandEditor::eventFilter(QObject* watched, QEvent* event) {
    // While a frequency is being typed, the arrows and signs are the text's.
    if (watched == fields_[kFreq] && event->type() == QEvent::KeyPress &&
        fields_[kFreq]->isReadOnly())
        return keyInFrequencyField(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
}

}  // namespace orv
