#include "ui/dialogs/memo_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

TfmMemo::TfmMemo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("fmMemo");
    setWindowTitle("Message List");
    memo_ = new QPlainTextEdit("Memo", this);
    memo_->setObjectName("Memo");
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* clear = new QPushButton("Clear", this);
    clear->setObjectName("bnClearMemo");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    resize(480, 360);
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
}

}  // namespace orv
