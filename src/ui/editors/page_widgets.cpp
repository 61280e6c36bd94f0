/*
 * Builds the named, fixed-position widgets of the pages and gives sliders and value fields their
 * mouse, wheel and key behaviour. That behaviour lives in event filters, small objects parented to
 * the widget they watch, so they go when it goes and nobody else has to hold them. Both input
 * filters count wheel notches the same way, and sliderField joins the two sides by sending a
 * field's wheel to stepSlider. The Tag helpers at the end store a number on a widget for handlers
 * to read back.
 */
#include "ui/editors/page_widgets.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>

#include "controls/on_off_look.h"
#include "controls/progress_bar.h"
#include "device/unit_text.h"

namespace orv {

QString channelSuffix(int ch) {
    if (ch == 0) return QStringLiteral("InA");
    if (ch == 1) return QStringLiteral("InB");
    // Outputs begin at channel 2, so channel 4 gives "Out3".
    if (ch >= 2 && ch <= 7) return QStringLiteral("Out%1").arg(ch - 1);
    return {};
}

QString channelTitle(int ch, const std::string& storedName) {
    const QString name = fromUnitText(storedName).trimmed();
    const QString suffix = channelSuffix(ch);
    // A stored name that merely repeats the suffix is dropped, so a channel 4 stored as "Out3"
    // reads "Out3" and not "Out3 Out3".
    return name.isEmpty() || name == suffix ? suffix : suffix + QLatin1Char(' ') + name;
}

QFrame* makePanel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(x, y, w, h);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    return label;
}

namespace {
class UpwardLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // With the origin moved to the bottom left corner and a quarter turn left, x runs up the
        // widget and y runs to the right. The text rectangle therefore takes the height as its
        // width and the width as its height.
        painter.translate(0, height());
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};
}  // namespace

QLabel* makeUpwardLabel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* label = new UpwardLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    return label;
}

QAbstractButton* makeToggle(QWidget* parent, const QString& name, const QString& text, int x, int y,
                            int w, int h) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    button->setGeometry(x, y, w, h);
    onoff::mark(button);
    return button;
}

QLineEdit* makeValueBox(QWidget* parent, const QString& name, int x, int y, int w) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(x, y, w, 20);
    return box;
}

QSlider* makeSlider(QWidget* parent, const QString& name, int min, int max, int value, int x, int y,
                    int w) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(min, max);
    slider->setValue(value);
    slider->setGeometry(x, y, w, 22);
    fineDrag(slider);
    return slider;
}

namespace {

// Whole notches of a wheel event; what is left of a notch (fine-grained wheels and touchpads
// send parts of one) waits in `rest` for the next event. Up is more. Some platforms turn a
// Shift-held wheel into a sideways one, so that counts too.
int wheelNotches(const QWheelEvent* wheel, int& rest) {
    const QPoint d = wheel->angleDelta();
    rest += d.y() != 0 ? d.y() : d.x();
    // Division truncates toward zero and the remainder keeps its sign, so both directions behave
    // alike. With 120 units a notch, three events of 50 give 0, 0 and then 1 notch, leaving 30 in
    // `rest`.
    const int notches = rest / QWheelEvent::DefaultDeltasPerStep;
    rest -= notches * QWheelEvent::DefaultDeltasPerStep;
    return notches;
}

// Takes over a slider's wheel and its Shift-held drag, and leaves other events to the slider. A
// fine drag is measured from an anchor point and the value the slider had there, not from one
// mouse move to the next.
class FineDrag : public QObject {
  public:
    explicit FineDrag(QSlider* s) : QObject(s), slider_(s) { s->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            // The slider's own wheel takes three steps a notch, and with Shift a whole page.
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int notches = wheelNotches(wheel, rest_);
            if (notches != 0) stepSlider(slider_, notches, wheel->modifiers() & Qt::ShiftModifier);
            // The event is consumed even when it adds up to less than a notch, otherwise the
            // slider would also move by its own wheel rule.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            // A press or release ends the fine stretch and still reaches the slider, so the next
            // Shift-held move takes a fresh anchor.
            fine_ = false;
            return false;
        }
        if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton) || !(move->modifiers() & Qt::ShiftModifier)) {
            // Letting go of Shift in mid-drag hands the movement back to the slider; holding it
            // again starts from the value reached by then.
            fine_ = false;
            return false;
        }
        const QPoint at = move->position().toPoint();
        // The first Shift-held move only records where it started: its distance is zero, so the
        // value stays put.
        if (!fine_) {
            fine_ = true;
            anchor_ = at;
            base_ = slider_->value();
        }
        // Widget y grows downwards, so the vertical difference is taken the other way round to
        // make upward travel count as more.
        int pixels =
            slider_->orientation() == Qt::Horizontal ? at.x() - anchor_.x() : anchor_.y() - at.y();
        if (slider_->invertedAppearance()) pixels = -pixels;
        // Counting from the base keeps rounding and repeated moves from adding up. With base 40
        // and a single step of 5, three pixels to the right give 55, and returning to the anchor
        // gives 40 again. The slider limits the result to its range.
        slider_->setValue(base_ + pixels * slider_->singleStep());
        return true;  // the slider itself would jump to the pointer
    }

  private:
    QSlider* slider_;
    bool fine_ = false;
    QPoint anchor_;
    int base_ = 0;
    int rest_ = 0;
};

// Turns a line edit into a field that steps on the wheel and opens for typing on a double-click.
// `typing_` is true from the double-click until Enter, Esc or loss of focus. Whether `typed_` is
// set decides the kind of field: with it the box is read-only between edits and this filter
// applies the text; without it the box keeps its own Enter and read-only state.
class ValueFieldWatch : public QObject {
  public:
    ValueFieldWatch(QLineEdit* box, std::function<void(int, bool)> step,
                    std::function<void(const QString&)> typed, std::function<bool()> live)
        : QObject(box),
          box_(box),
          step_(std::move(step)),
          typed_(std::move(typed)),
          live_(std::move(live)) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Wheel: {
                // While text is being typed the wheel must not step the value, since a refresh of
                // the field would overwrite the unfinished text.
                if (!box_->isEnabled() || typing_ || !stepsSomething()) return false;
                const auto* wheel = static_cast<QWheelEvent*>(event);
                const int notches = wheelNotches(wheel, rest_);
                if (notches != 0 && step_) step_(notches, wheel->modifiers() & Qt::ShiftModifier);
                // Parts of a notch are swallowed too; they are kept in `rest_` and count with
                // later events.
                return true;
            }
            case QEvent::MouseButtonDblClick:
                // A successful open consumes the double-click, so the line edit does not select
                // just one word in place of the whole text.
                return open();
            case QEvent::KeyPress: {
                if (!typing_) break;
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Escape) {
                    close();
                    return true;
                }
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    if (!typed_) {
                        typing_ = false;  // the field's own Enter applies it
                        break;
                    }
                    // The text is read before close(), which puts the old text back. `typed_` runs
                    // last, on a field that is closed again, so if it rejects the input the
                    // previous value is still showing.
                    const QString text = box_->text();
                    close();
                    typed_(text);
                    return true;
                }
                break;
            }
            case QEvent::FocusOut:
                // Only Enter applies what was typed into a field that is read-only between edits;
                // a field that takes typing anyway applies it on leaving, by its own rule.
                if (typing_ && typed_)
                    close();
                else
                    typing_ = false;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool open() {
        // A field that steps nothing (no band chosen yet) stays shut.
        if (!box_->isEnabled() || !stepsSomething()) return false;
        // Remembered so that close() can restore it after Esc, Enter or loss of focus.
        shown_ = box_->text();
        typing_ = true;
        if (typed_) box_->setReadOnly(false);
        box_->setFocus(Qt::MouseFocusReason);
        box_->selectAll();
        return true;
    }
    // Ends typing and restores the remembered text; it applies nothing itself. The Enter path
    // passes the typed text on separately.
    void close() {
        typing_ = false;
        box_->setText(shown_);
        if (typed_) box_->setReadOnly(true);
    }
    // Without a `live_` callback the field counts as live at all times.
    bool stepsSomething() const { return !live_ || live_(); }

    QLineEdit* box_;
    std::function<void(int, bool)> step_;
    std::function<void(const QString&)> typed_;
    std::function<bool()> live_;
    QString shown_;
    bool typing_ = false;
    int rest_ = 0;
};

}  // namespace

void fineDrag(QSlider* slider) {
    // The filter makes itself a child of the slider, which deletes it; a null slider is ignored.
    if (slider) new FineDrag(slider);
}

void stepSlider(QSlider* slider, int notches, bool fine) {
    if (!slider || !slider->isEnabled()) return;
    // A single step of 0 is raised to 1, so a notch still moves the slider.
    const int step = fine ? 1 : std::max(1, slider->singleStep());
    // setValue keeps to the range: at 98 of 100 with a step of 5, one notch up ends at 100.
    slider->setValue(slider->value() + notches * step);
}

void valueFieldInput(QLineEdit* box, std::function<void(int, bool)> step,
                     std::function<void(const QString&)> typed, std::function<bool()> live) {
    if (box) new ValueFieldWatch(box, std::move(step), std::move(typed), std::move(live));
}

// The slider is captured as a plain pointer and used without a null check by the live test, so it
// must exist and stay alive as long as the box handles events. Disabling the slider also shuts the
// field to wheel and typing.
void sliderField(QLineEdit* box, QSlider* slider, std::function<void(const QString&)> typed) {
    valueFieldInput(
        box, [slider](int notches, bool fine) { stepSlider(slider, notches, fine); },
        std::move(typed), [slider] { return slider->isEnabled(); });
}

namespace {

// Watches one control for mouse presses; it lives as long as the control.
class PressWatch : public QObject {
  public:
    PressWatch(QWidget* w, std::function<void()> pressed)
        : QObject(w), pressed_(std::move(pressed)) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The callback runs before the control handles the press, which is then passed on.
        if (event->type() == QEvent::MouseButtonPress && pressed_) pressed_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> pressed_;
};

// Draws its texts from the current height at each paint, so resizing needs no further call. Texts
// beyond the number of segments are not drawn.
class MeterScale : public QWidget {
  public:
    // At least one segment is kept because paintEvent divides by the count.
    MeterScale(QWidget* parent, QStringList texts, int segments)
        : QWidget(parent), texts_(std::move(texts)), segments_(std::max(1, segments)) {
        QFont small = font();
        // A font sized in pixels reports a point size of -1 and keeps its size.
        if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.8);
        setFont(small);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const int rowHeight = fontMetrics().height();
        for (int k = 0; k < texts_.size() && k < segments_; ++k) {
            // The middle of segment k, computed in one division to limit rounding. With a height
            // of 180 and 9 segments the centres fall at 10, 30, 50 and so on.
            const int centre = (2 * k + 1) * height() / (2 * segments_);
            painter.drawText(QRect(0, centre - rowHeight / 2, width() - 2, rowHeight),
                             Qt::AlignRight | Qt::AlignVCenter, texts_[k]);
        }
    }

  private:
    QStringList texts_;
    int segments_;
};

}  // namespace

void onPress(QWidget* w, std::function<void()> pressed) {
    new PressWatch(w, std::move(pressed));
}

QWidget* makeMeterScale(QWidget* parent, const QString& name, const QStringList& texts,
                        int segments) {
    auto* scale = new MeterScale(parent, texts, segments);
    scale->setObjectName(name);
    return scale;
}

LProgressBar* makeMeter(QWidget* parent, const QString& name, int segments, int x, int y, int w,
                        int h) {
    auto* meter = new LProgressBar(parent);
    meter->setObjectName(name);
    meter->SetMin(0);
    meter->SetMax(segments);
    meter->SetFirstNum(1);
    // Input meters (9 segments) have two middle segments, output meters (8) three.
    const int middle = segments == 8 ? 3 : 2;
    meter->SetSecondNum(middle);
    // The three numbers add up to `segments`: 9 gives 1, 2 and 6, while 8 gives 1, 3 and 4. Fewer
    // than 3 segments would make this one negative.
    meter->SetThirdNum(segments - 1 - middle);
    meter->setGeometry(x, y, w, h);
    return meter;
}

LProgressBar* makeLimitLamp(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* lamp = new LProgressBar(parent);
    lamp->setObjectName(name);
    lamp->SetMin(0);
    lamp->SetMax(1);
    // The single segment is given to the second group, so the two second colours set below are the
    // ones it uses.
    lamp->SetFirstNum(0);
    lamp->SetSecondNum(1);
    lamp->SetThirdNum(0);
    lamp->SetSecondColor(QColor(155, 78, 0));
    lamp->SetLSecondColor(QColor(255, 163, 70));
    lamp->setGeometry(x, y, w, h);
    return lamp;
}

// Nine texts, one for the lamp and eight for an output meter's segments, so a scale meant to show
// them all needs nine segments.
QStringList outputMeterScale() {
    return {QStringLiteral("Limit"), QStringLiteral("Clip"),  QStringLiteral("+12dB"),
            QStringLiteral("+5dB"),  QStringLiteral("+0dB"),  QStringLiteral("-5dB"),
            QStringLiteral("-10dB"), QStringLiteral("-20dB"), QStringLiteral("-50dB")};
}

void setTag(QWidget* w, int tag) {
    w->setProperty("Tag", tag);
}

int tagOf(const QObject* o) {
    const QVariant v = o ? o->property("Tag") : QVariant();
    // A missing object and a missing property both give an invalid value and so -1, which keeps a
    // real Tag of 0 distinct.
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace orv
