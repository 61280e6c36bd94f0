#pragma once
// The Comp page: the transfer curve of the shown output's compressor with the output meters and
// limiter lamps, and the compressor controls of Out1 to Out6.

#include <array>

#include "ui/editors/page.h"

namespace orv {

class LMyXYPlot;
class LProgressBar;

class CompPage : public Page {
  public:
    explicit CompPage(QWidget* workArea);
    LMyXYPlot* transferPlot() const { return plot_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    LMyXYPlot* plot_;
    std::array<LProgressBar*, 6> meters_{};
    std::array<QFrame*, 6> lamps_{};
};

}  // namespace orv
