#pragma once
// TfmTest: chooses the unit's test signal (the analogue inputs, pink or white noise, or a sine
// wave at one of 31 third-octave frequencies). Each choice goes to the unit at once through the
// edit sink; the dialog keeps its choice between openings, and opening or closing it sends
// nothing.

#include <QDialog>
#include <array>
#include <functional>

#include "model/param_edit.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace orv {

class TfmTest : public QDialog {
    Q_OBJECT
  public:
    using Sink = std::function<void(const ParamEdit&)>;
    // Signal kinds: the Tags of the radio buttons.
    static constexpr int kAnalogIn = 0, kPinkNoise = 1, kWhiteNoise = 2, kSineWave = 3;

    explicit TfmTest(QWidget* parent = nullptr);

    // Where the dialog's choices go (the main window's edit path).
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // Shows the unit's signal as the model holds it, without sending: the radio button of `mode`
    // and, for the sine wave, the frequency `freq`. Values outside the lists are limited to them.
    void showFromModel(int mode, int freq);

    QRadioButton* radio(int kind) const { return radios_[std::size_t(kind)]; }
    QComboBox* frequencyList() const { return freq_; }
    QPushButton* exitButton() const { return exit_; }
    int kind() const;  // the selected radio button's Tag

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onRadio(int kind);
    void onFrequency(int index);
    void send(int kind, int index) const;

    std::array<QRadioButton*, 4> radios_{};
    QComboBox* freq_ = nullptr;
    QPushButton* exit_ = nullptr;
    Sink sink_;
};

}  // namespace orv
