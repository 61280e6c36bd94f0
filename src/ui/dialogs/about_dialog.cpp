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
    auto* product = new QLabel("Product Name : Orvanta", this);
    product->setObjectName("ProductName");
    auto* version = new QLabel(QStringLiteral("Version : V" ORVANTA_VERSION), this);
    version->setObjectName("Version");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmAbout::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_ABOUT"));
    QDialog::showEvent(event);
}

}  // namespace orv
