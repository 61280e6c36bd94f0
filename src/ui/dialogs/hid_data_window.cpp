#include "ui/dialogs/hid_data_window.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <deque>

#include "device/traffic_feed.h"

namespace orv {

// The lines as 8-bit text in a ring: a list widget's item per line costs several times the text
// itself, and hours of level polling keep the list at its cap.
class TrafficLines : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return line(index.row());
    }
    void append(const QString& line) {
        // Hours of level polling must not grow the list without bound: the oldest lines go.
        if (int(lines_.size()) >= TfmHidData::kMaxLines) {
            beginRemoveRows({}, 0, 0);
            lines_.pop_front();
            endRemoveRows();
        }
        const int row = int(lines_.size());
        beginInsertRows({}, row, row);
        lines_.push_back(line.toUtf8());
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        std::deque<QByteArray>().swap(lines_);
        endResetModel();
    }
    QString line(int row) const {
        return row >= 0 && row < rowCount() ? QString::fromUtf8(lines_[std::size_t(row)])
                                            : QString();
    }
    std::size_t bytes() const {
        std::size_t sum = 0;
        for (const QByteArray& l : lines_) sum += std::size_t(l.size());
        return sum;
    }

  private:
    std::deque<QByteArray> lines_;
};

TfmHidData::TfmHidData(TrafficFeed& log, QWidget* parent) : QWidget(parent, Qt::Window), log_(log) {
    setObjectName("fmHidData");
    setWindowTitle("Hid Data");
    lines_ = new TrafficLines(this);
    hbHidData_ = new QListView(this);
    hbHidData_->setObjectName("hbHidData");
    hbHidData_->setModel(lines_);
    hbHidData_->setFont(QFont("Monospace"));
    hbHidData_->setUniformItemSizes(true);  // one line each: no per-item measuring
    hbHidData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bnClear_ = new QPushButton("Clear", this);
    bnClear_->setObjectName("bnClear");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hbHidData_);
    layout->addWidget(bnClear_, 0, Qt::AlignLeft);
    resize(640, 420);

    connect(bnClear_, &QPushButton::clicked, this, [this] { lines_->clear(); });
    connect(&log_, &TrafficFeed::line, this, &TfmHidData::append);
}

TfmHidData::~TfmHidData() {
    if (isVisible()) log_.detach();
}

int TfmHidData::lineCount() const {
    return lines_->rowCount();
}

QString TfmHidData::line(int row) const {
    return lines_->line(row);
}

int TfmHidData::currentRow() const {
    return hbHidData_->currentIndex().row();
}

std::size_t TfmHidData::heldTextBytes() const {
    return lines_->bytes();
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
    lines_->append(line);
    const QModelIndex newest = lines_->index(lines_->rowCount() - 1);
    hbHidData_->setCurrentIndex(newest);  // the list follows the newest traffic
}

}  // namespace orv
