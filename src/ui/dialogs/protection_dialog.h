#pragma once
// The unit's speaker protection in the window. TfmProtection edits the profile kept for the
// connected unit (one output a line, as the command line's --protect file); a profile that does
// not read is refused with its line and nothing is saved. TfmProtectionRefused tells the user
// that an edit was refused because it would hurt a driver, names the output and the rule, and
// offers "Override once..." behind a second question that says what may break.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "model/protection_profile.h"
#include "ui/dialogs/message_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class TfmProtection : public QDialog {
    Q_OBJECT
  public:
    explicit TfmProtection(QWidget* parent = nullptr);

    // Shows the profile kept at `path` (or a commented example when there is none); `saved`
    // runs with the profile once it is read and written.
    void Edit(const QString& path, std::function<void(const ProtectionProfile&)> saved);

    QPlainTextEdit* editor() const { return text_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* saveButton() const { return save_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void trySave();

    QLabel* path_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString file_;
    std::function<void(const ProtectionProfile&)> saved_;
};

class TfmProtectionRefused : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmProtectionRefused(QWidget* parent = nullptr);

    // Tells why an edit was refused (`breaches`, one a line). `overrideOnce` runs when the user
    // overrides and confirms.
    void Tell(const QString& breaches, std::function<void()> overrideOnce);

    QPushButton* overrideButton() const { return override_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showStage();

    QPushButton* override_ = nullptr;
    QString breaches_;
    bool confirming_ = false;
    std::function<void()> overrideOnce_;
};

}  // namespace orv
