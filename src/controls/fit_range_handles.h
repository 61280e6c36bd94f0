#pragma once
// Two handles laid over a response plot that mark a frequency range: a dashed vertical line each,
// with a grip at the top that the mouse drags sideways. They are small child widgets of the plot;
// the lines let presses through, so only the grips keep a press from the plot's own markers.
// Positions are grid indices (the plot's horizontal axis); the handles keep at least half an octave
// apart and stay within the plot's shown span.

#include <QObject>
#include <array>
#include <functional>

class QWidget;

namespace orv {

class LMyFFTDrawPhase;

class FitRangeHandles : public QObject {
  public:
    explicit FitRangeHandles(LMyFFTDrawPhase* plot);
    ~FitRangeHandles() override;

    // Grid indices of the low and high ends; brought within the rules above.
    void setRange(double loIndex, double hiIndex);
    double loIndex() const { return range_[0]; }
    double hiIndex() const { return range_[1]; }
    void setShown(bool shown);
    bool shown() const { return shown_; }
    // The grip of the low (0) or high (1) end.
    QWidget* handle(int end) const { return handles_[std::size_t(end)]; }
    // Called while a handle is dragged, with the new range.
    std::function<void(double loIndex, double hiIndex)> rangeDragged;

    // Half an octave on the response grid.
    static double minimumGap();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void dragTo(int end, int plotX);

    LMyFFTDrawPhase* plot_;
    std::array<QWidget*, 2> handles_{}, lines_{};
    std::array<double, 2> range_{};
    bool shown_ = false;
    int grabbed_ = -1;
};

}  // namespace orv
