#pragma once
// The Comp page: the transfer curve of the shown output's compressor with the output meters and
// limiter lamps, and the compressor controls of Out1 to Out6: sliders and text boxes for
// threshold, attack and release, up-downs and text boxes for ratio and knee. The controls edit
// through the page's sink; the display (curve, title, large meter and lamp) follows the output
// last changed or clicked.

#include <QTimer>
#include <array>

#include "ui/editors/page.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

class LMyXYPlot;
class LProgressBar;
class LUpDown;

class CompPage : public Page {
  public:
    // The five parameters, in the order their handlers number them.
    enum Field { Threshold, Attack, Release, Ratio, Knee, FieldCount };

    explicit CompPage(QWidget* workArea);
    LMyXYPlot* transferPlot() const { return plot_; }
    void show(ParamKind kind, int ch) override;
    // The output channel the display shows, 2..7.
    int displayChannel() const { return display_; }
    // Draws the display for output channel `ch` from its controls and makes it the shown output.
    void drawDisplay(int ch);
    // The short one-shot timer that draws the display once after a burst of changes.
    const QTimer& displayTimer() const { return tmCompDisp_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    struct Strip {
        std::array<QSlider*, 3> slider{};  // threshold, attack, release
        LUpDown* ratio = nullptr;
        LUpDown* knee = nullptr;
        std::array<QLineEdit*, FieldCount> text{};
        LProgressBar* meter = nullptr;
        QFrame* lamp = nullptr;
        QLabel* head = nullptr;
    };
    static bool isOut(int ch) { return ch >= 2 && ch <= 7; }
    const Strip& strip(int ch) const { return strips_[std::size_t(ch - 2)]; }
    void buildGroup(QWidget* param, int ch);
    void buildSliderRow(QWidget* group, int ch, Field k, int y);
    void buildUpDownRow(QWidget* group, int ch, Field k, int y);
    QSlider* slider(int ch, Field k) const;  // threshold, attack, release; else nullptr
    LUpDown* upDown(int ch, Field k) const;  // ratio, knee; else nullptr
    int position(int ch, Field k) const;
    void setControl(int ch, Field k, int p);
    void changed(Field k, int ch, int p);
    void typed(Field k, int ch);

    LMyXYPlot* plot_;
    QLabel* title_;
    QLabel* head_;
    LProgressBar* shownMeter_;  // the large meter and the lamp of the shown output
    QFrame* shownLamp_;
    QWidget* scale_;
    QLabel* limitLabel_;
    std::array<Strip, 6> strips_{};
    int display_ = 4;
    int pending_ = 4;
    QTimer tmCompDisp_;
};

}  // namespace orv
