/*
 * Edits one set of fit settings in plain widgets, which are themselves the store: setSettings
 * fills them and settings reads them back into a new struct. Edits to the range, target kind and
 * tilt go out as a changed signal without data, so a listener has to call settings for the new
 * values. While setSettings runs, quiet_ holds that signal back. The dialog neither fits nor opens
 * files; it passes both requests on as signals.
 */
#include "ui/dialogs/fit_target_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ui/language/language.h"

namespace orv {

namespace {

QDoubleSpinBox* spin(QWidget* parent, const char* name, double lo, double hi, double step,
                     int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    // A value typed digit by digit is taken once, not at every key.
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

TfmFitTarget::TfmFitTarget(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmFitTarget"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    rangeLabel_ = new QLabel(this);
    low_ = spin(this, "seFitLow", 10, 40000, 10, 0);
    high_ = spin(this, "seFitHigh", 20, 40000, 100, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(low_);
    range->addWidget(new QLabel(QStringLiteral("-"), this));
    range->addWidget(high_);
    grid->addWidget(rangeLabel_, 0, 0);
    grid->addLayout(range, 0, 1);

    // The two radio buttons exclude each other because they share this dialog as parent, although
    // they sit in different layout rows.
    flat_ = new QRadioButton(this);
    flat_->setObjectName(QStringLiteral("rbFitFlat"));
    file_ = new QRadioButton(this);
    file_->setObjectName(QStringLiteral("rbFitFile"));
    choose_ = new QPushButton(this);
    choose_->setObjectName(QStringLiteral("btnFitTargetFile"));
    targetName_ = new QLabel(this);
    targetName_->setObjectName(QStringLiteral("lbFitTargetName"));
    grid->addWidget(flat_, 1, 0, 1, 2);
    auto* file = new QHBoxLayout;
    file->addWidget(file_);
    file->addWidget(choose_);
    file->addWidget(targetName_, 1);
    grid->addLayout(file, 2, 0, 1, 2);

    tiltLabel_ = new QLabel(this);
    tilt_ = spin(this, "seFitTilt", -3, 3, 0.1, 1);
    grid->addWidget(tiltLabel_, 3, 0);
    grid->addWidget(tilt_, 3, 1);
    boostLabel_ = new QLabel(this);
    boost_ = spin(this, "seFitBoost", 0, 12, 0.5, 1);
    grid->addWidget(boostLabel_, 4, 0);
    grid->addWidget(boost_, 4, 1);
    cutLabel_ = new QLabel(this);
    cut_ = spin(this, "seFitCut", 0, 12, 0.5, 1);
    grid->addWidget(cutLabel_, 5, 0);
    grid->addWidget(cut_, 5, 1);

    lockLabel_ = new QLabel(this);
    auto* locks = new QHBoxLayout;
    // Bands count from 0 in the code and from 1 on screen: band 0 is the box labelled 1, named
    // cbFitLock1.
    for (int b = 0; b < 7; ++b) {
        auto* box = new QCheckBox(QString::number(b + 1), this);
        box->setObjectName(QStringLiteral("cbFitLock%1").arg(b + 1));
        locks->addWidget(box);
        locks_[std::size_t(b)] = box;
    }
    grid->addWidget(lockLabel_, 6, 0);
    grid->addLayout(locks, 6, 1);

    fit_ = new QPushButton(this);
    fit_->setObjectName(QStringLiteral("btnFit"));
    fit_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("btnFitCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fit_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // Every route to changed passes through here, so quiet_ alone is enough to silence them.
    const auto report = [this] {
        if (!quiet_) Q_EMIT changed();
    };
    // The boost and cut limits and the band locks are left out: they are read when settings is
    // called and do not raise changed.
    for (QDoubleSpinBox* box : {low_, high_, tilt_})
        connect(box, &QDoubleSpinBox::valueChanged, this, report);
    // Watching one button of the pair covers both, since choosing the file switches flat off;
    // watching both would report each switch twice.
    connect(flat_, &QRadioButton::toggled, this, report);
    connect(choose_, &QPushButton::clicked, this, &TfmFitTarget::targetFileAsked);
    // The dialog goes before the fit, so its message is not behind it.
    connect(fit_, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT fitAsked();
    });
    // Closes without putting old values back: the widgets keep what was entered until the next
    // setSettings.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmFitTarget::setSettings(int out, const FitSettings& s, const QString& targetName) {
    // Set before the first setValue, because filling the boxes emits the same signals as a user's
    // edit.
    quiet_ = true;
    out_ = out;
    // The boxes limit and round what they are given: 5 Hz becomes 10 and 63.4 becomes 63, and
    // settings then returns those values.
    low_->setValue(s.loHz);
    high_->setValue(s.hiHz);
    tilt_->setValue(s.tiltDbPerOctave);
    boost_->setValue(s.maxBoostDb);
    cut_->setValue(s.maxCutDb);
    (s.fileTarget ? file_ : flat_)->setChecked(true);
    // Bit b locks band b: a mask of 5 has bits 0 and 2 set and ticks the boxes labelled 1 and 3.
    for (int b = 0; b < 7; ++b) locks_[std::size_t(b)]->setChecked((s.lockedMask >> b) & 1);
    // Comes after the target choice, so that a file target with an empty name falls back to flat
    // while reports are still held back.
    setTargetName(targetName);
    showTexts();
    quiet_ = false;
}

// Starts from a default FitSettings and adds a mask bit for each ticked box: boxes 1 and 3 give 1
// + 4 = 5.
FitSettings TfmFitTarget::settings() const {
    FitSettings s;
    s.loHz = low_->value();
    s.hiHz = high_->value();
    s.tiltDbPerOctave = tilt_->value();
    s.maxBoostDb = boost_->value();
    s.maxCutDb = cut_->value();
    s.fileTarget = file_->isChecked();
    for (int b = 0; b < 7; ++b)
        if (locks_[std::size_t(b)]->isChecked()) s.lockedMask |= std::uint8_t(1u << b);
    return s;
}

void TfmFitTarget::setTargetName(const QString& name) {
    targetName_->setText(name);
    // Without a file the target can only be flat.
    file_->setEnabled(!name.isEmpty());
    // Outside setSettings this switch is reported through changed like a click, so a listener
    // learns that the file target is gone.
    if (name.isEmpty() && file_->isChecked()) flat_->setChecked(true);
}

void TfmFitTarget::showEvent(QShowEvent* event) {
    // The texts are set again here, as the language may have changed since setSettings last ran.
    QDialog::showEvent(event);
    showTexts();
}

// Before the dialog is shown, so that it is laid out for the texts of the current language.
void TfmFitTarget::showTexts() {
    setWindowTitle(LookupText(QStringLiteral("SID_FIT_TITLE")));
    rangeLabel_->setText(LookupText(QStringLiteral("SID_FIT_RANGE")));
    flat_->setText(LookupText(QStringLiteral("SID_FIT_FLAT")));
    file_->setText(LookupText(QStringLiteral("SID_FIT_FILE")));
    choose_->setText(LookupText(QStringLiteral("SID_FIT_CHOOSE")));
    tiltLabel_->setText(LookupText(QStringLiteral("SID_FIT_TILT")));
    boostLabel_->setText(LookupText(QStringLiteral("SID_FIT_BOOST")));
    cutLabel_->setText(LookupText(QStringLiteral("SID_FIT_CUT")));
    lockLabel_->setText(LookupText(QStringLiteral("SID_FIT_LOCKED")));
    fit_->setText(LookupText(QStringLiteral("SID_FIT_RUN")));
    cancel_->setText(LookupText(QStringLiteral("SID_CANCEL")));
}

}  // namespace orv
