/*
 * Edits a protection profile as text and asks the two questions that protected edits and loads
 * raise. TfmProtection loads the text in Edit, and trySave closes the dialog only once the profile
 * is read and written. The two message dialogs hold callbacks: a button moves its callback out of
 * the member, closes the dialog and only then runs it. Their texts are set in showEvent and again
 * after open(), because open() on a dialog already visible brings no show event.
 */
#include "ui/dialogs/protection_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "device/protection_store.h"
#include "ui/language/language.h"

namespace orv {

namespace {
// What a new profile starts from: every rule once, as comments.
constexpr const char* kExample =
    "# One output a line: out1 .. out6, a role (full, sub, low, mid, hf) and its rules.\n"
    "# out5 hf min-hpf=1200Hz min-slope=24 max-gain=+0dB max-limit=-3dB hpf-required\n"
    "# out1 sub max-lpf=150Hz\n";
}  // namespace

TfmProtection::TfmProtection(QWidget* parent) : QDialog(parent) {
    setObjectName("fmProtection");
    path_ = new QLabel(this);
    path_->setObjectName("lbProfilePath");
    path_->setTextFormat(Qt::PlainText);
    path_->setWordWrap(true);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("meProfile");
    text_->setMinimumSize(560, 220);
    error_ = new QLabel(this);
    error_->setObjectName("lbProfileError");
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #c00000;");
    save_ = new QPushButton(this);
    save_->setObjectName("bnSave");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("bnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path_);
    layout->addWidget(text_);
    layout->addWidget(error_);
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &TfmProtection::trySave);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmProtection::Edit(const QString& path, std::function<void(const ProtectionProfile&)> saved) {
    file_ = path;
    saved_ = std::move(saved);
    QFile f(path);
    // A file that does not open, as before the first save, gives the example; nothing is written
    // until Save.
    text_->setPlainText(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                    : QString::fromLatin1(kExample));
    path_->setText(path);
    error_->clear();
    // open() returns at once, so the result reaches the caller through saved_ and not through a
    // return value.
    open();
}

void TfmProtection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(LookupText("SID_PROTECTION_TITLE"));
    save_->setText(LookupText("SID_PROTECTION_SAVE"));
    cancel_->setText(LookupText("SID_CANCEL"));
}

void TfmProtection::trySave() {
    std::string error;
    const std::string text = text_->toPlainText().toStdString();
    ProtectionProfile profile;
    // On failure the dialog stays open with the typed text, so the user can correct the line and
    // save again.
    if (!saveProtectionProfile(file_, text, profile, error)) {
        // The line's own words, as the command line prints them.
        error_->setText(QString::fromStdString(error));
        return;
    }
    // The dialog is hidden before the callback runs, so whatever the callback shows does not
    // appear behind it.
    accept();
    if (saved_) saved_(profile);
}

TfmProtectionRefused::TfmProtectionRefused(QWidget* parent)
    : LMessageDialog("lbMessage", "bnCancel", parent) {
    setObjectName("fmProtectionRefused");
    override_ = new QPushButton(this);
    override_->setObjectName("bnOverrideOnce");
    addButton(override_);
    // OK must not close the dialog by itself: the handler below first reads the stage and takes
    // the callback, then closes.
    disconnect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton(), &QPushButton::clicked, this, [this] {
        const bool confirmed = confirming_;
        // Emptying the member lets the override run at most once. The local copy also stays alive
        // if the callback calls Tell, which assigns overrideOnce_ again. OK in the first stage
        // only acknowledges the refusal: confirmed is false and the callback is dropped unrun.
        std::function<void()> then = std::exchange(overrideOnce_, nullptr);
        accept();
        if (confirmed && then) then();
    });
    connect(override_, &QPushButton::clicked, this, [this] {
        // Nothing is sent yet: the same dialog turns into the second question, where OK means to
        // send anyway.
        confirming_ = true;
        showStage();
    });
}

void TfmProtectionRefused::Tell(const QString& breaches, std::function<void()> overrideOnce) {
    breaches_ = breaches;
    overrideOnce_ = std::move(overrideOnce);
    // Each refusal starts at the first stage, even if the last one was left at the second
    // question.
    confirming_ = false;
    open();
    showStage();
}

void TfmProtectionRefused::showEvent(QShowEvent* event) {
    LMessageDialog::showEvent(event);
    // Comes after the base class's own show handling, so the stage's texts and buttons are the
    // last ones set.
    showStage();
}

void TfmProtectionRefused::showStage() {
    // First what was refused and why; then, asked to override, what may break.
    setMessageKey(confirming_ ? "SID_PROTECTION_CONFIRM" : "SID_PROTECTION_REFUSED", breaches_);
    okButton()->setText(LookupText(confirming_ ? "SID_PROTECTION_SEND_ANYWAY" : "SID_EXIT_OK"));
    cancelButton()->setVisible(confirming_);
    cancelButton()->setText(LookupText("SID_CANCEL"));
    override_->setVisible(!confirming_);
    override_->setText(LookupText("SID_PROTECTION_OVERRIDE"));
    okButton()->setDefault(!confirming_);
    // The safe choice is the default when asked to override.
    cancelButton()->setDefault(confirming_);
}

TfmLoadUnfinished::TfmLoadUnfinished(QWidget* parent)
    : LMessageDialog("lbMessage", "bnLater", parent) {
    setObjectName("fmLoadUnfinished");
    mute_ = new QPushButton(this);
    mute_->setObjectName("bnMuteBroken");
    addButton(mute_);
    disconnect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(okButton(), &QPushButton::clicked, this, [this] {
        // Finishing and muting exclude each other: the chosen callback is moved out and the other
        // cleared, so neither can run later for a load already answered.
        std::function<void()> then = std::exchange(finish_, nullptr);
        muteBroken_ = nullptr;
        accept();
        if (then) then();
    });
    connect(mute_, &QPushButton::clicked, this, [this] {
        std::function<void()> then = std::exchange(muteBroken_, nullptr);
        // As with OK above, the choice not taken is dropped before the dialog closes.
        finish_ = nullptr;
        accept();
        if (then) then();
    });
}

void TfmLoadUnfinished::Ask(const QString& what, std::function<void()> finish,
                            std::function<void()> muteBroken) {
    what_ = what;
    finish_ = std::move(finish);
    muteBroken_ = std::move(muteBroken);
    open();
    showTexts();
}

void TfmLoadUnfinished::showEvent(QShowEvent* event) {
    LMessageDialog::showEvent(event);
    showTexts();
}

void TfmLoadUnfinished::showTexts() {
    setMessageKey("SID_PROTECTION_UNFINISHED", what_);
    okButton()->setText(LookupText("SID_PROTECTION_FINISH"));
    // Without a finish callback there is nothing to run, so only muting and Later are offered.
    okButton()->setVisible(finish_ != nullptr);
    mute_->setText(LookupText("SID_PROTECTION_MUTE_BROKEN"));
    cancelButton()->setText(LookupText("SID_PROTECTION_LATER"));
    // Muting is the choice that is safe whatever the unit holds now.
    mute_->setDefault(true);
}

}  // namespace orv
