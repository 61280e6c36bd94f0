#pragma once
// LUpDown: an up-down arrow pair beside a text box, stepping a position within a range. A click
// hands the new position to the owner's handler before anything else; a step past either end of
// the range is not taken. Setting the position from the model calls no handler.

#include <QWidget>
#include <functional>

class QToolButton;

namespace orv {

class LUpDown : public QWidget {
  public:
    LUpDown(QWidget* parent, const QString& name, int min, int max, int position);

    int position() const { return position_; }
    int min() const { return min_; }
    int max() const { return max_; }
    // Shows a position (clamped to the range) without calling the handler.
    void setPosition(int p);
    // Steps as that many clicks on the arrows would (negative: down), within the range.
    void stepBy(int clicks);
    // Called with the new position after a click has moved it.
    void onChanging(std::function<void(int)> handler) { changing_ = std::move(handler); }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void step(int delta);

    int min_, max_, position_;
    QToolButton* up_;
    QToolButton* down_;
    std::function<void(int)> changing_;
};

}  // namespace orv
