#pragma once
// TfmCopy: copies every processing setting of one channel onto another of its kind, through the
// session (on line the unit copies and the editor reads the result back). Stays open.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace orv {

class LDeviceSession;

class TfmCopy : public QDialog {
    Q_OBJECT
  public:
    explicit TfmCopy(LDeviceSession& session, QWidget* parent = nullptr);

    QComboBox* inSource() const { return inSource_; }
    QComboBox* inDestination() const { return inDestination_; }
    QComboBox* outSource() const { return outSource_; }
    QComboBox* outDestination() const { return outDestination_; }
    QPushButton* inCopyButton() const { return inCopy_; }
    QPushButton* outCopyButton() const { return outCopy_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    LDeviceSession& session_;
    QComboBox *inSource_, *inDestination_, *outSource_, *outDestination_;
    QPushButton *inCopy_, *outCopy_, *exit_;
};

}  // namespace orv
