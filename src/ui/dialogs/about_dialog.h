#pragma once
// TfmAbout: the product name and version.

#include <QDialog>

namespace orv {

class TfmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfmAbout(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace orv
