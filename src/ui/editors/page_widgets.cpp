#include "ui/editors/page_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVariant>

#include "controls/progress_bar.h"
#include "model/scales.h"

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
    return button;
}

QLineEdit* makeValueBox(QWidget* parent, const QString& name, int x, int y, int w) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(x, y, w, 20);
    return box;
}

LProgressBar* makeMeter(QWidget* parent, const QString& name, int segments, int x, int y, int w,
                        int h) {
    auto* meter = new LProgressBar(parent);
    meter->setObjectName(name);
    meter->SetMin(0);
    meter->SetMax(segments);
    meter->SetFirstNum(1);
    meter->SetSecondNum(2);
    meter->SetThirdNum(segments - 3);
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

QFrame* makeGainStrip(QWidget* parent, int ch, const QString& infix, int x, int y, int h) {
    const QString sfx = channelSuffix(ch);
    const bool output = ch >= 2;
    auto* strip = makePanel(parent, QStringLiteral("rzgGain%1%2").arg(infix, sfx), x, y, 110, h);
    setTag(strip, ch);
    const QString title = infix.isEmpty() ? QStringLiteral("lbGainName") + sfx
                                          : QStringLiteral("lbGain%1%2").arg(infix, sfx);
    makeLabel(strip, title, sfx, 4, 2, 102)->setAlignment(Qt::AlignCenter);
    auto* slider = new QSlider(Qt::Vertical, strip);
    slider->setObjectName(QStringLiteral("isGain%1%2").arg(infix, sfx));
    slider->setRange(0, 400);
    slider->setGeometry(8, 24, 30, h - 80);
    setTag(slider, ch);
    const QString meterName = QStringLiteral("pbLevel%1%2").arg(infix, sfx);
    setTag(makeMeter(strip, meterName, output ? 8 : 9, 48, 24, 14, h - 80), ch);
    if (output) {
        auto* lamp =
            makePanel(strip, QStringLiteral("pbLimit%1%2").arg(infix, sfx), 68, 24, 12, 12);
        setTag(lamp, ch);
    }
    setTag(makeValueBox(strip, QStringLiteral("cvdGain%1%2").arg(infix, sfx), 4, h - 52, 70), ch);
    setTag(
        makeToggle(strip, QStringLiteral("rzbMute%1%2").arg(infix, sfx), QString(), 4, h - 28, 50),
        ch);
    setTag(makeToggle(strip, QStringLiteral("rzbPhase%1%2").arg(infix, sfx), QString(), 56, h - 28,
                      50),
           ch);
    return strip;
}

void showGainStep(QWidget* root, int ch, const QString& infix, int step) {
    const QString sfx = channelSuffix(ch);
    if (auto* slider = root->findChild<QSlider*>(QStringLiteral("isGain%1%2").arg(infix, sfx))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(step);
    }
    if (auto* box = root->findChild<QLineEdit*>(QStringLiteral("cvdGain%1%2").arg(infix, sfx)))
        box->setText(QString::fromStdString(scales::channelGainText(step)));
}

}  // namespace orv
