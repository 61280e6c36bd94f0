#include "ui/dialogs/hid_data_window.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <deque>

#include "device/traffic_feed.h"
#include "protocol/commands.h"
#include "ui/language/language.h"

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
        if (!index.isValid()) return {};
        // The view asks one row for the size of all (uniform sizes): the answer is as wide as
        // the longest line held, so that none is cut.
        if (role == Qt::SizeHintRole) return QSize(widest_ + 8, lineHeight_);
        if (role != Qt::DisplayRole) return {};
        return line(index.row());
    }
    void setFont(const QFont& font) {
        metrics_ = QFontMetrics(font);
        lineHeight_ = metrics_.height() + 2;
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
        // Measured once, as it comes: the font may not be fixed-width after all.
        if (const int width = metrics_.horizontalAdvance(line); width > widest_) {
            widest_ = width;
            Q_EMIT dataChanged(index(0), index(row), {Qt::SizeHintRole});
        }
    }
    void clear() {
        beginResetModel();
        std::deque<QByteArray>().swap(lines_);
        widest_ = 0;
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
    int widest_ = 0;  // pixels of the widest line held
    int lineHeight_ = 16;
    QFontMetrics metrics_{QFont()};
};

TfmHidData::TfmHidData(TrafficFeed& log, QWidget* parent) : QWidget(parent, Qt::Window), log_(log) {
    setObjectName("fmHidData");
    setWindowTitle("Hid Data");
    lines_ = new TrafficLines(this);
    hbHidData_ = new QListView(this);
    hbHidData_->setObjectName("hbHidData");
    hbHidData_->setModel(lines_);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    hbHidData_->setFont(mono);
    lines_->setFont(hbHidData_->font());
    hbHidData_->setUniformItemSizes(true);  // one line each: no per-item measuring
    hbHidData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hbHidData_->setWordWrap(false);
    hbHidData_->setTextElideMode(Qt::ElideNone);
    hbHidData_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bnClear_ = new QPushButton(this);
    bnClear_->setObjectName("bnClear");
    cbHideLevels_ = new QCheckBox(this);
    cbHideLevels_->setObjectName("cbHideLevels");
    cbPause_ = new QCheckBox(this);
    cbPause_->setObjectName("cbPause");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hbHidData_);
    auto* row = new QHBoxLayout;
    row->addWidget(bnClear_);
    row->addWidget(cbHideLevels_);
    row->addWidget(cbPause_);
    row->addStretch();
    layout->addLayout(row);
    resize(640, 420);

    connect(bnClear_, &QPushButton::clicked, this, [this] {
        lines_->clear();
        held_.clear();
    });
    connect(cbPause_, &QCheckBox::toggled, this, [this](bool paused) {
        if (paused) return;
        std::deque<QString> held;
        held.swap(held_);
        for (const QString& l : held) addLine(l);
    });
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
    bnClear_->setText(LookupText("SID_CLEAR"));
    cbHideLevels_->setText(LookupText("SID_HIDE_LEVEL_POLLS"));
    cbPause_->setText(LookupText("SID_PAUSE"));
    log_.attach();
    QWidget::showEvent(event);
}

void TfmHidData::hideEvent(QHideEvent* event) {
    log_.detach();
    QWidget::hideEvent(event);
}

bool TfmHidData::isLevelPoll(const QString& line) {
    // Hex bytes after the prefix; the packet starts at "10 02". Inside it a 10 byte is sent
    // twice, so the three header bytes are read unstuffed; the code follows them.
    const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] != QLatin1String("10") || tokens[i + 1] != QLatin1String("02")) continue;
        qsizetype at = i + 2;
        for (int header = 0; header < 3 && at < tokens.size(); ++header)
            at += tokens[at] == QLatin1String("10") ? 2 : 1;
        if (at >= tokens.size()) return false;
        bool ok = false;
        const int codeByte = tokens[at].toInt(&ok, 16);
        return ok && codeByte == code::kLevel;
    }
    return false;
}

void TfmHidData::append(const QString& line) {
    if (!isVisible()) return;  // the feed may have other listeners while this window is closed
    if (cbHideLevels_->isChecked() && isLevelPoll(line)) return;
    if (cbPause_->isChecked()) {
        if (int(held_.size()) >= kMaxLines) held_.pop_front();
        held_.push_back(line);
        return;
    }
    addLine(line);
}

void TfmHidData::addLine(const QString& line) {
    lines_->append(line);
    const QModelIndex newest = lines_->index(lines_->rowCount() - 1);
    hbHidData_->setCurrentIndex(newest);  // the list follows the newest traffic
}

}  // namespace orv
