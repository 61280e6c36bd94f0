/*
 * Asks one question and delivers the answer through a callback. Ask stores the callback, builds
 * the message and opens the dialog without waiting; the three buttons and the rejected signal then
 * lead to answer, which empties the callback before it closes the dialog, so that one choice is
 * reported once.
 */
#include "ui/dialogs/download_dialog.h"

#include <QPushButton>
#include <utility>

#include "ui/language/language.h"

namespace orv {

namespace {
// Past this many the list is cut short: the count says the rest.
constexpr int kNamedPresets = 10;
}  // namespace

TfmDownload::TfmDownload(QWidget* parent) : LMessageDialog("lbMessage", "bnCancel", parent) {
    setObjectName("fmDownload");
    backUp_ = new QPushButton(this);
    backUp_->setObjectName("bnBackUpFirst");
    addButton(backUp_);
    // These connections would close the dialog by themselves; answer has to take the callback
    // first and close afterwards.
    disconnect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    disconnect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(okButton(), &QPushButton::clicked, this, [this] { answer(Answer::Download); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { answer(Answer::Cancel); });
    connect(backUp_, &QPushButton::clicked, this, [this] { answer(Answer::BackUpFirst); });
    // Escape or the window closing is a Cancel.
    connect(this, &QDialog::rejected, this, [this] {
        if (answered_) answer(Answer::Cancel);
    });
}

void TfmDownload::Ask(const QString& fileName, const QStringList& replaced,
                      std::function<void(Answer)> answered) {
    answered_ = std::move(answered);
    QString detail = fileName;
    if (!replaced.isEmpty()) {
        // With 13 presets, ten are named and "(+3)" follows; with ten or fewer, all are named.
        QStringList named = replaced.mid(0, kNamedPresets);
        if (replaced.size() > kNamedPresets)
            named << QStringLiteral("(+%1)").arg(replaced.size() - kNamedPresets);
        detail += QLatin1Char('\n') + named.join(QStringLiteral(", "));
    }
    setMessageKey("SID_DOWNLOAD_CONFIRM", detail);
    open();
}

void TfmDownload::showEvent(QShowEvent* event) {
    LMessageDialog::showEvent(event);
    okButton()->setText(LookupText("SID_DOWNLOAD_GO"));
    backUp_->setText(LookupText("SID_DOWNLOAD_BACKUP_FIRST"));
    // Nothing is lost by a stray Enter: the safe choice is the default.
    backUp_->setDefault(true);
}

void TfmDownload::answer(Answer a) {
    // Emptied before reject, whose rejected signal would otherwise report a second Cancel.
    std::function<void(Answer)> answered = std::exchange(answered_, nullptr);
    // After Escape the dialog is already hidden, so it is not closed again.
    if (isVisible()) {
        if (a == Answer::Cancel)
            reject();
        else
            accept();
    }
    if (answered) answered(a);
}

}  // namespace orv
