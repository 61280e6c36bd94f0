#pragma once
// The preset bar below the work area: the unit ID, the link in use, the running preset's number
// and name, and the Store and Recall buttons.

#include <QFrame>

class QLabel;
class QPushButton;

namespace orv {

class PresetBar : public QFrame {
    Q_OBJECT
  public:
    explicit PresetBar(QWidget* parent = nullptr);

    QLabel* idLabel() const { return id_; }
    QLabel* linkLabel() const { return ip_; }
    QLabel* numberLabel() const { return number_; }
    QLabel* nameLabel() const { return name_; }
    QPushButton* storeButton() const { return store_; }
    QPushButton* recallButton() const { return recall_; }

    void showUnitId(int id);                           // "ID : 1"
    void showPreset(int preset, const QString& name);  // "F00" / "U01".."U30"
    // The mark that the parameters changed since the last recall, open, store or upload: a text,
    // so that it does not rest on its colour alone.
    void showChanged(bool changed);
    QLabel* changedLabel() const { return changed_; }

  private:
    QLabel* id_;
    QLabel* ip_;
    QLabel* number_;
    QLabel* name_;
    QLabel* changed_;
    QPushButton* store_;
    QPushButton* recall_;
};

}  // namespace orv
