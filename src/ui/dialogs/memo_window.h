#pragma once
// TfmMemo: a service window with a text memo and a Clear button; nothing writes to it.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace orv {

class TfmMemo : public QWidget {
    Q_OBJECT
  public:
    explicit TfmMemo(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace orv
