#pragma once
// TfmAbout: the product name and version.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orv {

class TfmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfmAbout(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel *product_, *version_;
    QPushButton* ok_;
};

}  // namespace orv
