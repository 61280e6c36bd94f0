#include "ui/editors/page_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVariant>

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

}  // namespace orv
