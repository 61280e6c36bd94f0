#pragma once
// The Delay page: the six delay lines with their draggable markers, the delay unit choice and
// the delays of Out1 to Out6 (slider and text box each).

#include <array>

#include "ui/editors/page.h"

class QButtonGroup;
class QPoint;
class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

class DelayPage : public Page {
  public:
    // A marker's left edge at zero delay, and the pixels a line keeps free of its markers' travel.
    static constexpr int kMarkerLeft = 40, kLineMargin = 90, kMarkerSize = 30;
    // How far from its hot spot a marker can still be taken, in both directions.
    static constexpr int kGrabRange = 15;

    explicit DelayPage(QWidget* workArea);
    QFrame* delayLines() const { return lines_; }
    void show(ParamKind kind, int ch) override;

    // out 0..5 = Out1..Out6
    QSlider* slider(int out) const { return out_[std::size_t(out)].slider; }
    QLineEdit* textBox(int out) const { return out_[std::size_t(out)].box; }
    QLabel* line(int out) const { return out_[std::size_t(out)].line; }
    QLabel* marker(int out) const { return out_[std::size_t(out)].marker; }
    QLabel* timeLabel(int out) const { return out_[std::size_t(out)].time; }
    // The unit the texts are written in: 0 ms, 1 m, 2 ft.
    int shownUnit() const { return unit_; }
    bool dragging() const { return dragging_ >= 0; }

    // Where a marker's left edge goes on a line `lineWidth` pixels wide for delay `samples`.
    static int markerLeftFor(int lineWidth, int samples);
    // The delay a drag to `x` (line coordinates) asks for, before the slider limits it.
    static int dragSamples(int lineWidth, int x);

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    struct Output {
        QSlider* slider = nullptr;
        QLineEdit* box = nullptr;
        QLabel* line = nullptr;
        QLabel* marker = nullptr;
        QLabel* time = nullptr;
        QLabel* title = nullptr;
    };
    void buildLines();
    void buildControls();
    void onSlider(int out, int samples);
    void onUnit(int u);
    void onTyped(int out);
    // Marker, delay label and line text of `out` for its slider's position.
    void placeMarker(int out);
    void writeTexts(int out);
    bool nearHotSpot(int out, QPoint pos) const;
    void linePressed(int out, QPoint pos);
    void lineMoved(int out, QPoint pos, bool buttonDown);
    void lineReleased();

    QFrame* lines_ = nullptr;
    QButtonGroup* units_ = nullptr;
    std::array<Output, 6> out_{};
    int unit_ = 0;
    int dragging_ = -1;  // the output whose marker follows the mouse, -1 for none
};

}  // namespace orv
