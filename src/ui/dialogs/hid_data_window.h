#pragma once
// TfmHidData: the traffic log window, one line per packet, newest selected. Lines are collected
// only while the window is shown.

#include <QWidget>

class QListWidget;
class QPushButton;

namespace orv {

class TrafficLog;

class TfmHidData : public QWidget {
    Q_OBJECT
  public:
    explicit TfmHidData(TrafficLog& log, QWidget* parent = nullptr);
    ~TfmHidData() override;

    QListWidget* list() const { return hbHidData_; }
    // Lines kept; older ones are dropped as new ones come.
    static constexpr int kMaxLines = 5000;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void append(const QString& line);

    TrafficLog& log_;
    QListWidget* hbHidData_ = nullptr;
    QPushButton* bnClear_ = nullptr;
};

}  // namespace orv
