#pragma once
// The Matrix page: the routing of InA and InB to Out1..Out6. Two route buttons per output edit
// it; the block diagram above shows it with a line from each input to each output it feeds, and
// its blocks lead to the pages that edit them.

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/editors/page.h"

class QAbstractButton;
class QColor;
class QLabel;

namespace orv {

// One routing line on the drawing, in the drawing's coordinates.
struct RoutingLine {
    int input = 0;  // 0 InA, 1 InB
    int out = 0;    // 0..5 = Out1..Out6
    QPoint from, to;
    bool operator==(const RoutingLine&) const = default;
};

// The lines for the outputs' routing bits on a drawing `width` pixels wide, InA's first, each
// input's in output order. `extraHeight` is the window's height above the design height.
std::vector<RoutingLine> routingLines(const std::array<std::uint16_t, 6>& masks, int width,
                                      int extraHeight);
// InA's lines purple, InB's olive.
QColor routingColour(int input);

class MatrixPage : public Page {
  public:
    explicit MatrixPage(QWidget* workArea);
    QWidget* drawing() const { return drawing_; }
    void show(ParamKind kind, int ch) override;

    // Where a click on a block leads: the Tag of the page to show.
    void setPageSwitch(std::function<void(int pageTag)> goToPage) {
        goToPage_ = std::move(goToPage);
    }
    // A click on a channel name label (the channel 0..7).
    void setNameClick(std::function<void(int ch)> nameClicked) {
        nameClicked_ = std::move(nameClicked);
    }

    // out 0..5, input 0 (InA) or 1 (InB)
    QAbstractButton* routeButton(int out, int input) const {
        return route_[std::size_t(out)][std::size_t(input)];
    }
    // The lines the drawing shows now.
    std::vector<RoutingLine> lines() const;

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    void buildDiagram();
    void buildButtons();
    QFrame* buildChain(int ch, const std::vector<std::pair<const char*, int>>& blocks);
    void onRoute(QAbstractButton* button);

    QWidget* drawing_ = nullptr;
    std::array<QFrame*, 2> inputs_{};
    std::array<QFrame*, 6> outputs_{};
    std::array<std::array<QAbstractButton*, 2>, 6> route_{};
    std::array<QLabel*, 8> names_{};
    std::array<std::uint16_t, 6> masks_{};
    int extraHeight_ = 0;
    std::function<void(int)> goToPage_;
    std::function<void(int)> nameClicked_;
};

}  // namespace orv
