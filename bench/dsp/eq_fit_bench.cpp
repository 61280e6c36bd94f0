// The EQ fit: its time for seven bands, and its quality against two references. On a
// measurement that is the inverse of seven on-grid bands the answer is known (the error after
// the fit should be below 0.1 dB RMS). On measurements shaped like a speaker in a room, the fit
// is compared with fitting continuous filters (any frequency, gain and Q) to the same smoothed
// error and then rounding them to the unit's grids, as a measurement program's fit brought onto
// the unit would be. Counters: rms_db of the grid fit, continuous_rms_db before rounding,
// rounded_rms_db after it. Run with --benchmark_repetitions=5 to read medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/band_section.h"
#include "dsp/eq_fit.h"
#include "dsp/filter_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv {
namespace {

using Curve = std::array<double, ResponseGrid::kPoints>;
constexpr int kOut = 0;

Curve sectionCurve(int code, double hz, double db, double q) {
    FilterSection s;
    s.Code = code;
    s.Freq = hz;
    s.Gain = db;
    s.Q = q;
    Biquad c;
    DesignSection(s, c);
    EvaluateSection(s, c);
    return s.Response;
}

Measurement onGridPoints(const Curve& c, double level) {
    const auto& grid = ResponseGrid::instance();
    Measurement m;
    for (int i = int(std::ceil(ResponseGrid::indexOfHz(20)));
         i <= int(ResponseGrid::indexOfHz(20000)); ++i) {
        m.freqHz.push_back(grid.freqHz(i));
        m.levelDb.push_back(level + c[std::size_t(i)]);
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
    Curve inv = plot.Section(curve_layout::kSumSlot).Response;
    for (double& v : inv) v = -v;
    return onGridPoints(inv, 80);
}

// A speaker in a room, off every grid: a vented box's roll-off, room modes, the baffle step, a
// presence bump, a break-up notch, the tweeter's top end and a fine ripple, at 1/48 octave.
Measurement roomCase(int variant) {
    const double v = variant;
    const struct {
        int code;
        double hz, db, q;
    } parts[] = {
        {SectionCode::HIGH_PASS_Q, 38 + 4 * v, 0, 0.8},
        {SectionCode::PEAK, 43 + 5 * v, 8 - v, 6},
        {SectionCode::PEAK, 71 + 9 * v, 5.5, 8},
        {SectionCode::PEAK, 113 + 11 * v, -7, 5},
        {SectionCode::PEAK, 187 - 13 * v, 4, 3.5},
        {SectionCode::LOW_SHELF, 380 + 40 * v, 4.5, 0.6},
        {SectionCode::PEAK, 2450 + 300 * v, 3 + v, 1.1},
        {SectionCode::PEAK, 6100 - 500 * v, -5, 3.2},
        {SectionCode::HIGH_SHELF, 12500, -3 - v, 0.7},
    };
    Curve c{};
    for (const auto& p : parts) {
        const Curve s = sectionCurve(p.code, p.hz, p.db, p.q);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] += s[i];
    }
    Measurement m;
    for (int k = 0; k <= 480; ++k) {
        const double hz = 20 * std::pow(2.0, k / 48.0);
        const double idx = ResponseGrid::indexOfHz(hz);
        const auto i = std::size_t(std::min(int(idx), ResponseGrid::kPoints - 2));
        const double t = idx - double(i);
        const double ripple = 0.6 * std::sin(k * 0.71 + v) + 0.4 * std::sin(k * 2.3 + 2 * v);
        m.freqHz.push_back(hz);
        m.levelDb.push_back(85 + (1 - t) * c[i] + t * c[i + 1] + ripple);
    }
    return m;
}

EqFitOptions fitOptions() {
    EqFitOptions o;
    o.output = kOut;
    o.loHz = 20;
    o.hiHz = 20000;
    return o;
}

// Continuous filters fitted to the same smoothed error: greedy placement at the largest error,
// then a pattern search over log-frequency, gain and log-Q with shrinking steps.
class ContinuousFit {
  public:
    struct Band {
        int type = 0;  // 0 peak, 1 low shelf, 2 high shelf
        double log2Hz = 10, gainDb = 0, log2Q = 0;
    };

    ContinuousFit(const Measurement& meas, const EqFitOptions& o) : o_(o) {
        const GridCurve m = MeasurementOnGrid(meas);
        spanLo_ = m.lo;
        spanHi_ = m.hi;
        lo_ = std::max(m.lo, int(std::ceil(ResponseGrid::indexOfHz(o.loHz))));
        hi_ = std::min(m.hi, int(std::floor(ResponseGrid::indexOfHz(o.hiHz))));
        const std::vector<double> sm = smooth(m.db);
        double level = 0;
        for (int i = lo_; i <= hi_; ++i) level += m.db[std::size_t(i)];
        level /= hi_ - lo_ + 1;
        residual_.resize(sm.size());
        for (std::size_t k = 0; k < sm.size(); ++k) residual_[k] = sm[k] - level;
    }

    std::vector<Band> run() {
        std::vector<Band> bands(std::size_t(o_.bands));
        for (Band& b : bands) {
            place(b);
            for (Band& other : bands) refine(other);
        }
        for (int pass = 0; pass < 3; ++pass)
            for (Band& b : bands) refine(b);
        return bands;
    }

    double rmsDb() const {
        double sq = 0;
        for (double r : residual_) sq += r * r;
        return std::sqrt(sq / double(residual_.size()));
    }

  private:
    std::vector<double> smooth(const Curve& c) const {
        const int half = int(std::lround(o_.smoothOctaves / 2 * ResponseGrid::kPoints /
                                         std::log2(ResponseGrid::kTopHz)));
        std::vector<double> prefix(std::size_t(spanHi_ - spanLo_ + 2), 0.0);
        for (int i = spanLo_; i <= spanHi_; ++i)
            prefix[std::size_t(i - spanLo_ + 1)] =
                prefix[std::size_t(i - spanLo_)] + c[std::size_t(i)];
        std::vector<double> out;
        for (int i = lo_; i <= hi_; ++i) {
            const int a = std::max(i - half, spanLo_), b = std::min(i + half, spanHi_);
            out.push_back(
                (prefix[std::size_t(b - spanLo_ + 1)] - prefix[std::size_t(a - spanLo_)]) /
                (b - a + 1));
        }
        return out;
    }

    std::vector<double> curve(const Band& b) const {
        if (b.gainDb == 0) return std::vector<double>(residual_.size(), 0.0);
        static const int codes[] = {SectionCode::PEAK, SectionCode::LOW_SHELF,
                                    SectionCode::HIGH_SHELF};
        return smooth(
            sectionCurve(codes[b.type], std::exp2(b.log2Hz), b.gainDb, std::exp2(b.log2Q)));
    }

    double costWith(const std::vector<double>& without, const Band& b) const {
        const std::vector<double> c = curve(b);
        double sum = 0;
        for (std::size_t k = 0; k < c.size(); ++k) sum += (without[k] + c[k]) * (without[k] + c[k]);
        return sum;
    }

    Band clamp(Band b) const {
        b.log2Hz = std::clamp(b.log2Hz, std::log2(19.7), std::log2(20160.0));
        b.gainDb = std::clamp(b.gainDb, -o_.maxCutDb, o_.maxBoostDb);
        b.log2Q = std::clamp(b.log2Q, std::log2(0.4), std::log2(b.type ? 3.0 : 128.0));
        return b;
    }

    void apply(const Band& from, const Band& to) {
        const std::vector<double> a = curve(from), b = curve(to);
        for (std::size_t k = 0; k < residual_.size(); ++k) residual_[k] += b[k] - a[k];
    }

    void place(Band& b) {
        std::size_t j = 0;
        for (std::size_t k = 1; k < residual_.size(); ++k)
            if (std::fabs(residual_[k]) > std::fabs(residual_[j])) j = k;
        const double hz = ResponseGrid::instance().freqHz(lo_ + int(j));
        Band best;
        double bestCost = costWith(residual_, best);
        for (int type = 0; type <= 2; ++type)
            for (double q : {0.5, 0.71, 1.0, 1.4, 2.0, 3.0, 5.0, 8.0}) {
                if (type && q > 3) continue;
                const Band c = clamp({type, std::log2(hz), -residual_[j], std::log2(q)});
                const double v = costWith(residual_, c);
                if (v < bestCost) {
                    bestCost = v;
                    best = c;
                }
            }
        apply(b, best);
        b = best;
    }

    void refine(Band& b) {
        if (b.gainDb == 0) return;
        std::vector<double> without = residual_;
        const std::vector<double> own = curve(b);
        for (std::size_t k = 0; k < without.size(); ++k) without[k] -= own[k];
        Band cur = b;
        double best = costWith(without, cur);
        double df = 1.0 / 6, dg = 1.0, dq = 0.5;
        while (df > 1.0 / 400) {
            bool moved = false;
            for (int dim = 0; dim < 3; ++dim)
                for (int sign : {-1, 1}) {
                    Band n = cur;
                    if (dim == 0) n.log2Hz += sign * df;
                    if (dim == 1) n.gainDb += sign * dg;
                    if (dim == 2) n.log2Q += sign * dq;
                    n = clamp(n);
                    const double v = costWith(without, n);
                    if (v < best) {
                        best = v;
                        cur = n;
                        moved = true;
                    }
                }
            if (!moved) {
                df /= 2;
                dg /= 2;
                dq /= 2;
            }
        }
        apply(b, cur);
        b = cur;
    }

    EqFitOptions o_;
    int spanLo_, spanHi_, lo_, hi_;
    std::vector<double> residual_;
};

// The continuous bands rounded to the unit's grids, as an output of a preset.
PresetRecord rounded(const std::vector<ContinuousFit::Band>& bands) {
    PresetRecord rec = FactoryDefaults();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const auto& x = bands[b];
        PeqBand band;
        band.type = std::uint8_t(x.type);
        band.freq = std::uint16_t(
            std::clamp(scales::hzToStep(std::exp2(x.log2Hz)), 0, scales::kFreqStepMax));
        band.gain = std::uint16_t(
            std::clamp(scales::bandGainToStep(x.gainDb), 0, scales::kBandGainStepMax));
        band.q = std::uint8_t(
            std::clamp(scales::qToStep(std::exp2(x.log2Q)), 0, peq::qPosMaxOfType(x.type)));
        rec.output(kOut).setBand(int(b), band);
    }
    return rec;
}

void BM_FitExact(benchmark::State& state) {
    const Measurement m = exactCase(int(state.range(0)));
    EqFitTarget target;
    target.levelDb = 80;
    EqFit fit;
    for (auto _ : state) {
        fit = FitEq(FactoryDefaults(), m, target, fitOptions());
        benchmark::DoNotOptimize(fit.bands.data());
    }
    state.counters["rms_db"] = fit.after.rmsDb;
    state.counters["max_db"] = fit.after.maxDb;
}
BENCHMARK(BM_FitExact)->ArgName("set")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FitRoom(benchmark::State& state) {
    const Measurement m = roomCase(int(state.range(0)));
    EqFit fit;
    for (auto _ : state) {
        fit = FitEq(FactoryDefaults(), m, {}, fitOptions());
        benchmark::DoNotOptimize(fit.bands.data());
    }
    ContinuousFit cont(m, fitOptions());
    const auto bands = cont.run();
    const EqFit check = EqFitCheck(rounded(bands), m, {}, fitOptions());
    state.counters["before_rms_db"] = fit.before.rmsDb;
    state.counters["rms_db"] = fit.after.rmsDb;
    state.counters["continuous_rms_db"] = cont.rmsDb();
    state.counters["rounded_rms_db"] = check.after.rmsDb;
}
BENCHMARK(BM_FitRoom)->ArgName("room")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
