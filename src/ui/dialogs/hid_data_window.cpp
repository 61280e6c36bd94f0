#include "ui/dialogs/hid_data_window.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/traffic_log.h"

namespace orv {

TfmHidData::TfmHidData(TrafficLog& log, QWidget* parent) : QWidget(parent, Qt::Window), log_(log) {
    setObjectName("fmHidData");
    setWindowTitle("Hid Data");
    hbHidData_ = new QListWidget(this);
    hbHidData_->setObjectName("hbHidData");
    hbHidData_->setFont(QFont("Monospace"));
    hbHidData_->setUniformItemSizes(true);  // one line each: no per-item measuring
    bnClear_ = new QPushButton("Clear", this);
    bnClear_->setObjectName("bnClear");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hbHidData_);
    layout->addWidget(bnClear_, 0, Qt::AlignLeft);
    resize(640, 420);

    connect(bnClear_, &QPushButton::clicked, hbHidData_, &QListWidget::clear);
    connect(&log_, &TrafficLog::line, this, &TfmHidData::append);
}

TfmHidData::~TfmHidData() {
    if (isVisible()) log_.detach();
}

void TfmHidData::showEvent(QShowEvent* event) {
    log_.attach();
    QWidget::showEvent(event);
}

void TfmHidData::hideEvent(QHideEvent* event) {
    log_.detach();
    QWidget::hideEvent(event);
}

void TfmHidData::append(const QString& line) {
    if (!isVisible()) return;  // the feed may have other listeners while this window is closed
    // Hours of level polling must not grow the list without bound: the oldest lines go.
    while (hbHidData_->count() >= kMaxLines) delete hbHidData_->takeItem(0);
    hbHidData_->addItem(line);
    hbHidData_->setCurrentRow(hbHidData_->count() - 1);
}

}  // namespace orv
