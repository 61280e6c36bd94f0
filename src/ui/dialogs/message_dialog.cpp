/*
 * Builds the shared message box and fills in its texts late: the constructor creates the controls
 * without captions, and retranslate looks them up when the dialog is shown or when the message
 * changes while it is visible. Derived classes store a key and an optional detail through
 * setMessageKey, then open the dialog.
 */
#include "ui/dialogs/message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/language/language.h"

namespace orv {

LMessageDialog::LMessageDialog(const QString& messageName, const QString& cancelName,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    auto* icon = new QLabel(this);
    // A dialog that can be cancelled asks something, so the same test picks the icon here and adds
    // the second button below.
    const QStyle::StandardPixmap kind =
        cancelName.isEmpty() ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxQuestion;
    icon->setPixmap(style()->standardIcon(kind).pixmap(32, 32));

    message_ = new QLabel(this);
    message_->setObjectName(messageName);
    message_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    message_->setMinimumWidth(280);
    message_->setAlignment(Qt::AlignCenter);

    ok_ = new QPushButton(this);
    ok_->setObjectName("btnOK");
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    buttons_->addWidget(ok_);
    if (!cancelName.isEmpty()) {
        cancel_ = new QPushButton(this);
        cancel_->setObjectName(cancelName);
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
        buttons_->addWidget(cancel_);
    }
    buttons_->addStretch();

    auto* line = new QHBoxLayout;
    line->addWidget(icon);
    line->addWidget(message_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addLayout(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LMessageDialog::addButton(QPushButton* button) {
    // With OK alone the row holds stretch, OK, stretch: the count is 3, the new button goes in at
    // index 2, and the group stays centred.
    buttons_->insertWidget(buttons_->count() - 1, button);  // before the closing stretch
}

void LMessageDialog::setMessageKey(const QString& key, const QString& detail) {
    messageKey_ = key;
    detail_ = detail;
    // A hidden dialog needs nothing here, because showEvent looks the texts up.
    if (isVisible()) retranslate();
}

void LMessageDialog::showEvent(QShowEvent* event) {
    retranslate();
    QDialog::showEvent(event);
}

void LMessageDialog::retranslate() {
    setWindowTitle(LookupText("SID_INFO_TITLE"));
    const QString text = messageKey_.isEmpty() ? QString() : LookupText(messageKey_);
    // The detail is added untranslated on its own line; with an empty key the text starts with
    // that line break.
    message_->setText(detail_.isEmpty() ? text : text + QLatin1Char('\n') + detail_);
    ok_->setText(LookupText("SID_EXIT_OK"));
    if (cancel_) cancel_->setText(LookupText("SID_EXIT_CANCEL"));
}

}  // namespace orv
