// The EQ fit against a yardstick that is at least as strong as what it judges. Each case is fitted
// by FitEq (timed), and once by the bench's own search: continuous peaks and shelves (any
// frequency, gain and Q) from many starts under the same limits, rounded to the unit's grids and
// then improved by steps on the grids. Both are scored here, independently of the fit's own
// figures: the RMS of the smoothed predicted curve against the target over the range with the
// level free (the best offset removed), and the combined EQ of the bands from 20 Hz to 20 kHz
// against the limits, with no boost where the speaker does not play (outside the usable range:
// below the roll-off, within 10 dB of the median level in the range, or below the output's
// high-pass).
//
// Counters: rms_db (the fit, scored here), reported_db (what the fit prints; it must agree),
// best_db (the better of the fit and the yardstick), ratio (rms_db / best_db; goal <= 1.1),
// yardstick_db, eq_max_db / eq_min_db (the combined EQ), over_limit_db (how far it goes past a
// limit anywhere; goal 0), outside_boost_db (boost outside the usable range beyond the half dB
// skirts of boosts within it, the bands' cut over the range counted as a lift there since the
// level is free; goal 0). The
// yardstick takes a few seconds per case and is computed once. CPU time per fit: goal <= 1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "dsp/band_section.h"
#include "dsp/eq_fit.h"
#include "dsp/eq_fit_search.h"
#include "dsp/filter_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv {
namespace {

using Grid = std::array<double, ResponseGrid::kPoints>;
constexpr int kOut = 0;
constexpr double kSmoothOctaves = 1.0 / 6;
// Outside the usable range the bands may leave the skirts of boosts within it, up to this much.
constexpr double kTailDb = 0.5;

Grid sectionCurve(int code, double hz, double db, double q) {
    FilterSection s;
    s.Code = code;
    EvaluateSection(s, SectionBiquad(code, hz, db, q));
    return s.Response;
}

Measurement onGridPoints(const Grid& c, double level) {
    const auto& grid = ResponseGrid::instance();
    Measurement m;
    for (int i = int(std::ceil(ResponseGrid::indexOfHz(20)));
         i <= int(ResponseGrid::indexOfHz(20000)); ++i) {
        m.freqHz.push_back(grid.freqHz(i));
        m.levelDb.push_back(level + c[std::size_t(i)]);
    }
    return m;
}

struct Piece {
    int code;
    double hz, db, q;
};

// Sections summed and sampled at 1/48 octave from 20 Hz to 20 kHz, with a fine ripple.
Measurement fromPieces(std::initializer_list<Piece> pieces, double level, double ripple,
                       double phase) {
    Grid c{};
    for (const Piece& p : pieces) {
        const Grid s = sectionCurve(p.code, p.hz, p.db, p.q);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] += s[i];
    }
    Measurement m;
    for (int k = 0; k <= 480; ++k) {
        const double hz = 20 * std::pow(2.0, k / 48.0);
        const double idx = ResponseGrid::indexOfHz(hz);
        const auto i = std::size_t(std::min(int(idx), ResponseGrid::kPoints - 2));
        const double t = idx - double(i);
        const double r =
            ripple * (0.6 * std::sin(k * 0.71 + phase) + 0.4 * std::sin(k * 2.3 + 2 * phase));
        m.freqHz.push_back(hz);
        m.levelDb.push_back(level + (1 - t) * c[i] + t * c[i + 1] + r);
    }
    return m;
}

// The inverse of seven on-grid bands, `set` 0 or 1 (as in the tests).
Measurement exactCase(int set) {
    static const int bands[2][7][4] = {{{1, 60, 160, 10},
                                        {0, 95, 40, 30},
                                        {0, 125, 150, 16},
                                        {0, 160, 70, 40},
                                        {0, 200, 90, 20},
                                        {0, 235, 145, 28},
                                        {2, 265, 60, 10}},
                                       {{0, 80, 20, 35},
                                        {0, 90, 60, 35},
                                        {0, 140, 175, 8},
                                        {0, 185, 10, 60},
                                        {0, 215, 80, 25},
                                        {0, 225, 150, 25},
                                        {2, 280, 160, 12}}};
    PresetRecord rec = FactoryDefaults();
    for (int b = 0; b < 7; ++b) {
        const int* x = bands[set][b];
        rec.output(kOut).setBand(
            b, {std::uint16_t(x[2]), std::uint16_t(x[1]), std::uint8_t(x[3]), std::uint8_t(x[0])});
    }
    NullPlotCanvas canvas;
    Plot plot(canvas);
    LoadOutputCurve(plot, rec, kOut);
    Grid inv = plot.Section(curve_layout::kSumSlot).Response;
    for (double& v : inv) v = -v;
    return onGridPoints(inv, 80);
}

// A speaker in a room, off every grid: a vented box's roll-off, room modes, the baffle step, a
// presence bump, a break-up notch and the tweeter's top end.
Measurement roomCase(int variant) {
    const double v = variant;
    return fromPieces({{SectionCode::HIGH_PASS_Q, 38 + 4 * v, 0, 0.8},
                       {SectionCode::PEAK, 43 + 5 * v, 8 - v, 6},
                       {SectionCode::PEAK, 67 + 9 * v, 5.5, 8},
                       {SectionCode::PEAK, 113 + 11 * v, -7, 5},
                       {SectionCode::PEAK, 187 - 13 * v, 4, 3.5},
                       {SectionCode::LOW_SHELF, 380 + 40 * v, 4.5, 0.6},
                       {SectionCode::PEAK, 2450 + 300 * v, 3 + v, 1.1},
                       {SectionCode::PEAK, 6100 - 500 * v, -5, 3.2},
                       {SectionCode::HIGH_SHELF, 12500, -3 - v, 0.7}},
                      85, 1, v);
}

// A closed headphone on a coupler: a bass lift, the ear-canal gain, a notch, and a steep fall
// above 15 kHz that no EQ brings back.
Measurement headphoneCase() {
    return fromPieces({{SectionCode::LOW_SHELF, 110, 5, 0.7},
                       {SectionCode::PEAK, 900, -2.5, 1.2},
                       {SectionCode::PEAK, 2900, 9, 1.6},
                       {SectionCode::PEAK, 5600, -4, 3},
                       {SectionCode::PEAK, 8700, -7, 5},
                       {SectionCode::PEAK, 12800, 4, 4},
                       {SectionCode::LOW_PASS_Q, 15500, 0, 0.9},
                       {SectionCode::LOW_PASS_Q, 17000, 0, 0.7}},
                      95, 0.5, 0.3);
}

// Two shelves off the grids and one broad dip: the shelf types must be found.
Measurement shelfCase() {
    return fromPieces({{SectionCode::LOW_SHELF, 143, 5.3, 0.62},
                       {SectionCode::HIGH_SHELF, 4700, -4.6, 0.83},
                       {SectionCode::PEAK, 920, -2.2, 0.9}},
                      80, 0, 0);
}

struct Case {
    const char* name;
    Measurement m;
    EqFitTarget target;
    EqFitOptions o;
};

std::vector<Case> makeCases() {
    EqFitOptions wide;
    wide.output = kOut;
    wide.loHz = 20;
    wide.hiHz = 20000;
    std::vector<Case> cases;
    EqFitTarget at80;
    at80.levelDb = 80;
    cases.push_back({"exact 0", exactCase(0), at80, wide});
    cases.push_back({"exact 1", exactCase(1), at80, wide});
    cases.push_back({"shelves", shelfCase(), {}, wide});
    cases.push_back({"headphone", headphoneCase(), {}, wide});
    EqFitTarget tilted;
    tilted.tiltDbPerOctave = -0.6;
    for (int v = 0; v < 5; ++v) cases.push_back({"room", roomCase(v), {}, wide});
    for (int v = 0; v < 5; ++v) cases.push_back({"room tilted", roomCase(v), tilted, wide});
    EqFitOptions cutOnly = wide;
    cutOnly.maxBoostDb = 0;
    cutOnly.maxCutDb = 3;
    cases.push_back({"room cut only", roomCase(1), {}, cutOnly});
    return cases;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = makeCases();
    return all;
}

// What both the fit and the yardstick are scored by, built from the case alone.
class Scorer {
  public:
    explicit Scorer(const Case& c) : c_(c) {
        m_ = MeasurementOnGrid(c.m);
        lo_ = std::max(m_.lo, int(std::ceil(ResponseGrid::indexOfHz(c.o.loHz))));
        hi_ = std::min(m_.hi, int(std::floor(ResponseGrid::indexOfHz(c.o.hiHz))));
        eqLo_ = int(std::ceil(ResponseGrid::indexOfHz(20)));
        eqHi_ = int(std::floor(ResponseGrid::indexOfHz(20000)));
        half_ = int(std::lround(kSmoothOctaves / 2 * ResponseGrid::kPoints /
                                std::log2(ResponseGrid::kTopHz)));
        const auto& grid = ResponseGrid::instance();
        const double centreHz = std::sqrt(grid.freqHz(lo_) * grid.freqHz(hi_));
        target_.resize(std::size_t(hi_ - lo_ + 1));
        for (int i = lo_; i <= hi_; ++i)
            target_[std::size_t(i - lo_)] =
                c.target.tiltDbPerOctave * std::log2(grid.freqHz(i) / centreHz);
        predicted_ = PredictedCurve(FactoryDefaults(), kOut, m_).db;
        measured_ = smoothed(predicted_);
        // Where the speaker plays: the smoothed measurement within 10 dB of its median in the
        // range, from the lowest such point to the highest.
        std::vector<double> sorted = measured_;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                         sorted.end());
        const double floorDb = sorted[sorted.size() / 2] - 10;
        std::size_t a = 0, b = measured_.size() - 1;
        while (a < b && measured_[a] < floorDb) ++a;
        while (b > a && measured_[b] < floorDb) --b;
        usableLo_ = lo_ + int(a);
        usableHi_ = lo_ + int(b);
    }

    // The moving mean over 1/6 octave, windows stopping at the measurement's span, at lo..hi.
    std::vector<double> smoothed(const Grid& g) const {
        std::vector<double> prefix(std::size_t(m_.hi - m_.lo + 2), 0.0);
        for (int i = m_.lo; i <= m_.hi; ++i)
            prefix[std::size_t(i - m_.lo + 1)] = prefix[std::size_t(i - m_.lo)] + g[std::size_t(i)];
        std::vector<double> out;
        for (int i = lo_; i <= hi_; ++i) {
            const int a = std::max(i - half_, m_.lo), b = std::min(i + half_, m_.hi);
            out.push_back((prefix[std::size_t(b - m_.lo + 1)] - prefix[std::size_t(a - m_.lo)]) /
                          (b - a + 1));
        }
        return out;
    }

    // RMS of smoothed (measurement + eq) - target, the best level offset removed.
    double rmsDb(const Grid& eq) const {
        const std::vector<double> s = smoothed(eq);
        double sum = 0, sq = 0;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double d = measured_[k] + s[k] - target_[k];
            sum += d;
            sq += d * d;
        }
        const double n = double(s.size());
        return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
    }

    // How far the bands' smoothed mean over the range lies below 0 dB: with the level free, that
    // much cut everywhere is as much boost where the bands leave the curve alone.
    double liftDb(const Grid& bands) const {
        const std::vector<double> s = smoothed(bands);
        double sum = 0;
        for (double v : s) sum += v;
        return std::max(0.0, -sum / double(s.size()));
    }

    struct Limits {
        double maxDb = -1e9, minDb = 1e9, overDb = 0, outsideBoostDb = 0;
    };
    // The combined EQ `eq`, of which `gainDb` is the output gain's change.
    Limits limits(const Grid& eq, double gainDb = 0) const {
        Grid bands = eq;
        for (double& v : bands) v -= gainDb;
        const double lift = liftDb(bands);
        Limits l;
        for (int i = eqLo_; i <= eqHi_; ++i) {
            const double v = eq[std::size_t(i)];
            l.maxDb = std::max(l.maxDb, v);
            l.minDb = std::min(l.minDb, v);
            l.overDb = std::max({l.overDb, v - c_.o.maxBoostDb, -c_.o.maxCutDb - v});
            if (i < usableLo_ || i > usableHi_)
                l.outsideBoostDb =
                    std::max(l.outsideBoostDb, bands[std::size_t(i)] + lift - kTailDb);
        }
        return l;
    }

    const Case& c() const { return c_; }
    const GridCurve& m() const { return m_; }
    int lo() const { return lo_; }
    int hi() const { return hi_; }
    int eqLo() const { return eqLo_; }
    int eqHi() const { return eqHi_; }
    int usableLo() const { return usableLo_; }
    int usableHi() const { return usableHi_; }
    int half() const { return half_; }
    const std::vector<double>& measured() const { return measured_; }
    // The measurement as the output draws it now (no fitted bands), unsmoothed.
    const Grid& predicted() const { return predicted_; }
    const std::vector<double>& target() const { return target_; }

  private:
    const Case& c_;
    GridCurve m_;
    int lo_ = 0, hi_ = 0, eqLo_ = 0, eqHi_ = 0, half_ = 0, usableLo_ = 0, usableHi_ = 0;
    std::vector<double> measured_, target_;
    Grid predicted_{};
};

// The change of the output gain the fit makes.
double gainChangeDb(const EqFit& fit) {
    double db = 0;
    const double gain0 = scales::channelGainDb(FactoryDefaults().output(kOut).gain());
    for (const ParamEdit& e : fit.edits)
        if (e.kind == ParamEdit::gain(kInputCount + kOut, 0).kind)
            db = scales::channelGainDb(e.value) - gain0;
    return db;
}

// The combined EQ the fit leaves on the output: its bands and any change of the output gain.
Grid fittedEq(const EqFit& fit) {
    Grid eq{};
    for (int b = 0; b < kBandCount; ++b)
        if ((fit.usedMask >> b) & 1) {
            const Grid c = BandCurve(fit.bands[std::size_t(b)]);
            for (std::size_t i = 0; i < eq.size(); ++i) eq[i] += c[i];
        }
    const double gain = gainChangeDb(fit);
    for (double& v : eq) v += gain;
    return eq;
}

// The yardstick. Bands are peaks or shelves with continuous values; the cost is the scorer's
// (level free) at every second point of the range, plus a steep penalty for the combined EQ past
// a limit at every second point from 20 Hz to 20 kHz. Many starts (bands placed one at a time at
// large errors, then bands thrown elsewhere and other types tried), each moved to the least
// squares by Levenberg-Marquardt over all the band values together; the best few rounded to the
// grids and improved by steps there.
class Yardstick {
  public:
    struct Band {
        int type = 0;              // 0 peak, 1 low shelf, 2 high shelf
        double x[3] = {10, 0, 0};  // log2 Hz, dB, log2 Q
    };

    explicit Yardstick(const Scorer& s) : s_(s) {
        // Band curves are sampled at every second grid point; the smoothing windows are the
        // scorer's, taken over those samples.
        sampleLo_ = std::min(s.m().lo, s.eqLo());
        sampleHi_ = std::max(s.m().hi, s.eqHi());
        const int samples = (sampleHi_ - sampleLo_) / 2 + 1;
        const int spanFrom = (s.m().lo - sampleLo_ + 1) / 2, spanTo = (s.m().hi - sampleLo_) / 2;
        for (int j = 0; j < samples; ++j) {
            const int i = sampleLo_ + 2 * j;
            if (i >= s.lo() && i <= s.hi()) {
                from_.push_back(std::max(j - s.half() / 2, spanFrom));
                to_.push_back(std::min(j + s.half() / 2, spanTo));
                fitHz_.push_back(ResponseGrid::instance().freqHz(i));
                fitAt_.push_back(i);
                base_.push_back(s.measured()[std::size_t(i - s.lo())] -
                                s.target()[std::size_t(i - s.lo())]);
            }
            if (i >= s.eqLo() && i <= s.eqHi()) {
                limitAt_.push_back(j);
                const bool usable = i >= s.usableLo() && i <= s.usableHi();
                cap_.push_back(usable ? s.c().o.maxBoostDb : kTailDb);
                unusable_.push_back(!usable);
            }
        }
        samples_.resize(std::size_t(samples));
        prefix_.resize(std::size_t(samples) + 1);
        // The measurement smoothed with the same windows as the bands, so that bands that undo
        // it exactly leave no error here either.
        for (int j = 0; j < samples; ++j) {
            const int i = std::clamp(sampleLo_ + 2 * j, s.m().lo, s.m().hi);
            samples_[std::size_t(j)] = s.predicted()[std::size_t(i)];
        }
        const std::vector<double> measured = smoothedSamples();
        for (std::size_t k = 0; k < base_.size(); ++k)
            base_[k] += measured[k] - s.measured()[std::size_t(fitAt_[k] - s.lo())];
    }

    // The best grid bands found, as a preset's output.
    PresetRecord run() {
        std::mt19937 rng(12345);
        struct Found {
            std::vector<Band> bands;
            double cost;
        };
        std::vector<Found> found;
        constexpr int kStarts = 10, kHops = 8;
        for (int start = 0; start < kStarts; ++start) {
            std::vector<Band> bands = greedy(rng, start == 0);
            double c = leastSquares(bands, 100);
            // Hops: one or two bands thrown elsewhere (at a large error, or anywhere), all moved
            // again, kept when the whole improves.
            for (int hop = 0; hop < kHops; ++hop) {
                std::vector<Band> trial = bands;
                const int moved = 1 + int(rng() % 2);
                for (int k = 0; k < moved; ++k) {
                    Band& b = trial[rng() % trial.size()];
                    b = hop % 2 ? randomBand(rng) : atLargeError(trial, b, rng);
                }
                const double v = leastSquares(trial, 60);
                if (v < c) {
                    c = v;
                    bands = trial;
                }
            }
            found.push_back({bands, c});
        }
        std::sort(found.begin(), found.end(),
                  [](const Found& x, const Found& y) { return x.cost < y.cost; });
        // The best few: each band tried as the other types too, then rounded and improved on
        // the grids; the best of them.
        constexpr std::size_t kRounded = 4;
        found.resize(std::min(found.size(), kRounded));
        PresetRecord bestRec = FactoryDefaults();
        double bestRms = 1e300;
        for (Found& f : found) {
            f.cost = leastSquares(f.bands, 400);
            otherTypes(f.bands, f.cost);
            std::vector<PeqBand> g = onGrids(f.bands);
            gridDescent(g);
            Grid eq = sum(g);
            if (s_.limits(eq).overDb > 1e-9 || s_.limits(eq).outsideBoostDb > 1e-9) continue;
            const double rms = s_.rmsDb(eq);
            if (rms < bestRms) {
                bestRms = rms;
                bestRec = FactoryDefaults();
                for (std::size_t b = 0; b < g.size(); ++b)
                    bestRec.output(kOut).setBand(int(b), g[b]);
            }
        }
        return bestRec;
    }

  private:
    static constexpr double kPenalty = 1e3;  // a dB past a limit costs as much as this dB^2

    double qMax(int type) const { return std::log2(scales::qFromStep(peq::qPosMaxOfType(type))); }

    Band lowest(int type) const {
        return {
            type,
            {std::log2(scales::stepToHz(0)), -s_.c().o.maxCutDb, std::log2(scales::qFromStep(0))}};
    }
    Band highest(int type) const {
        return {
            type,
            {std::log2(scales::stepToHz(scales::kFreqStepMax)), s_.c().o.maxBoostDb, qMax(type)}};
    }

    Band bounded(Band b) const {
        const Band lo = lowest(b.type), hi = highest(b.type);
        for (int d = 0; d < 3; ++d) b.x[d] = std::clamp(b.x[d], lo.x[d], hi.x[d]);
        return b;
    }

    // A band's curve: smoothed at the fit's points, then raw at the limit points.
    std::vector<double> curve(const Band& b) const {
        const std::size_t n = from_.size(), m = limitAt_.size();
        if (b.x[1] == 0) return std::vector<double>(n + m, 0.0);
        const Biquad c =
            SectionBiquad(PeqSectionCode(b.type), std::exp2(b.x[0]), b.x[1], std::exp2(b.x[2]));
        EvaluateMagnitudeAt(c, sampleLo_, sampleHi_, 2, samples_.data());
        std::vector<double> out = smoothedSamples();
        out.resize(n + m);
        for (std::size_t j = 0; j < m; ++j) out[n + j] = samples_[std::size_t(limitAt_[j])];
        return out;
    }

    // The samples smoothed at the fit's points.
    std::vector<double> smoothedSamples() const {
        prefix_[0] = 0;
        for (std::size_t j = 0; j < samples_.size(); ++j) prefix_[j + 1] = prefix_[j] + samples_[j];
        std::vector<double> out(from_.size());
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = (prefix_[std::size_t(to_[k] + 1)] - prefix_[std::size_t(from_[k])]) /
                     double(to_[k] - from_[k] + 1);
        return out;
    }

    // How far the combined EQ `v` at limit point j lies past a limit (negative: below the cut),
    // with the bands' cut everywhere lifting it by `lift` where the speaker does not play.
    double pastLimit(std::size_t j, double v, double lift) const {
        return std::max(0.0, v + (unusable_[j] ? lift : 0) - cap_[j]) -
               std::max(0.0, -s_.c().o.maxCutDb - v);
    }

    // The cost as a sum of squares: one row a fit point (the error less its mean: the level is
    // free), one a limit point (steeply, how far the EQ passes a limit).
    double residuals(const std::vector<double>& total, std::vector<double>& r) const {
        const std::size_t n = from_.size(), m = limitAt_.size();
        r.resize(n + m);
        double mean = 0, bandsMean = 0;
        for (std::size_t k = 0; k < n; ++k) {
            mean += base_[k] + total[k];
            bandsMean += total[k];
        }
        mean /= double(n);
        const double lift = std::max(0.0, -bandsMean / double(n));
        double c = 0;
        for (std::size_t k = 0; k < n; ++k) {
            r[k] = base_[k] + total[k] - mean;
            c += r[k] * r[k];
        }
        for (std::size_t j = 0; j < m; ++j) {
            r[n + j] = std::sqrt(kPenalty) * pastLimit(j, total[n + j], lift);
            c += r[n + j] * r[n + j];
        }
        return c;
    }

    double costOfSum(const std::vector<double>& total) const {
        std::vector<double> r;
        return residuals(total, r);
    }

    std::vector<double> totalOf(const std::vector<Band>& bands) const {
        std::vector<double> total(from_.size() + limitAt_.size(), 0.0);
        for (const Band& b : bands) {
            const std::vector<double> c = curve(b);
            for (std::size_t i = 0; i < total.size(); ++i) total[i] += c[i];
        }
        return total;
    }

    double cost(const std::vector<Band>& bands) const { return costOfSum(totalOf(bands)); }

    // Levenberg-Marquardt over every value of every band (frequency, gain and Q on log scales),
    // the Jacobian by forward differences, values held within their bounds (one at a bound and
    // pushed past it leaves the step); at most `iterations` steps. Returns the cost reached.
    double leastSquares(std::vector<Band>& bands, int iterations) const {
        const std::size_t nb = bands.size(), p = 3 * nb, n = from_.size(), m = limitAt_.size();
        std::vector<std::vector<double>> curves(nb);
        std::vector<double> total(n + m, 0.0), r;
        for (std::size_t b = 0; b < nb; ++b) {
            curves[b] = curve(bands[b]);
            for (std::size_t i = 0; i < total.size(); ++i) total[i] += curves[b][i];
        }
        double current = residuals(total, r);
        double lambda = 1e-3;
        const double h[3] = {0.002, 0.01, 0.004};
        std::vector<double> J((n + m) * p);
        std::vector<std::size_t> active;  // rows that count: the fit points, limits passed
        for (int iter = 0; iter < iterations; ++iter) {
            double bandsSum = 0;
            for (std::size_t k = 0; k < n; ++k) bandsSum += total[k];
            const bool lifted = bandsSum < 0;
            active.clear();
            for (std::size_t i = 0; i < n + m; ++i)
                if (i < n || r[i] != 0) active.push_back(i);
            for (std::size_t b = 0; b < nb; ++b)
                for (std::size_t d = 0; d < 3; ++d) {
                    Band x = bands[b];
                    const double step = x.x[d] + h[d] > highest(x.type).x[d] ? -h[d] : h[d];
                    x.x[d] += step;
                    const std::vector<double> c = curve(x);
                    double mean = 0;
                    for (std::size_t k = 0; k < n; ++k) mean += c[k] - curves[b][k];
                    mean /= double(n);
                    const std::size_t a = 3 * b + d;
                    for (std::size_t i : active) {
                        const double dv = (c[i] - curves[b][i]) / step;
                        const bool liftedRow = i >= n && lifted && r[i] > 0 && unusable_[i - n];
                        J[i * p + a] = i < n       ? dv - mean / step
                                       : liftedRow ? std::sqrt(kPenalty) * (dv - mean / step)
                                                   : std::sqrt(kPenalty) * dv;
                    }
                }
            std::vector<double> A(p * p, 0.0), g(p, 0.0);
            for (std::size_t i : active) {
                const double* row = &J[i * p];
                for (std::size_t a = 0; a < p; ++a) {
                    if (row[a] == 0) continue;
                    g[a] += row[a] * r[i];
                    for (std::size_t c = a; c < p; ++c) A[a * p + c] += row[a] * row[c];
                }
            }
            double largest = 0;
            for (std::size_t a = 0; a < p; ++a) {
                for (std::size_t c = 0; c < a; ++c) A[a * p + c] = A[c * p + a];
                largest = std::max(largest, A[a * p + a]);
            }
            for (std::size_t b = 0; b < nb; ++b) {
                const Band lo = lowest(bands[b].type), hi = highest(bands[b].type);
                for (std::size_t d = 0; d < 3; ++d) {
                    const std::size_t a = 3 * b + d;
                    const bool atLo = bands[b].x[d] <= lo.x[d] + 1e-12 && g[a] > 0;
                    const bool atHi = bands[b].x[d] >= hi.x[d] - 1e-12 && g[a] < 0;
                    if (atLo || atHi) eqfit::HoldInStep(A, g, a, p);
                }
            }
            bool improved = false, done = false;
            for (int tries = 0; tries < 10 && !improved; ++tries) {
                std::vector<double> M = A, step;
                for (std::size_t a = 0; a < p; ++a)
                    M[a * p + a] += lambda * (A[a * p + a] + 1e-9 * largest) + 1e-12;
                if (!eqfit::SolveLinear(M, g, step, p)) {
                    lambda *= 10;
                    continue;
                }
                std::vector<Band> trial = bands;
                for (std::size_t b = 0; b < nb; ++b) {
                    for (std::size_t d = 0; d < 3; ++d) trial[b].x[d] -= step[3 * b + d];
                    trial[b] = bounded(trial[b]);
                }
                std::vector<std::vector<double>> trialCurves(nb);
                std::vector<double> trialTotal(n + m, 0.0), trialR;
                for (std::size_t b = 0; b < nb; ++b) {
                    trialCurves[b] = curve(trial[b]);
                    for (std::size_t i = 0; i < n + m; ++i) trialTotal[i] += trialCurves[b][i];
                }
                const double v = residuals(trialTotal, trialR);
                if (v < current) {
                    done = current - v < 1e-10 * current;
                    bands = trial;
                    curves = trialCurves;
                    r = trialR;
                    current = v;
                    lambda = std::max(lambda / 4, 1e-9);
                    improved = true;
                } else {
                    lambda *= 4;
                }
            }
            if (!improved || done) break;
        }
        return current;
    }

    Band randomBand(std::mt19937& rng) const {
        std::uniform_real_distribution<double> u(0, 1);
        Band b;
        b.type = u(rng) < 0.7 ? 0 : u(rng) < 0.5 ? 1 : 2;
        const auto& grid = ResponseGrid::instance();
        b.x[0] = std::log2(grid.freqHz(s_.lo())) +
                 u(rng) * std::log2(grid.freqHz(s_.hi()) / grid.freqHz(s_.lo()));
        b.x[1] = (u(rng) - 0.5) * 8;
        b.x[2] = std::log2(0.5) + u(rng) * 3.5;
        return bounded(b);
    }

    // The error at the fit's points, less its mean.
    std::vector<double> errorOf(const std::vector<double>& total) const {
        std::vector<double> r;
        residuals(total, r);
        r.resize(from_.size());
        return r;
    }

    // The band that suits the error best about `hz`, on top of `total`: each type and Q of a
    // list, shelves with their corner up to two octaves either side (a step's largest error lies
    // at its far end), each at the gain that fits best (the level free); only `type` when given.
    Band bestAbout(const std::vector<double>& total, double hz, int type = -1) const {
        const std::size_t n = from_.size();
        Band best;
        best.x[1] = 0;
        double bestCost = costOfSum(total);
        std::vector<double> t;
        double sumW = 0;
        for (std::size_t k = 0; k < n; ++k) sumW += base_[k] + total[k];
        for (int ty = 0; ty <= 2; ++ty) {
            if (type >= 0 && ty != type) continue;
            for (double shift : {0.0, -0.5, 0.5, -1.0, 1.0, -2.0, 2.0}) {
                if (ty == 0 && shift != 0) continue;
                for (double q : {0.5, 0.71, 1.0, 1.4, 2.0, 3.0, 5.0, 8.0, 14.0}) {
                    Band b = bounded({ty, {std::log2(hz) + shift, 6, std::log2(q)}});
                    const std::vector<double> u = curve(b);
                    double su = 0, wu = 0, uu = 0;
                    for (std::size_t k = 0; k < n; ++k) {
                        su += u[k];
                        wu += (base_[k] + total[k]) * u[k];
                        uu += u[k] * u[k];
                    }
                    wu -= sumW * su / double(n);
                    uu -= su * su / double(n);
                    if (!(uu > 0)) continue;
                    b.x[1] = -wu / uu * 6;
                    b = bounded(b);
                    const std::vector<double> c = curve(b);
                    t = total;
                    for (std::size_t i = 0; i < t.size(); ++i) t[i] += c[i];
                    const double v = costOfSum(t);
                    if (v < bestCost) {
                        bestCost = v;
                        best = b;
                    }
                }
            }
        }
        return best;
    }

    // One of the eight largest errors, or the largest.
    std::size_t largeError(const std::vector<double>& e, std::mt19937& rng, bool largest) const {
        std::vector<std::size_t> order(e.size());
        for (std::size_t k = 0; k < e.size(); ++k) order[k] = k;
        std::partial_sort(
            order.begin(), order.begin() + 8, order.end(),
            [&](std::size_t a, std::size_t b) { return std::fabs(e[a]) > std::fabs(e[b]); });
        return order[largest ? 0 : rng() % 8];
    }

    // Band `b` of `bands` taken out and placed at one of the largest errors the others leave.
    Band atLargeError(const std::vector<Band>& bands, const Band& b, std::mt19937& rng) const {
        std::vector<double> total = totalOf(bands);
        const std::vector<double> own = curve(b);
        for (std::size_t i = 0; i < total.size(); ++i) total[i] -= own[i];
        const std::vector<double> e = errorOf(total);
        return bestAbout(total, fitHz_[largeError(e, rng, false)]);
    }

    // Bands placed one at a time at one of the largest errors (the largest on the first start),
    // each the type and Q that suit it best there, all moved together after each.
    std::vector<Band> greedy(std::mt19937& rng, bool largest) const {
        std::vector<Band> bands;
        for (int count = 0; count < s_.c().o.bands; ++count) {
            const std::vector<double> total = totalOf(bands);
            const std::vector<double> e = errorOf(total);
            bands.push_back(bestAbout(total, fitHz_[largeError(e, rng, largest)]));
            leastSquares(bands, 12);
        }
        return bands;
    }

    // Each band in turn as each other type (peak, low or high shelf) about its place, all moved
    // again; kept when the whole improves.
    void otherTypes(std::vector<Band>& bands, double& c) const {
        for (std::size_t k = 0; k < bands.size(); ++k)
            for (int type = 0; type <= 2; ++type) {
                if (type == bands[k].type) continue;
                std::vector<Band> trial = bands;
                std::vector<double> total = totalOf(bands);
                const std::vector<double> own = curve(bands[k]);
                for (std::size_t i = 0; i < total.size(); ++i) total[i] -= own[i];
                trial[k] = bestAbout(total, std::exp2(bands[k].x[0]), type);
                const double v = leastSquares(trial, 40);
                // A low shelf up is a high shelf down with the level moved: only a real gain
                // counts.
                if (v < c * (1 - 1e-6)) {
                    c = v;
                    bands = trial;
                }
            }
    }

    // The nearest grid setting of each band: frequency and Q on log scales, gain to 0.1 dB.
    std::vector<PeqBand> onGrids(const std::vector<Band>& bands) const {
        std::vector<PeqBand> out;
        const int flat = scales::bandGainToStep(0);
        for (const Band& x : bands) {
            PeqBand b;
            b.type = std::uint8_t(x.type);
            b.freq = std::uint16_t(
                std::clamp(scales::hzToStep(std::exp2(x.x[0])), 0, scales::kFreqStepMax));
            b.gain = std::uint16_t(std::clamp(flat + int(std::lround(x.x[1] * 10)),
                                              scales::bandGainToStep(-s_.c().o.maxCutDb),
                                              scales::bandGainToStep(s_.c().o.maxBoostDb)));
            double nearest = 1e300;
            for (int q = 0; q <= peq::qPosMaxOfType(x.type); ++q) {
                const double d = std::fabs(std::log2(scales::qFromStep(q)) - x.x[2]);
                if (d < nearest) {
                    nearest = d;
                    b.q = std::uint8_t(q);
                }
            }
            out.push_back(b);
        }
        return out;
    }

    const Grid& gridCurve(const PeqBand& b) {
        const std::uint64_t key = (std::uint64_t(b.type) << 40) | (std::uint64_t(b.freq) << 24) |
                                  (std::uint64_t(b.gain) << 8) | b.q;
        auto it = gridCache_.find(key);
        if (it == gridCache_.end()) it = gridCache_.emplace(key, BandCurve(b)).first;
        return it->second;
    }

    Grid sum(const std::vector<PeqBand>& bands) {
        Grid eq{};
        const int flat = scales::bandGainToStep(0);
        for (const PeqBand& b : bands) {
            if (b.gain == flat) continue;
            const Grid& c = gridCurve(b);
            for (std::size_t i = 0; i < eq.size(); ++i) eq[i] += c[i];
        }
        return eq;
    }

    // Scored exactly as the fit is, with every limit a wall.
    double gridScore(const std::vector<PeqBand>& bands) {
        const Grid eq = sum(bands);
        const Scorer::Limits l = s_.limits(eq);
        const double excess = l.overDb + l.outsideBoostDb;
        return excess > 1e-9 ? 1e6 + excess : s_.rmsDb(eq);
    }

    // Gains brought towards 0 dB until the limits hold, then steps on the grids (frequency, gain,
    // Q, type, and frequency with gain) while any helps.
    void gridDescent(std::vector<PeqBand>& bands) {
        const int flat = scales::bandGainToStep(0);
        double best = gridScore(bands);
        for (int guard = 0; best >= 1e6 && guard < 2000; ++guard) {
            std::size_t pick = 0;
            double pickScore = 1e300;
            for (std::size_t k = 0; k < bands.size(); ++k) {
                if (bands[k].gain == flat) continue;
                std::vector<PeqBand> t = bands;
                t[k].gain = std::uint16_t(t[k].gain + (t[k].gain > flat ? -1 : 1));
                const double v = gridScore(t);
                if (v < pickScore) {
                    pickScore = v;
                    pick = k;
                }
            }
            bands[pick].gain = std::uint16_t(bands[pick].gain + (bands[pick].gain > flat ? -1 : 1));
            best = gridScore(bands);
        }
        const int gainLo = scales::bandGainToStep(-s_.c().o.maxCutDb);
        const int gainHi = scales::bandGainToStep(s_.c().o.maxBoostDb);
        for (int pass = 0; pass < 60; ++pass) {
            bool moved = false;
            for (std::size_t k = 0; k < bands.size(); ++k) {
                const PeqBand cur = bands[k];
                std::vector<PeqBand> moves;
                for (int d : {-4, -2, -1, 1, 2, 4}) {
                    PeqBand n = cur;
                    n.freq = std::uint16_t(std::clamp(cur.freq + d, 0, scales::kFreqStepMax));
                    moves.push_back(n);
                    for (int g : {-2, 2}) {
                        PeqBand ng = n;
                        ng.gain = std::uint16_t(std::clamp(cur.gain + g, gainLo, gainHi));
                        moves.push_back(ng);
                    }
                }
                for (int d : {-5, -2, -1, 1, 2, 5}) {
                    PeqBand n = cur;
                    n.gain = std::uint16_t(std::clamp(cur.gain + d, gainLo, gainHi));
                    moves.push_back(n);
                }
                for (int d : {-3, -1, 1, 3}) {
                    PeqBand n = cur;
                    n.q = std::uint8_t(std::clamp(cur.q + d, 0, peq::qPosMaxOfType(cur.type)));
                    moves.push_back(n);
                }
                for (int t = 0; t <= 2; ++t) {
                    PeqBand n = cur;
                    n.type = std::uint8_t(t);
                    n.q = std::uint8_t(std::min<int>(n.q, peq::qPosMaxOfType(t)));
                    moves.push_back(n);
                    // A shelf turned round with its gain turned over: the same step, the level
                    // moved.
                    if (t != 0 && cur.type != 0 && t != cur.type) {
                        n.gain = std::uint16_t(std::clamp(2 * flat - cur.gain, gainLo, gainHi));
                        moves.push_back(n);
                    }
                }
                for (const PeqBand& n : moves) {
                    if (n == bands[k]) continue;
                    std::vector<PeqBand> t = bands;
                    t[k] = n;
                    const double v = gridScore(t);
                    if (v < best - 1e-12) {
                        best = v;
                        bands[k] = n;
                        moved = true;
                    }
                }
            }
            if (!moved) break;
        }
    }

    const Scorer& s_;
    int sampleLo_ = 0, sampleHi_ = 0;
    std::vector<int> from_, to_, limitAt_, fitAt_;
    std::vector<double> base_, cap_, fitHz_;
    std::vector<char> unusable_;  // per limit point: outside the usable range
    mutable std::vector<double> samples_, prefix_;
    std::map<std::uint64_t, Grid> gridCache_;
};

void BM_Fit(benchmark::State& state) {
    const Case& c = cases()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    EqFit fit;
    for (auto _ : state) {
        fit = FitEq(FactoryDefaults(), c.m, c.target, c.o);
        benchmark::DoNotOptimize(fit.bands.data());
    }
    const Scorer s(c);
    const Grid eq = fittedEq(fit);
    const double rms = s.rmsDb(eq);
    static std::map<std::int64_t, double> yardsticks;
    if (!yardsticks.count(state.range(0))) {
        Yardstick y(s);
        const PresetRecord rec = y.run();
        EqFit asFit;
        for (int b = 0; b < kBandCount; ++b) asFit.bands[std::size_t(b)] = rec.output(kOut).band(b);
        asFit.usedMask = 0x7f;
        yardsticks[state.range(0)] = s.rmsDb(fittedEq(asFit));
    }
    const double yard = yardsticks[state.range(0)];
    const double best = std::min(rms, yard);
    const Scorer::Limits l = s.limits(eq, gainChangeDb(fit));
    state.counters["rms_db"] = rms;
    state.counters["reported_db"] = fit.after.rmsDb;
    state.counters["yardstick_db"] = yard;
    state.counters["ratio"] = best > 0 ? rms / best : 1;
    state.counters["eq_max_db"] = l.maxDb;
    state.counters["eq_min_db"] = l.minDb;
    state.counters["over_limit_db"] = l.overDb;
    state.counters["outside_boost_db"] = l.outsideBoostDb;
}
BENCHMARK(BM_Fit)->DenseRange(0, 14)->ArgName("case")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
