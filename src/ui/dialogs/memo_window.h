#pragma once
// TfmMemo: a service window with a text memo and a Clear button; nothing writes to it.

#include <QWidget>

class QPlainTextEdit;

namespace orv {

class TfmMemo : public QWidget {
    Q_OBJECT
  public:
    explicit TfmMemo(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }

  private:
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace orv
