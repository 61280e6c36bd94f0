#pragma once
// The Gate and Comp pages, one class: the transfer curve of the shown channel's noise gate or
// compressor with the channels' meters, and a group of controls per channel (InA and InB for the
// gate; Out1 to Out6 for the compressor). Each field of a group is a slider or an up-down with a
// text box; its range, its text and the rule for typed text come from the parameter catalogue.
// The controls edit through the page's sink; the display (curve, title, large meter) shows the
// channel last touched.

#include <QTimer>
#include <array>
#include <vector>

#include "ui/editors/page.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

class LMyXYPlot;
class LProgressBar;
class LUpDown;
struct DynamicsKind;

class DynamicsPage : public Page {
  public:
    LMyXYPlot* transferPlot() const { return plot_; }
    QLabel* axisTitle(Qt::Orientation o) const { return o == Qt::Horizontal ? axisX_ : axisY_; }
    void show(ParamKind kind, int ch) override;
    // The channel the display shows.
    int displayChannel() const { return display_; }
    // Draws the display for channel `ch` from its controls and makes it the shown channel.
    void drawDisplay(int ch);
    // The compressor's short one-shot timer that draws the display once after a burst of changes.
    const QTimer& displayTimer() const { return timer_; }

  protected:
    explicit DynamicsPage(const DynamicsKind& kind, QWidget* workArea);
    void layoutContent(const PageGeometry& g) override;

  private:
    struct Control {
        QSlider* slider = nullptr;
        LUpDown* upDown = nullptr;
        QLineEdit* box = nullptr;
    };
    struct Strip {
        std::vector<Control> controls;  // one per field, in row order
        LProgressBar* meter = nullptr;
        LProgressBar* lamp = nullptr;  // the compressor's limiter lamp
        QLabel* head = nullptr;
    };
    bool ours(int ch) const;
    Strip& strip(int ch) { return strips_[std::size_t(ch - firstChannel())]; }
    const Strip& strip(int ch) const { return strips_[std::size_t(ch - firstChannel())]; }
    int firstChannel() const;
    QString channelText(int ch) const;  // "In A", "Out 3"
    void buildMeters(QFrame* curve);
    void buildGroup(QWidget* param, int ch);
    int position(int ch, std::size_t row) const;
    int positionOf(int ch, int slot) const;
    void setControl(int ch, std::size_t row, int p);
    void changed(std::size_t row, int ch, int p);
    void typed(std::size_t row, int ch);

    const DynamicsKind& kind_;
    LMyXYPlot* plot_;
    QLabel* title_;
    QLabel* head_ = nullptr;
    QLabel* axisX_ = nullptr;  // the transfer plot's axis titles: output across, input up
    QLabel* axisY_ = nullptr;
    LProgressBar* shownMeter_ = nullptr;  // the large meter and lamp of the shown channel
    LProgressBar* shownLamp_ = nullptr;
    QWidget* scale_ = nullptr;
    QLabel* limitLabel_ = nullptr;
    std::vector<Strip> strips_;
    int display_ = 0;
    int pending_ = 0;
    QTimer timer_;
};

class GatePage final : public DynamicsPage {
  public:
    explicit GatePage(QWidget* workArea);
};

class CompPage final : public DynamicsPage {
  public:
    explicit CompPage(QWidget* workArea);
};

}  // namespace orv
