#pragma once
// The Delay page: the six delay lines with their markers, the delay unit choice and the delays of
// Out1 to Out6.

#include <array>

#include "ui/editors/page.h"

namespace orv {

class DelayPage : public Page {
  public:
    explicit DelayPage(QWidget* workArea);
    QFrame* delayLines() const { return lines_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    QFrame* lines_;
    std::array<QFrame*, 6> line_{};
};

}  // namespace orv
