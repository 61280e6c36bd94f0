#include "ui/dialogs/test_tone_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "model/scales.h"
#include "ui/language/language.h"

namespace orv {

namespace {

struct RadioText {
    const char* name;
    const char* key;
};
constexpr RadioText kRadios[] = {{"rbAnalogIn", "SID_ANALOG_IN"},
                                 {"rbPinkNoise", "SID_PINK_IN"},
                                 {"rbWhiteNoise", "SID_WHITE_IN"},
                                 {"rbSineWave", "SID_SINE_IN"}};

}  // namespace

TfmTest::TfmTest(QWidget* parent) : QDialog(parent) {
    setObjectName("fmTest");
    setModal(true);
    auto* box = new QGroupBox(this);
    box->setMinimumWidth(180);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
        auto* r = new QRadioButton(box);
        r->setObjectName(QString::fromLatin1(kRadios[k].name));
        r->setProperty("Tag", k);
        group->addButton(r, k);
        boxLayout->addWidget(r);
        radios_[std::size_t(k)] = r;
        // clicked: a user's click only, so showing the model sends nothing.
        connect(r, &QRadioButton::clicked, this, [this, k] { onRadio(k); });
    }
    radios_[kAnalogIn]->setChecked(true);
    freq_ = new QComboBox(box);
    freq_->setObjectName("cbSineFreq");
    for (int i = 0; i < scales::kToneFreqCount; ++i)
        freq_->addItem(QString::fromStdString(scales::toneFreqText(i)));
    freq_->setCurrentIndex(0);
    boxLayout->addWidget(freq_);
    // activated: a choice in the list by the user, also of the item already shown.
    connect(freq_, &QComboBox::activated, this, &TfmTest::onFrequency);

    exit_ = new QPushButton(this);
    exit_->setObjectName("bnExit");
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(exit_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfmTest::kind() const {
    for (int k = 0; k < 4; ++k)
        if (radios_[std::size_t(k)]->isChecked()) return k;
    return kAnalogIn;
}

void TfmTest::showFromModel(int mode, int freq) {
    const int k = std::clamp(mode, kAnalogIn, kSineWave);
    {
        const QSignalBlocker quiet(radios_[std::size_t(k)]);
        radios_[std::size_t(k)]->setChecked(true);
    }
    if (k == kSineWave) {
        const QSignalBlocker quiet(freq_);
        freq_->setCurrentIndex(std::clamp(freq, 0, scales::kToneFreqCount - 1));
    }
}

void TfmTest::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_TEST_TITLE"));
    for (int k = 0; k < 4; ++k)
        radios_[std::size_t(k)]->setText(LookupText(QString::fromLatin1(kRadios[k].key)));
    exit_->setText(LookupText("SID_EXIT"));
    // The size follows the texts now, not when the layout's own turn comes.
    layout()->activate();
    QDialog::showEvent(event);
}

// The unit takes the kind and the list's index together, whatever the kind.
void TfmTest::onRadio(int k) {
    send(k, freq_->currentIndex());
}

// A frequency implies the sine wave: choosing one while another kind plays first switches to
// the sine (that switch sends as its own click does), then sends the chosen frequency.
void TfmTest::onFrequency(int index) {
    QRadioButton* sine = radios_[kSineWave];
    if (!sine->isChecked()) {
        sine->setChecked(true);
        onRadio(kSineWave);
    }
    send(kSineWave, index);
}

void TfmTest::send(int k, int index) const {
    if (sink_) sink_(ParamEdit::testTone(k, index));
}

}  // namespace orv
