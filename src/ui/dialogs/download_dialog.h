#pragma once
// TfmDownload: asks before a unit file is downloaded to the unit. The download starts with a
// factory reset and replaces the live settings and every stored preset, so the question names
// what will be replaced and offers to back the unit up to a file first.

#include <QStringList>
#include <functional>

#include "ui/dialogs/message_dialog.h"

class QPushButton;

namespace orv {

class TfmDownload : public LMessageDialog {
    Q_OBJECT
  public:
    enum class Answer { Cancel, Download, BackUpFirst };

    explicit TfmDownload(QWidget* parent = nullptr);

    // Shows the question for `fileName`, naming the unit's stored presets that will be replaced
    // ("U01 Stage", ...); `answered` runs once with the user's choice (Escape: Cancel).
    void Ask(const QString& fileName, const QStringList& replaced,
             std::function<void(Answer)> answered);

    QPushButton* backUpButton() const { return backUp_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void answer(Answer a);

    QPushButton* backUp_ = nullptr;
    std::function<void(Answer)> answered_;
};

}  // namespace orv
