/*
 * Shows the product name and version in a modal box with one button that closes it. The
 * constructor builds the widgets without texts; showEvent() fills them in.
 */
#include "ui/dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "orvanta_version.h"
#include "ui/language/language.h"

namespace orv {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("fmAbout");
    setModal(true);
    product_ = new QLabel(this);
    product_->setObjectName("ProductName");
    version_ = new QLabel(this);
    version_->setObjectName("Version");
    ok_ = new QPushButton(this);
    ok_->setObjectName("btnOK");
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product_);
    layout->addWidget(version_);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    // Keeps the dialog at the size its layout asks for, so it follows the length of the texts and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmAbout::showEvent(QShowEvent* event) {
    // Looked up at each showing, before the base class handles the event.
    setWindowTitle(LookupText("SID_ABOUT"));
    product_->setText(LookupText("SID_ABOUT_PRODUCT"));
    version_->setText(LookupText("SID_ABOUT_VERSION") + QStringLiteral(ORVANTA_VERSION));
    ok_->setText(LookupText("SID_EXIT_OK"));
    QDialog::showEvent(event);
}

}  // namespace orv
