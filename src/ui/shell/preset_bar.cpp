/*
 * Builds a strip of labels and two buttons at fixed positions and writes the unit and preset
 * values into them. It holds no state beyond its widgets: callers push in each new value through
 * the show methods, or reach a label or button through its accessor, as the connection presenter
 * does for the link text.
 */
#include "ui/shell/preset_bar.h"

#include <QLabel>
#include <QPushButton>

#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"

namespace orv {

PresetBar::PresetBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("rzgPreset"));
    setFrameShape(QFrame::StyledPanel);
    makeLabel(this, QStringLiteral("lAddress"), QStringLiteral("Address"), 10, 10, 70, 20);
    id_ = makeLabel(this, QStringLiteral("lbShowIdNumber"), QString(), 84, 10, 70, 20);
    // Starts as disconnected; ConnectionPresenter::OnlineChanged rewrites it through linkLabel().
    ip_ = makeLabel(this, QStringLiteral("lbShowIp"),
                    LookupText(QStringLiteral("SID_DISCONNECTED")), 160, 10, 200, 20);
    makeLabel(this, QStringLiteral("lPreset"), QStringLiteral("Preset"), 400, 10, 70, 20);
    number_ = makeLabel(this, QStringLiteral("lbPstNum"), QString(), 474, 10, 50, 20);
    name_ = makeLabel(this, QStringLiteral("lbPstName"), QString(), 528, 10, 170, 20);
    store_ = new QPushButton(this);
    store_->setObjectName(QStringLiteral("bStore"));
    store_->setGeometry(720, 6, 90, 28);
    recall_ = new QPushButton(this);
    recall_->setObjectName(QStringLiteral("bRecall"));
    recall_->setGeometry(820, 6, 90, 28);
    changed_ = makeLabel(this, QStringLiteral("lbPstChanged"),
                         LookupText(QStringLiteral("SID_PRESET_CHANGED")), 920, 2, 176, 36);
    changed_->setWordWrap(true);
    QFont bold = changed_->font();
    bold.setBold(true);
    changed_->setFont(bold);
    changed_->setStyleSheet(QStringLiteral("color: #b35900;"));
    // Hidden explicitly, so that showing the bar does not bring the mark up with it; showChanged
    // decides from then on.
    changed_->hide();
}

void PresetBar::showChanged(bool changed) {
    changed_->setVisible(changed);
}

void PresetBar::showUnitId(int id) {
    id_->setText(QStringLiteral("ID : %1").arg(id));
}

// Zero and negative numbers read "F00". Others are padded to two digits, so 1 gives "U01" and 12
// gives "U12". The name is shown as it comes; ModelPresenter cuts it to 14 characters beforehand.
void PresetBar::showPreset(int preset, const QString& name) {
    number_->setText(preset <= 0 ? QStringLiteral("F00")
                                 : QStringLiteral("U%1").arg(preset, 2, 10, QLatin1Char('0')));
    name_->setText(name);
}

}  // namespace orv
