#pragma once
// The Gain page: the overview plot of all output curves with its show buttons, and the gain
// strips of the eight channels (gain, mute, polarity, level meter).

#include <array>

#include "ui/editors/page.h"

class QAbstractButton;

namespace orv {

class LMyFFTDrawPhase;

class GainPage : public Page {
  public:
    explicit GainPage(QWidget* workArea);
    LMyFFTDrawPhase* plot() const { return plot_; }
    QAbstractButton* showButton(int out) const { return show_[std::size_t(out)]; }  // 0..5

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    LMyFFTDrawPhase* plot_;
    QFrame* showPanel_;
    std::array<QAbstractButton*, 6> show_{};
};

}  // namespace orv
