#pragma once
// The Gate page: the transfer curve of the shown input's noise gate with the input meters, and
// the gate controls of InA and InB.

#include <array>

#include "ui/editors/page.h"

namespace orv {

class LMyXYPlot;
class LProgressBar;

class GatePage : public Page {
  public:
    explicit GatePage(QWidget* workArea);
    LMyXYPlot* transferPlot() const { return plot_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    LMyXYPlot* plot_;
    std::array<LProgressBar*, 2> meters_{};
};

}  // namespace orv
