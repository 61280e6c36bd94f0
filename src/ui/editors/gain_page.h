#pragma once
// The Gain page: the overview plot of all output curves with its show buttons, and the gain
// strips of the eight channels (gain, mute, polarity, level meter).

#include <array>
#include <memory>

#include "ui/editors/page.h"

class QAbstractButton;

namespace orv {

class GainStrip;
class LMyFFTDrawPhase;

class GainPage : public Page {
  public:
    explicit GainPage(QWidget* workArea);
    ~GainPage() override;
    GainStrip& strip(int ch) const { return *strips_[std::size_t(ch)]; }
    void show(ParamKind kind, int ch) override;
    LMyFFTDrawPhase* plot() const { return plot_; }
    QAbstractButton* showButton(int out) const { return show_[std::size_t(out)]; }  // 0..5

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    LMyFFTDrawPhase* plot_;
    QFrame* showPanel_;
    std::array<QAbstractButton*, 6> show_{};
    std::array<std::unique_ptr<GainStrip>, 8> strips_;
};

}  // namespace orv
