#pragma once
// The Matrix page: the routing drawing between the input and output panels, and the route
// buttons of Out1 to Out6.

#include <array>

#include "ui/editors/page.h"

namespace orv {

class MatrixPage : public Page {
  public:
    explicit MatrixPage(QWidget* workArea);
    QWidget* drawing() const { return drawing_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    QWidget* drawing_;
    std::array<QFrame*, 2> inputs_{};
    std::array<QFrame*, 6> outputs_{};
};

}  // namespace orv
