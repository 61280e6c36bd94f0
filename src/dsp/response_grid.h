#pragma once
// The one logarithmic frequency grid every response curve is evaluated on: 4096 points from 1 Hz
// up to just below 48 kHz, the Nyquist frequency of the unit's 96 kHz processing. The plot's
// horizontal axis is the index into this grid. The frequencies and the sines and cosines the
// evaluation needs are computed once and shared.

#include <array>

namespace orv {

class ResponseGrid {
  public:
    static constexpr int kPoints = 4096;
    static constexpr double kSampleRateHz = 96000.0;
    static constexpr double kTopHz = kSampleRateHz / 2;

    static const ResponseGrid& instance();

    double freqHz(int i) const { return freqHz_[std::size_t(i)]; }
    // e^(-jw) and e^(-j2w) of each point, as cos(-kw) and sin(-kw).
    const std::array<double, kPoints>& cos1() const { return cos1_; }
    const std::array<double, kPoints>& sin1() const { return sin1_; }
    const std::array<double, kPoints>& cos2() const { return cos2_; }
    const std::array<double, kPoints>& sin2() const { return sin2_; }

    // Real (unrounded) grid position of a frequency; used to place markers.
    static double indexOfHz(double hz);
    // Frequency at a real grid position.
    static double hzAtIndex(double index);

  private:
    ResponseGrid();
    std::array<double, kPoints> freqHz_{}, cos1_{}, sin1_{}, cos2_{}, sin2_{};
};

}  // namespace orv
