#pragma once
// The gain strip of one channel: title, gain slider and text, mute and polarity buttons, level
// meter and (outputs) limiter lamp. The Gain page has one per channel (infix "Backup"), each
// output page one for its output (no infix); the two strips of an output are two views of one
// value. The strip's controls hand their edits to the page; the page shows the model on them.

#include <QString>

#include "model/param_edit.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace orv {

class LUnitControl;
class Page;

class GainStrip {
  public:
    // Slider positions: -280 (-60 dB) .. 120 (+12 dB); the stored gain is the position + 280.
    static constexpr int kMinPosition = -280, kMaxPosition = 120, kZeroStep = 280;

    GainStrip(QWidget* parent, const Page& page, int ch, const QString& infix, int x, int y, int h);
    int channel() const { return ch_; }
    QFrame* frame() const { return frame_; }
    QSlider* slider() const { return slider_; }
    // Shows the model's gain, mute or polarity of the strip's channel; other kinds do nothing.
    void show(ParamKind kind, const LUnitControl& model);

  private:
    int ch_;
    QFrame* frame_;
    QSlider* slider_;
    QLineEdit* text_;
    QAbstractButton* mute_;
    QAbstractButton* phase_;
};

}  // namespace orv
