/*
 * Turns a threshold control's position into text or dB through the same scale step, so box and
 * curve agree, and builds the pressable title of a channel's group.
 */
#include "ui/editors/dynamics_fields.h"

#include <QCursor>
#include <QLabel>

#include "ui/editors/page_widgets.h"

namespace orv::dynamics {

QString thresholdText(int position) {
    return QString::fromStdString(scales::thresholdText(scales::thresholdFromPosition(position)));
}

double thresholdDb(int position) {
    return scales::thresholdDb(scales::thresholdFromPosition(position));
}

QLabel* makeGroupTitle(QWidget* group, const QString& name, int ch, std::function<void()> pressed) {
    QLabel* title = makeLabel(group, name, channelSuffix(ch), 8, 6, 80, 22);
    // font() returns a read-only reference, so a copy is changed and set back.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setCursor(Qt::PointingHandCursor);
    setTag(title, ch);
    onPress(title, std::move(pressed));
    return title;
}

}  // namespace orv::dynamics
