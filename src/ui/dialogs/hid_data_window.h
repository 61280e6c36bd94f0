#pragma once
// TfmHidData: the traffic log window, one line per packet, newest selected. Lines are collected
// only while the window is shown. The level polls (several a second) can be hidden, the list can
// be paused to read it (lines that come meanwhile are shown on resuming), and a long line is never
// cut: the list scrolls sideways.

#include <QWidget>
#include <cstddef>
#include <deque>

class QCheckBox;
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

    QCheckBox* hideLevelsBox() const { return cbHideLevels_; }
    QCheckBox* pauseBox() const { return cbPause_; }
    // A level request or its reply: the packet after DLE STX carries the level command code.
    static bool isLevelPoll(const QString& line);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void append(const QString& line);
    void addLine(const QString& line);

    TrafficFeed& log_;
    TrafficLines* lines_ = nullptr;
    QListView* hbHidData_ = nullptr;
    QPushButton* bnClear_ = nullptr;
    QCheckBox* cbHideLevels_ = nullptr;
    QCheckBox* cbPause_ = nullptr;
    std::deque<QString> held_;  // came while paused
};

}  // namespace orv
