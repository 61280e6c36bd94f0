#pragma once
// The unit's speaker protection in the window. TfmProtection edits the profile kept for the
// connected unit (one output a line, as the command line's --protect file); a profile that does
// not read is refused with its line and nothing is saved. TfmProtectionRefused tells the user
// that an edit was refused because it would hurt a driver, names the output and the rule, and
// offers "Override once..." behind a second question that says what may break. TfmLoadUnfinished
// tells, on connecting, that a protected load onto the unit did not finish.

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

// A protected load onto the connected unit did not finish (the link dropped part way): outputs it
// muted for a while may still be muted, and the unit may hold part of the old values and part of
// the new. Offers to finish the load or to mute every output whose rules are broken; Later keeps
// the journal for the next connect.
class TfmLoadUnfinished : public LMessageDialog {
    Q_OBJECT
  public:
    explicit TfmLoadUnfinished(QWidget* parent = nullptr);

    // `what` names the load ("open show.prs"); `finish` is empty when the journal does not say
    // where the load was going.
    void Ask(const QString& what, std::function<void()> finish, std::function<void()> muteBroken);

    QPushButton* muteButton() const { return mute_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showTexts();

    QPushButton* mute_ = nullptr;
    QString what_;
    std::function<void()> finish_, muteBroken_;
};

}  // namespace orv
