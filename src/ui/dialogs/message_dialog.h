#pragma once
// The common look of the exit, information and factory-default dialogs: a fixed-size dialog
// without a close box, an icon, one message line in a framed box and one or two buttons. The
// caption, the message and the buttons are looked up in the current language on every show.

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace orv {

class LMessageDialog : public QDialog {
    Q_OBJECT
  public:
    QLabel* messageLabel() const { return message_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }  // nullptr when the dialog has none
    QString messageKey() const { return messageKey_; }
    QString messageDetail() const { return detail_; }

  protected:
    // `messageName`, `okName` and `cancelName` are the object names of the controls; an empty
    // `cancelName` gives a dialog with the OK button only.
    LMessageDialog(const QString& messageName, const QString& cancelName, QWidget* parent);
    // `detail`, when given, is shown under the key's text as it stands (a file's line, figures).
    void setMessageKey(const QString& key, const QString& detail = {});
    // Another button after OK and Cancel, in the same row.
    void addButton(QPushButton* button);
    void showEvent(QShowEvent* event) override;

  private:
    void retranslate();

    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QString messageKey_;
    QString detail_;
};

}  // namespace orv
