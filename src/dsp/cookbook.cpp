/*
 * Turns one entry of a filter list into normalised biquad coefficients at the grid's sample rate.
 * The terms the designs share are worked out first, then the chosen case fills in numerator b and
 * denominator a, and the common return scales them. The first-order all-pass leaves early with
 * coefficients of its own.
 */
#include "dsp/cookbook.h"

#include <cmath>
#include <numbers>

#include "dsp/response_grid.h"

namespace orv {

Biquad CookbookBiquad(ListFilterType type, double freqHz, double gainDb, double q) {
    const double w0 = 2 * std::numbers::pi * freqHz / ResponseGrid::kSampleRateHz;
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    // A is the square root of the linear gain, hence 40 and not 20: for +12 dB, A is about 1.995,
    // and a peak reaches A * A, about 3.98, at its centre.
    const double A = std::pow(10.0, gainDb / 40.0), sA = 2 * std::sqrt(A) * alpha;
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case ListFilterType::Peak:
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
            break;
        case ListFilterType::LowShelf:
            b0 = A * ((A + 1) - (A - 1) * cw + sA), b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - sA);
            a0 = (A + 1) + (A - 1) * cw + sA, a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - sA;
            break;
        case ListFilterType::HighShelf:
            b0 = A * ((A + 1) + (A - 1) * cw + sA), b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - sA);
            a0 = (A + 1) - (A - 1) * cw + sA, a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - sA;
            break;
        case ListFilterType::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case ListFilterType::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case ListFilterType::Allpass2:
            // The numerator is the denominator in reverse order, so the magnitude stays at 1 and
            // only the phase turns.
            b0 = 1 - alpha, b1 = -2 * cw, b2 = 1 + alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case ListFilterType::Allpass1: {
            // This form already has a leading denominator of 1, so it skips the division by a0. It
            // needs no q.
            const double K = std::tan(w0 / 2), c = (1 - K) / (1 + K);
            return {c, -1, 0, -c, 0};
        }
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace orv
