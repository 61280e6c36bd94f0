/*
 * Builds one channel's gain controls and ties them to the model in a loop. A user's change becomes
 * a ParamEdit sent through the page, and show() writes the model's value back with the control's
 * signals blocked, so a shown value does not turn into a new edit. The widgets belong to their Qt
 * parents; the handlers capture the page and the widgets but not the strip, so the page must
 * outlive the widgets.
 */
#include "ui/editors/gain_strip.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "controls/on_off_look.h"
#include "controls/progress_bar.h"
#include "model/param_catalogue.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"

namespace orv {

GainStrip::GainStrip(QWidget* parent, const Page& page, int ch, const QString& infix, int x, int y,
                     int h)
    : ch_(ch) {
    const QString sfx = channelSuffix(ch);
    const bool output = isOutput(ch);
    frame_ = makePanel(parent, QStringLiteral("rzgGain%1%2").arg(infix, sfx), x, y, 110, h);
    setTag(frame_, ch);
    // The infix keeps object names apart when one output has two strips; without it the title
    // needs the longer "lbGainName" stem.
    const QString title = infix.isEmpty() ? QStringLiteral("lbGainName") + sfx
                                          : QStringLiteral("lbGain%1%2").arg(infix, sfx);
    makeLabel(frame_, title, sfx, 4, 2, 102)->setAlignment(Qt::AlignCenter);
    slider_ = new QSlider(Qt::Vertical, frame_);
    fineDrag(slider_);
    slider_->setObjectName(QStringLiteral("isGain%1%2").arg(infix, sfx));
    // Range and start value are set before the handlers are connected, so building a strip sends
    // no edit. Position 0 is stored step 280, or 0 dB.
    slider_->setRange(kMinPosition, kMaxPosition);
    slider_->setValue(0);
    // Slider and meter share the height h - 80: with h = 260 they end at 204, above the text box
    // at 208 and the buttons at 232.
    slider_->setGeometry(8, 24, 30, h - 80);
    setTag(slider_, ch);
    const QString meterName = QStringLiteral("pbLevel%1%2").arg(infix, sfx);
    setTag(makeMeter(frame_, meterName, output ? 8 : 9, 48, 24, 14, h - 80), ch);
    if (output) {
        auto* lamp =
            makeLimitLamp(frame_, QStringLiteral("pbLimit%1%2").arg(infix, sfx), 68, 24, 12, 12);
        setTag(lamp, ch);
    }
    text_ = makeValueBox(frame_, QStringLiteral("cvdGain%1%2").arg(infix, sfx), 4, h - 52, 70);
    text_->setReadOnly(true);
    text_->setText(QString::fromStdString(scales::channelGainText(kZeroStep)));
    setTag(text_, ch);
    // A typed gain goes through the slider, as a drag does.
    const ParamSpec* gain = paramNamed(paramChannelKey(ch) + ".gain");
    // Text that does not parse, or a missing catalogue entry, leaves the slider alone. An accepted
    // step of 300 moves it to position 20, and an unchanged position raises no signal and so no
    // edit.
    sliderField(text_, slider_, [gain, s = slider_](const QString& text) {
        const auto asked = gain ? gain->parse(text.toStdString()) : std::nullopt;
        if (asked) s->setValue(asked->step - kZeroStep);
    });
    mute_ =
        makeToggle(frame_, QStringLiteral("rzbMute%1%2").arg(infix, sfx), QString(), 4, h - 28, 50);
    setTag(mute_, ch);
    onoff::mark(mute_, onoff::stopColor());
    phase_ = makeToggle(frame_, QStringLiteral("rzbPhase%1%2").arg(infix, sfx), QString(), 56,
                        h - 28, 50);
    setTag(phase_, ch);

    // One handler per control kind; the channel comes from the control's Tag. Only user actions
    // raise these signals: the page shows the model under signal blockers.
    const Page* owner = &page;
    // The slider's range keeps the sum from going negative before the cast: -280 gives step 0 and
    // 120 gives step 400. The text box is not written here; show() does that from the model.
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [owner, s = slider_](int p) {
        owner->emitEdit(ParamEdit::gain(tagOf(s), std::uint16_t(p + kZeroStep)));
    });
    // clicked comes from a press and not from setChecked(), and carries the state after the press.
    QObject::connect(mute_, &QAbstractButton::clicked, mute_, [owner, b = mute_](bool down) {
        owner->emitEdit(ParamEdit::mute(tagOf(b), down));
    });
    QObject::connect(phase_, &QAbstractButton::clicked, phase_, [owner, b = phase_](bool down) {
        owner->emitEdit(ParamEdit::polarity(tagOf(b), down));
    });
}

void GainStrip::show(ParamKind kind, const LUnitControl& model) {
    switch (kind) {
        case ParamKind::Gain: {
            const int step = model.gain(ch_);
            const QSignalBlocker quiet(slider_);
            // The slider clamps a step outside its range, while the text below is made from the
            // step itself.
            slider_->setValue(step - kZeroStep);
            text_->setText(QString::fromStdString(scales::channelGainText(step)));
            break;
        }
        case ParamKind::Mute: {
            const QSignalBlocker quiet(mute_);
            mute_->setChecked(model.muted(ch_));
            break;
        }
        case ParamKind::Polarity: {
            const QSignalBlocker quiet(phase_);
            const bool inverted = model.polarity(ch_);
            phase_->setChecked(inverted);
            // The button is created without text, so its wording first appears here and follows
            // the model's polarity, not the click.
            phase_->setText(LookupText(inverted ? QStringLiteral("SID_PHASE_ON")
                                                : QStringLiteral("SID_PHASE_OFF")));
            break;
        }
        default:
            break;
    }
}

}  // namespace orv
