/*
 * Fills the table of frequencies, sines and cosines once, on the first call of instance, and
 * converts between a frequency and its logarithmic position.
 */
#include "dsp/response_grid.h"

#include <cmath>
#include <numbers>

namespace orv {

const ResponseGrid& ResponseGrid::instance() {
    static const ResponseGrid grid;
    return grid;
}

ResponseGrid::ResponseGrid() {
    for (int i = 0; i < kPoints; ++i) {
        const auto k = std::size_t(i);
        freqHz_[k] = hzAtIndex(i);
        const double w = std::numbers::pi * freqHz_[k] / kTopHz;
        cos1_[k] = std::cos(-w);
        sin1_[k] = std::sin(-w);
        cos2_[k] = std::cos(-2 * w);
        sin2_[k] = std::sin(-2 * w);
    }
}

double ResponseGrid::indexOfHz(double hz) {
    return kPoints * std::log10(hz) / std::log10(kTopHz);
}

// Index 0 gives 1 Hz and 2048 about 219 Hz; kTopHz falls at 4096, one past the last point.
double ResponseGrid::hzAtIndex(double index) {
    return std::pow(10.0, std::log10(kTopHz) * index / kPoints);
}

}  // namespace orv
