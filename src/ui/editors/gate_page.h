#pragma once
// The Gate page: the transfer curve of the shown input's noise gate with the input meters, and
// the gate controls of InA and InB: a slider and a text box for threshold, attack, release and
// hold. The controls edit through the page's sink; the display (curve, title, large meter) shows
// the input last touched.

#include <array>

#include "ui/editors/page.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

class LMyXYPlot;
class LProgressBar;

class GatePage : public Page {
  public:
    // The four parameters, in the order their handlers number them.
    enum Field { Threshold, Attack, Release, Hold, FieldCount };

    explicit GatePage(QWidget* workArea);
    LMyXYPlot* transferPlot() const { return plot_; }

    void show(ParamKind kind, int ch) override;
    // The input the display shows: 0 InA, 1 InB.
    int displayChannel() const { return display_; }
    // Draws the display for input `ch` from its threshold slider and makes it the shown input.
    void drawDisplay(int ch);

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    static std::size_t idx(int ch) { return std::size_t(ch); }
    void buildGroup(QWidget* param, int ch);
    void sliderChanged(Field k, int ch, int p);
    void typed(Field k, int ch);
    QString fieldText(Field k, int p) const;

    LMyXYPlot* plot_;
    QLabel* title_;
    QLabel* head_;
    LProgressBar* shownMeter_;  // the large meter of the shown input
    QWidget* scale_;
    std::array<LProgressBar*, 2> meters_{};
    std::array<QLabel*, 2> meterHeads_{};
    std::array<std::array<QSlider*, FieldCount>, 2> sliders_{};
    std::array<std::array<QLineEdit*, FieldCount>, 2> texts_{};
    int display_ = 0;
};

}  // namespace orv
