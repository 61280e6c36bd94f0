#pragma once
// TfmProcess: the progress window of a transfer. It has no button and cannot be closed by the
// user: a transfer ends only through its last reply or the link's failure handling.

#include <QDialog>
#include <QString>

class QProgressBar;
class QStatusBar;

namespace orv {

class TfmProcess : public QDialog {
    Q_OBJECT
  public:
    explicit TfmProcess(QWidget* parent = nullptr);

    // Status text key ("SID_UPLOAD_PARAMETER"...) and maximum; the position goes to 0.
    void ProgressSetup(const QString& statusKey, int maximum);
    // Shows the window, modally or not.
    void ProgressShow(bool modal);
    void ProgressPosition(int position);
    // Hides the window and clears its status text.
    void ProgressClose();

    QProgressBar* progressBar() const { return bar_; }
    QStatusBar* statusBar() const { return status_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape does nothing

  private:
    QProgressBar* bar_ = nullptr;
    QStatusBar* status_ = nullptr;
    QString statusKey_;
};

}  // namespace orv
