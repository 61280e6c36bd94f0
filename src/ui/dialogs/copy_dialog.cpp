/*
 * Lays out a modal box with two separate rows, one for inputs and one for outputs, each with a
 * source list, a destination list and a copy button. A click turns the two list positions into
 * channel numbers and passes them to the session, which does the copying; the dialog holds no copy
 * state of its own. Texts are filled in when it is shown.
 */
#include "ui/dialogs/copy_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "device/device_session.h"
#include "ui/language/language.h"

namespace orv {

namespace {

QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items, int current,
                    int x) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // Has to follow addItems: an empty list has no entry to select, so the start choice would be
    // lost.
    box->setCurrentIndex(current);
    box->setGeometry(x, 24, 80, 24);
    return box;
}

}  // namespace

TfmCopy::TfmCopy(LDeviceSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("fmCopy"));
    setModal(true);
    auto* in = new QGroupBox(QStringLiteral(" In "), this);
    in->setObjectName(QStringLiteral("gbIn"));
    in->setGeometry(8, 8, 330, 60);
    auto* out = new QGroupBox(QStringLiteral(" Out "), this);
    out->setObjectName(QStringLiteral("gbOut"));
    out->setGeometry(8, 76, 330, 60);
    const QStringList inputs{QStringLiteral("InA"), QStringLiteral("InB")};
    QStringList outputs;
    for (int k = 1; k <= 6; ++k) outputs << QStringLiteral("Out%1").arg(k);
    // Each pair starts on two different channels, InA to InB and Out1 to Out2.
    inSource_ = makeList(in, "cbInSource", inputs, 0, 10);
    inDestination_ = makeList(in, "cbInDestination", inputs, 1, 130);
    outSource_ = makeList(out, "cbOutSource", outputs, 0, 10);
    outDestination_ = makeList(out, "cbOutDestination", outputs, 1, 130);
    for (QGroupBox* g : {in, out}) {
        auto* arrow = new QLabel(QStringLiteral("=>"), g);
        // Sits in the gap between the lists: the first ends at 10 + 80 = 90, the second begins at
        // 130.
        arrow->setGeometry(96, 26, 30, 20);
    }
    inCopy_ = new QPushButton(in);
    inCopy_->setObjectName(QStringLiteral("bnInChCopy"));
    inCopy_->setGeometry(230, 22, 90, 28);
    outCopy_ = new QPushButton(out);
    outCopy_->setObjectName(QStringLiteral("bnOutChCopy"));
    outCopy_->setGeometry(230, 22, 90, 28);
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("bnExit"));
    exit_->setGeometry(128, 146, 90, 28);
    // The lists hold the channels in order: inputs are channels 0, 1, outputs 2..7.
    connect(inCopy_, &QPushButton::clicked, this, [this] {
        session_.CopyChannel(inSource_->currentIndex(), inDestination_->currentIndex(), true);
    });
    connect(outCopy_, &QPushButton::clicked, this, [this] {
        // Out3 is at position 2 and so goes out as channel 4.
        session_.CopyChannel(outSource_->currentIndex() + 2, outDestination_->currentIndex() + 2,
                             true);
    });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(346, 182);
}

void TfmCopy::showEvent(QShowEvent* event) {
    // Looked up at each show, so a language changed while the dialog was closed appears at the
    // next opening.
    setWindowTitle(LookupText(QStringLiteral("SID_COPY_TITLE")));
    inCopy_->setText(LookupText(QStringLiteral("SID_COPY")));
    outCopy_->setText(LookupText(QStringLiteral("SID_COPY")));
    exit_->setText(LookupText(QStringLiteral("SID_EXIT")));
    QDialog::showEvent(event);
}

}  // namespace orv
