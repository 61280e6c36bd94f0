#include "ui/editors/page_widgets.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVariant>
#include <algorithm>

#include "controls/on_off_look.h"
#include "controls/progress_bar.h"

namespace orv {

QString channelSuffix(int ch) {
    if (ch == 0) return QStringLiteral("InA");
    if (ch == 1) return QStringLiteral("InB");
    if (ch >= 2 && ch <= 7) return QStringLiteral("Out%1").arg(ch - 1);
    return {};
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

class FineDrag : public QObject {
  public:
    explicit FineDrag(QSlider* s) : QObject(s), slider_(s) { s->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            fine_ = false;
            return false;
        }
        if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & Qt::LeftButton) || !(move->modifiers() & Qt::ShiftModifier)) {
            fine_ = false;
            return false;
        }
        const QPoint at = move->position().toPoint();
        if (!fine_) {
            fine_ = true;
            anchor_ = at;
            base_ = slider_->value();
        }
        int pixels =
            slider_->orientation() == Qt::Horizontal ? at.x() - anchor_.x() : anchor_.y() - at.y();
        if (slider_->invertedAppearance()) pixels = -pixels;
        slider_->setValue(base_ + pixels * slider_->singleStep());
        return true;  // the slider itself would jump to the pointer
    }

  private:
    QSlider* slider_;
    bool fine_ = false;
    QPoint anchor_;
    int base_ = 0;
};

}  // namespace

void fineDrag(QSlider* slider) {
    if (slider) new FineDrag(slider);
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
        if (event->type() == QEvent::MouseButtonPress && pressed_) pressed_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> pressed_;
};

class MeterScale : public QWidget {
  public:
    MeterScale(QWidget* parent, QStringList texts, int segments)
        : QWidget(parent), texts_(std::move(texts)), segments_(std::max(1, segments)) {
        QFont small = font();
        if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.8);
        setFont(small);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const int rowHeight = fontMetrics().height();
        for (int k = 0; k < texts_.size() && k < segments_; ++k) {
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
    meter->SetThirdNum(segments - 1 - middle);
    meter->setGeometry(x, y, w, h);
    return meter;
}

void setTag(QWidget* w, int tag) {
    w->setProperty("Tag", tag);
}

int tagOf(const QObject* o) {
    const QVariant v = o ? o->property("Tag") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace orv
