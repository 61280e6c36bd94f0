#pragma once
// TfmHidData: the traffic log window, one line per packet, newest selected. Lines are collected
// only while the window is shown.

#include <QWidget>
#include <cstddef>

class QListView;
class QPushButton;

namespace orv {

class TrafficFeed;
class TrafficLines;

class TfmHidData : public QWidget {
    Q_OBJECT
  public:
    explicit TfmHidData(TrafficFeed& log, QWidget* parent = nullptr);
    ~TfmHidData() override;

    QListView* list() const { return hbHidData_; }
    int lineCount() const;
    QString line(int row) const;
    int currentRow() const;
    // Bytes of text the window holds (without the list's fixed overhead).
    std::size_t heldTextBytes() const;
    // Lines kept; older ones are dropped as new ones come.
    static constexpr int kMaxLines = 5000;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void append(const QString& line);

    TrafficFeed& log_;
    TrafficLines* lines_ = nullptr;
    QListView* hbHidData_ = nullptr;
    QPushButton* bnClear_ = nullptr;
};

}  // namespace orv
