#pragma once
// The search behind the EQ fit, on the unit's grids, and the smoothing it compares curves with.
// Plain steps in, plain steps out: what the bands are for (measurement, target, locked bands)
// is the fit's business.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dsp/band_section.h"
#include "dsp/filter_section.h"
#include "dsp/response_grid.h"
#include "model/preset_record.h"
#include "model/scales.h"

namespace orv::eqfit {

constexpr int kFlatGain = 120;  // the gain step of 0 dB: a band that does nothing
// The fit counts every fourth grid point (66 an octave, far finer than a smoothed band's
// shape), and the search samples the band curves it tries there too.
constexpr int kFitStride = 4;
inline const double kPointsPerOctave = ResponseGrid::kPoints / std::log2(ResponseGrid::kTopHz);

// Smoothing as a moving mean in dB over the log-frequency grid. A curve is taken at every
// `sampleStride`-th grid point of the span the measurement covers, and the smoothed value is
// given at the samples within the range whose grid index is a multiple of `pointStride` from the
// span's start. Windows stop at the edges of the span, and every curve is smoothed with the same
// windows, so smoothing a sum is the sum of the smoothed.
class Smoother {
  public:
    Smoother(int spanLo, int spanHi, int lo, int hi, double octaves, int sampleStride,
             int pointStride)
        : spanLo_(spanLo), spanHi_(spanHi), stride_(sampleStride) {
        samples_ = (spanHi - spanLo) / sampleStride + 1;
        const int half = int(std::lround(octaves / 2 * kPointsPerOctave / sampleStride));
        for (int j = 0; j < samples_; ++j) {
            const int i = spanLo + j * sampleStride;
            if (i < lo || i > hi || (i - spanLo) % pointStride) continue;
            points_.push_back(i);
            from_.push_back(std::max(j - half, 0));
            to_.push_back(std::min(j + half, samples_ - 1));
        }
        prefix_.resize(std::size_t(samples_ + 1));
        buffer_.resize(std::size_t(samples_));
    }

    // Grid indices of the points the smoothed values are given at.
    const std::vector<int>& points() const { return points_; }

    void apply(const Curve& c, std::vector<double>& out) {
        for (int j = 0; j < samples_; ++j)
            buffer_[std::size_t(j)] = c[std::size_t(spanLo_ + j * stride_)];
        smooth(out);
    }

    // The magnitude of a section, computed at the samples only.
    void apply(const Biquad& c, std::vector<double>& out) {
        EvaluateMagnitudeAt(c, spanLo_, spanHi_, stride_, buffer_.data());
        smooth(out);
    }

  private:
    void smooth(std::vector<double>& out) {
        prefix_[0] = 0;
        for (std::size_t j = 0; j < buffer_.size(); ++j) prefix_[j + 1] = prefix_[j] + buffer_[j];
        out.resize(points_.size());
        for (std::size_t k = 0; k < points_.size(); ++k)
            out[k] = (prefix_[std::size_t(to_[k] + 1)] - prefix_[std::size_t(from_[k])]) /
                     double(to_[k] - from_[k] + 1);
    }

    int spanLo_, spanHi_, stride_, samples_;
    std::vector<int> points_, from_, to_;
    std::vector<double> prefix_, buffer_;
};

// One band as the fit moves it: the type (0 peak, 1 low shelf, 2 high shelf) and its steps.
struct Cand {
    int type = 0, freq = 170, gain = kFlatGain, q = 16;
    bool flat() const { return gain == kFlatGain; }
    PeqBand band() const {
        return {std::uint16_t(gain), std::uint16_t(freq), std::uint8_t(q), std::uint8_t(type)};
    }
};

// What the search may do and how it counts. Each band's gain step lies within gainLo..gainHi.
// With `freeLevel` an offset of the whole error costs nothing (the target's level is free); with
// `applyLevel` too, the output gain takes that offset as far as the limits let it, and the error
// counts at the level the gain reaches.
//
// The combined EQ is held at grid points limitLo, limitLo + limitStride, ...: the bands that
// stay give `fixedDb` there, the fitted ones add to it; with the applied gain it stays within
// floorDb..capDb, and the bands alone stay at most bandCapDb (no boost where the speaker does not
// play), lifted by as much as their mean at the fit's points lies below 0 dB: with the level free,
// a cut everywhere else is a boost there. No points: each band's own limit is all.
struct SearchPlan {
    int gainLo = 0, gainHi = scales::kBandGainStepMax;
    int count = kBandCount;
    bool freeLevel = false, applyLevel = false;
    double gainRoomLoDb = -1e9, gainRoomHiDb = 1e9;  // how far the output gain may move
    int limitLo = 0, limitStride = 8;
    std::vector<double> fixedDb, floorDb, capDb, bandCapDb;
};
// The search checks the limits at every eighth grid point (33 an octave): a band's peak falls
// between points by a few hundredths of a dB at most, and the fit's last step checks every point.
constexpr int kLimitStride = 8;

// The bands (at most plan.count, flat ones unused) that bring `base` - the smoothed error without
// them, at the smoother's points - closest to zero in least squares, within the plan's limits.
// With `fine` (a smoother with the same points and windows that samples every grid point, as
// `base` was smoothed), the bands found are refined with it at the end. Deterministic.
std::vector<Cand> SearchBands(Smoother& smoother, std::vector<double> base, const SearchPlan& plan,
                              Smoother* fine = nullptr);

// The p x p system M x = b (M row by row) by Gaussian elimination with partial pivoting; false
// when M is singular. For the least-squares steps of the search and of its yardstick.
bool SolveLinear(std::vector<double> M, std::vector<double> b, std::vector<double>& x,
                 std::size_t p);

// In the normal equations A d = g of a least-squares step (p x p, the step taken as -d), value
// `a` held where it stands: a value at its bound that the step would push past it stays out, so
// that the others still move.
void HoldInStep(std::vector<double>& A, std::vector<double>& g, std::size_t a, std::size_t p);

// The gain the output takes for a level `offsetDb` (what would bring the error's mean to zero)
// when the combined EQ `eqDb` at the plan's points must stay within its limits, and the gain
// within its room: the offset, or as near to it as allowed. Empty when no gain keeps the limits.
std::optional<double> AppliedLevelDb(const SearchPlan& plan, double offsetDb,
                                     std::span<const double> eqDb);

}  // namespace orv::eqfit
