#pragma once
// Presets on the unit: the store list (U01..U30), the recall list (F00, U01..U30) and the name
// dialog a chosen row opens (TfmStoreName: the new name when storing, the name shown read-only
// when recalling). OK hands the choice to the session; a refusal shows in the information dialog.

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv {

class LDeviceSession;

// The 14 bytes a preset is stored under: cut to whole GBK characters within 14 bytes and padded
// with spaces. A name of blanks only keeps `previous`.
std::string presetNameBytes(const QString& text, const std::string& previous);

class TfmStoreName : public QDialog {
    Q_OBJECT
  public:
    explicit TfmStoreName(QWidget* parent = nullptr);
    // Store mode: the name can be edited; recall mode: it is only shown.
    void ask(bool store, int preset, const QString& name);
    bool storeMode() const { return store_; }
    int preset() const { return preset_; }
    QLabel* title() const { return title_; }
    QLineEdit* nameEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::function<void()> accepted;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool store_ = true;
    int preset_ = 1;
    QLabel *label_, *title_;
    QLineEdit* edit_;
    QPushButton *ok_, *cancel_;
};

class TfmPresetList : public QDialog {
    Q_OBJECT
  public:
    // `store`: TfmStorePreset (U01..U30), otherwise TfmRecallPreset (F00, U01..U30).
    TfmPresetList(bool store, LDeviceSession& session, TfmStoreName& nameDialog,
                  QWidget* parent = nullptr);
    QTableWidget* list() const { return list_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Chooses a row (0 = first row) as a click on it does.
    void choose(int row);
    // Shows a refusal ("SID_" key) in the information dialog.
    std::function<void(const char* sidKey)> refuse;
    // Recalls the chosen preset instead of the session (the window judges it first); it shows
    // its own refusals.
    std::function<void(int preset)> recall;

  protected:
    void showEvent(QShowEvent* event) override;
    // Return or Enter in the list chooses the row under the cursor.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fill();
    void onNameAccepted();

    bool store_;
    LDeviceSession& session_;
    TfmStoreName& name_;
    QLabel* select_;
    QTableWidget* list_;
    QPushButton* cancel_;
};

}  // namespace orv
