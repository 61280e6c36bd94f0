/*
 * Builds a separate window with a text box and a button that empties it; the button's label is
 * looked up at every show, while the caption and the starting text stay fixed.
 */
#include "ui/dialogs/memo_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/language/language.h"

namespace orv {

TfmMemo::TfmMemo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("fmMemo");
    setWindowTitle("Message List");
    memo_ = new QPlainTextEdit("Memo", this);
    memo_->setObjectName("Memo");
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    clear_ = new QPushButton(this);
    clear_->setObjectName("bnClearMemo");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(clear_, 0, Qt::AlignLeft);
    resize(480, 360);
    // clear also drops the undo history, so the text cannot be brought back.
    connect(clear_, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
}

void TfmMemo::showEvent(QShowEvent* event) {
    clear_->setText(LookupText("SID_CLEAR"));
    QWidget::showEvent(event);
}

}  // namespace orv
