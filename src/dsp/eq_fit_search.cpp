#include "dsp/eq_fit_search.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>

#include "dsp/band_section.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv::eqfit {

namespace {

class Fitter {
  public:
    static constexpr std::size_t kSpareBands = 5;

    Fitter(Smoother& s, std::vector<double> base, int gainLo, int gainHi, int count)
        : s_(s),
          residual_(std::move(base)),
          gainLo_(gainLo),
          gainHi_(gainHi),
          bands_(count),
          zero_(residual_.size(), 0.0) {}

    std::vector<Cand> run() {
        const std::size_t count = bands_.size();
        if (count == 0) return bands_;
        // A few more bands than the output has are placed one by one at the largest remaining
        // errors, and then the one that matters least is taken out, one at a time, the others
        // moving to take over: the bands that stay are those the curve needs most, not those
        // placed first.
        bands_.resize(count + kSpareBands);
        for (std::size_t k = 0; k < bands_.size(); ++k) place(k);
        joint();
        while (bands_.size() > count) {
            std::size_t least = 0;
            double leastCost = std::numeric_limits<double>::infinity();
            for (std::size_t k = 0; k < bands_.size(); ++k) {
                const std::span<const float> own = curve(bands_[k]);
                double v = 0;
                for (std::size_t i = 0; i < own.size(); ++i) {
                    const double d = residual_[i] - own[i];
                    v += d * d;
                }
                if (v < leastCost) {
                    leastCost = v;
                    least = k;
                }
            }
            set(least, Cand{});
            bands_.erase(bands_.begin() + std::ptrdiff_t(least));
            joint();
        }
        descend();
        // Two more starts compete: continuous filters fitted as measurement programs do and
        // brought onto the grids, and bands placed one at a time, all of them moved together
        // after each. The best goes on.
        for (int start = 0; start < 2; ++start) {
            const std::vector<Cand> bestBands = bands_;
            const std::vector<double> bestResidual = residual_;
            const double bestCost = cost();
            for (std::size_t k = 0; k < count; ++k) set(k, Cand{});
            if (start == 0) {
                continuousStart(count);
            } else {
                for (std::size_t k = 0; k < count; ++k) {
                    place(k);
                    joint();
                }
            }
            descend();
            if (!(cost() < bestCost)) {
                bands_ = bestBands;
                residual_ = bestResidual;
            }
        }
        // Each band in turn taken out, the others moved to take over what they can, and the
        // band placed afresh at the largest error left; kept where the whole comes out better.
        // This frees bands spent twice on one spot.
        for (std::size_t k = 0; k < bands_.size(); ++k) {
            if (bands_[k].flat()) continue;
            const std::vector<Cand> savedBands = bands_;
            const std::vector<double> savedResidual = residual_;
            const double before = cost();
            set(k, Cand{});
            joint();
            place(k);
            joint();
            descend();
            if (!(cost() < before * (1 - 1e-9))) {
                bands_ = savedBands;
                residual_ = savedResidual;
            }
        }
        return bands_;
    }

  private:
    double cost() const {
        double sum = 0;
        for (double r : residual_) sum += r * r;
        return sum;
    }

    // A band's smoothed curve at the fit's points, computed once per setting. The curves live
    // in blocks that never move, so a curve stays valid while others are added.
    std::span<const float> curve(const Cand& c) {
        const std::size_t n = residual_.size();
        if (c.flat()) return {zero_.data(), n};
        const int key =
            ((c.type * (scales::kFreqStepMax + 1) + c.freq) * (scales::kBandGainStepMax + 1) +
             c.gain) *
                (scales::kQStepMax + 1) +
            c.q;
        auto it = cache_.find(key);
        if (it != cache_.end()) return {it->second, n};
        constexpr std::size_t kBlockCurves = 256;
        if (blocks_.empty() || blockUsed_ == kBlockCurves) {
            blocks_.push_back(std::unique_ptr<float[]>(new float[kBlockCurves * n]));
            blockUsed_ = 0;
        }
        float* dst = blocks_.back().get() + blockUsed_++ * n;
        s_.apply(BandBiquad(c.band()), scratch_);
        std::copy(scratch_.begin(), scratch_.end(), dst);
        cache_.emplace(key, dst);
        return {dst, n};
    }

    double costWith(const std::vector<double>& without, const Cand& c) {
        const std::span<const float> v = curve(c);
        double sum = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double d = without[i] + v[i];
            sum += d * d;
        }
        return sum;
    }

    void set(std::size_t k, const Cand& c) {
        const std::span<const float> old = curve(bands_[k]);
        for (std::size_t i = 0; i < residual_.size(); ++i) residual_[i] -= old[i];
        const std::span<const float> now = curve(c);
        for (std::size_t i = 0; i < residual_.size(); ++i) residual_[i] += now[i];
        bands_[k] = c;
    }

    bool valid(const Cand& c) const {
        return c.type >= 0 && c.type <= 2 && c.freq >= 0 && c.freq <= scales::kFreqStepMax &&
               c.gain >= gainLo_ && c.gain <= gainHi_ && c.q >= 0 &&
               c.q <= peq::qPosMaxOfType(c.type);
    }

    // A band's curve in dB is nearly proportional to its gain, so one curve of a type,
    // frequency and Q (the reference) tells the gain that fits best. A move keeps the band's
    // gain as its reference, whose cost is then exact; a new band is tried at +/-6 dB.
    struct Modelled {
        Cand exact;  // at the reference gain, flat when that is outside the limits
        double exactCost;
        Cand model;  // at the least-squares gain, flat when none helps
        double modelCost;
    };

    Modelled modelled(const std::vector<double>& without, double ww, const Cand& c) {
        Modelled m{Cand{}, ww, Cand{}, ww};
        const int refs[2] = {c.flat() ? kFlatGain + 60 : c.gain, c.flat() ? kFlatGain - 60 : 0};
        for (int ref : refs) {
            if (ref == 0) continue;
            const int sign = ref > kFlatGain ? 1 : -1;
            if ((sign > 0 ? gainHi_ : gainLo_) == kFlatGain) continue;
            Cand r = c;
            r.gain = ref;
            const std::span<const float> u = curve(r);
            double wu = 0, uu = 0;
            for (std::size_t i = 0; i < u.size(); ++i) {
                wu += without[i] * u[i];
                uu += u[i] * u[i];
            }
            const double atRef = ww + 2 * wu + uu;
            if (valid(r) && atRef < m.exactCost) {
                m.exactCost = atRef;
                m.exact = r;
            }
            // The reference scaled by a = -wu / uu fits best; it must not turn it over.
            if (!(uu > 0) || -wu <= 0) continue;
            const double room = double(sign > 0 ? gainHi_ - kFlatGain : kFlatGain - gainLo_);
            const double a = std::min(-wu / uu, room / std::abs(ref - kFlatGain));
            const double v = ww + 2 * a * wu + a * a * uu;
            if (v < m.modelCost) {
                m.modelCost = v;
                m.model = c;
                m.model.gain = std::clamp(kFlatGain + int(std::lround(a * (ref - kFlatGain))),
                                          gainLo_, gainHi_);
            }
        }
        return m;
    }

    // Of the moves `cands`, those at their reference gain are taken at their exact cost, and
    // the few the model ranks best at their fitted gains are checked with their own curves;
    // the best of all when it beats `limit`.
    bool bestChecked(const std::vector<double>& without, const std::vector<Cand>& cands,
                     double& limit, Cand& out) {
        double ww = 0;
        for (double w : without) ww += w * w;
        std::vector<std::pair<double, Cand>> ranked;
        bool found = false;
        auto take = [&](double v, const Cand& c) {
            if (!c.flat() && v < limit * (1 - 1e-12)) {
                limit = v;
                out = c;
                found = true;
            }
        };
        for (const Cand& c : cands) {
            const Modelled m = modelled(without, ww, c);
            take(m.exactCost, m.exact);
            if (!m.model.flat()) ranked.push_back({m.modelCost, m.model});
        }
        const std::size_t kChecked = 3;
        const auto end = ranked.begin() + std::ptrdiff_t(std::min(kChecked, ranked.size()));
        std::partial_sort(ranked.begin(), end, ranked.end(),
                          [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto it = ranked.begin(); it != end; ++it)
            take(costWith(without, it->second), it->second);
        return found;
    }

    // Moves of type, frequency and Q, each with its best gain.
    std::vector<Cand> shapes(const Cand& c) const {
        std::vector<Cand> out;
        auto add = [&](Cand n) {
            n.q = std::min(n.q, peq::qPosMaxOfType(n.type));
            if (valid(n)) out.push_back(n);
        };
        for (int d : {1, 2, 5, 12})
            for (int sign : {-1, 1}) add({c.type, c.freq + sign * d, c.gain, c.q});
        for (int d : {1, 3, 8})
            for (int sign : {-1, 1}) add({c.type, c.freq, c.gain, c.q + sign * d});
        for (int df : {-1, 1})
            for (int dq : {-1, 1}) add({c.type, c.freq + df, c.gain, c.q + dq});
        for (int t = 0; t <= 2; ++t)
            if (t != c.type) add({t, c.freq, c.gain, c.q});
        return out;
    }

    // Steps for band k until none helps; true when it moved.
    bool climb(std::size_t k) {
        if (bands_[k].flat()) return false;
        std::vector<double> without = residual_;
        const std::span<const float> own = curve(bands_[k]);
        for (std::size_t i = 0; i < without.size(); ++i) without[i] -= own[i];
        Cand cur = bands_[k];
        double best = costWith(without, cur);
        const double start = best;
        for (int step = 0; step < 200; ++step) {
            std::vector<Cand> moves = shapes(cur);
            moves.push_back(cur);
            Cand next = cur;
            bestChecked(without, moves, best, next);
            for (int d : {-3, -1, 1, 3}) {
                Cand n = cur;
                n.gain += d;
                if (!valid(n)) continue;
                const double v = costWith(without, n);
                if (v < best * (1 - 1e-12)) {
                    best = v;
                    next = n;
                }
            }
            if (next.type == cur.type && next.freq == cur.freq && next.gain == cur.gain &&
                next.q == cur.q)
                break;
            cur = next;
        }
        if (!(best < start)) return false;
        set(k, cur);
        return true;
    }

    // A band as a continuous filter: type, log2 of its frequency, gain in dB, log2 of its Q.
    struct Continuous {
        int type;
        double x[3];
    };

    std::vector<double> continuousCurve(const Continuous& c) {
        FilterSection f;
        f.Code = PeqSectionCode(c.type);
        f.Freq = std::exp2(c.x[0]);
        f.Gain = c.x[1];
        f.Q = std::exp2(c.x[2]);
        Biquad b;
        DesignSection(f, b);
        std::vector<double> out;
        s_.apply(b, out);
        return out;
    }

    Continuous bounded(Continuous c) const {
        c.x[0] = std::clamp(c.x[0], std::log2(scales::stepToHz(0)),
                            std::log2(scales::stepToHz(scales::kFreqStepMax)));
        c.x[1] = std::clamp(c.x[1], scales::bandGainDb(gainLo_), scales::bandGainDb(gainHi_));
        c.x[2] = std::clamp(c.x[2], std::log2(scales::qFromStep(0)),
                            std::log2(scales::qFromStep(peq::qPosMaxOfType(c.type))));
        return c;
    }

    // Levenberg-Marquardt over the non-flat bands with a numerical Jacobian, then the nearest
    // grid setting of each band.
    void refineContinuous() {
        std::vector<std::size_t> idx;
        std::vector<Continuous> xs;
        for (std::size_t k = 0; k < bands_.size(); ++k) {
            const Cand& c = bands_[k];
            if (c.flat()) continue;
            idx.push_back(k);
            xs.push_back({c.type,
                          {std::log2(scales::stepToHz(c.freq)), scales::bandGainDb(c.gain),
                           std::log2(scales::qFromStep(c.q))}});
        }
        const std::size_t n = residual_.size();
        if (xs.empty()) return;
        // The residual without the moved bands.
        std::vector<double> rest = residual_;
        for (std::size_t k : idx) {
            const std::span<const float> own = curve(bands_[k]);
            for (std::size_t i = 0; i < n; ++i) rest[i] -= own[i];
        }
        leastSquares(rest, xs);
        for (std::size_t b = 0; b < xs.size(); ++b) set(idx[b], nearest(xs[b]));
    }

    // Levenberg-Marquardt: the continuous bands `xs` moved together to the least squares of
    // `rest` plus their curves.
    void leastSquares(const std::vector<double>& rest, std::vector<Continuous>& xs) {
        const std::size_t p = 3 * xs.size(), n = rest.size();
        if (p == 0) return;
        std::vector<std::vector<double>> curves(xs.size());
        auto total = [&](std::vector<double>& r) {
            r = rest;
            for (const auto& c : curves)
                for (std::size_t i = 0; i < n; ++i) r[i] += c[i];
            double sum = 0;
            for (double v : r) sum += v * v;
            return sum;
        };
        for (std::size_t b = 0; b < xs.size(); ++b) curves[b] = continuousCurve(xs[b]);
        std::vector<double> r;
        double current = total(r);
        const double h[3] = {0.005, 0.02, 0.01};
        double lambda = 1e-3;
        std::vector<double> J(n * p);
        for (int iter = 0; iter < 25; ++iter) {
            for (std::size_t b = 0; b < xs.size(); ++b)
                for (int d = 0; d < 3; ++d) {
                    Continuous moved = xs[b];
                    moved.x[d] += h[d];
                    const std::vector<double> c = continuousCurve(moved);
                    for (std::size_t i = 0; i < n; ++i)
                        J[i * p + 3 * b + std::size_t(d)] = (c[i] - curves[b][i]) / h[d];
                }
            std::vector<double> A(p * p, 0.0), g(p, 0.0);
            for (std::size_t i = 0; i < n; ++i) {
                const double* row = &J[i * p];
                for (std::size_t a = 0; a < p; ++a) {
                    g[a] += row[a] * r[i];
                    for (std::size_t c = a; c < p; ++c) A[a * p + c] += row[a] * row[c];
                }
            }
            for (std::size_t a = 0; a < p; ++a)
                for (std::size_t c = 0; c < a; ++c) A[a * p + c] = A[c * p + a];
            // A value held at its limit (a gain at the largest boost, say) while the error
            // pushes it further stays out of the step, so that the others still move.
            for (std::size_t b = 0; b < xs.size(); ++b) {
                const Continuous lo = bounded({xs[b].type, {-1e9, -1e9, -1e9}});
                const Continuous hi = bounded({xs[b].type, {1e9, 1e9, 1e9}});
                for (std::size_t d = 0; d < 3; ++d) {
                    const std::size_t a = 3 * b + d;
                    const bool atLo = xs[b].x[d] <= lo.x[d] + 1e-12 && g[a] > 0;
                    const bool atHi = xs[b].x[d] >= hi.x[d] - 1e-12 && g[a] < 0;
                    if (!atLo && !atHi) continue;
                    for (std::size_t c = 0; c < p; ++c) A[a * p + c] = A[c * p + a] = 0;
                    A[a * p + a] = 1;
                    g[a] = 0;
                }
            }
            bool improved = false;
            for (int tries = 0; tries < 8 && !improved; ++tries) {
                std::vector<double> M = A, step(p);
                for (std::size_t a = 0; a < p; ++a) M[a * p + a] += lambda * (A[a * p + a] + 1e-9);
                if (!solve(M, g, step, p)) {
                    lambda *= 10;
                    continue;
                }
                std::vector<Continuous> trial = xs;
                for (std::size_t b = 0; b < xs.size(); ++b) {
                    for (int d = 0; d < 3; ++d) trial[b].x[d] -= step[3 * b + std::size_t(d)];
                    trial[b] = bounded(trial[b]);
                }
                std::vector<std::vector<double>> trialCurves(xs.size());
                for (std::size_t b = 0; b < xs.size(); ++b)
                    trialCurves[b] = continuousCurve(trial[b]);
                std::swap(curves, trialCurves);
                std::vector<double> tr;
                const double v = total(tr);
                if (v < current) {
                    xs = trial;
                    r = tr;
                    improved = current - v > 1e-9 * current;
                    current = v;
                    lambda = std::max(lambda / 3, 1e-7);
                    if (!improved) break;
                } else {
                    std::swap(curves, trialCurves);
                    lambda *= 4;
                }
            }
            if (!improved) break;
        }
    }

    // A start as a measurement program's fit goes: continuous bands placed one at a time at the
    // largest error (a peak or shelf of the Q that suits it best there), each band moved alone
    // after each placement, and only the result brought onto the grids.
    void continuousStart(std::size_t count) {
        std::vector<Continuous> xs;
        const std::vector<double> base = residual_;
        std::vector<double> r = residual_;
        const auto& grid = ResponseGrid::instance();
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t j = 0;
            for (std::size_t i = 1; i < r.size(); ++i)
                if (std::fabs(r[i]) > std::fabs(r[j])) j = i;
            const double hz = grid.freqHz(s_.points()[j]);
            Continuous best{0, {0, 0, 0}};
            double bestCost = 0;
            for (double v : r) bestCost += v * v;
            for (int type = 0; type <= 2; ++type)
                for (double q : {0.5, 0.71, 1.0, 1.4, 2.0, 3.0, 5.0, 8.0}) {
                    const Continuous c = bounded({type, {std::log2(hz), -r[j], std::log2(q)}});
                    const std::vector<double> curveOf = continuousCurve(c);
                    double v = 0;
                    for (std::size_t i = 0; i < r.size(); ++i)
                        v += (r[i] + curveOf[i]) * (r[i] + curveOf[i]);
                    if (v < bestCost) {
                        bestCost = v;
                        best = c;
                    }
                }
            if (best.x[1] == 0) break;
            xs.push_back(best);
            recomputed(base, xs, r);
            for (std::size_t b = 0; b < xs.size(); ++b) patternSearch(xs[b], r);
        }
        for (int pass = 0; pass < 3; ++pass)
            for (std::size_t b = 0; b < xs.size(); ++b) patternSearch(xs[b], r);
        for (std::size_t k = 0; k < bands_.size(); ++k) set(k, Cand{});
        for (std::size_t b = 0; b < xs.size() && b < bands_.size(); ++b) set(b, nearest(xs[b]));
    }

    void recomputed(const std::vector<double>& base, const std::vector<Continuous>& xs,
                    std::vector<double>& r) {
        r = base;
        for (const Continuous& c : xs) {
            const std::vector<double> curveOf = continuousCurve(c);
            for (std::size_t i = 0; i < r.size(); ++i) r[i] += curveOf[i];
        }
    }

    // One continuous band moved alone, each of its values in turn, with steps halved whenever
    // none helps; `r` is the whole residual and follows.
    void patternSearch(Continuous& c, std::vector<double>& r) {
        std::vector<double> without = r;
        const std::vector<double> own = continuousCurve(c);
        for (std::size_t i = 0; i < r.size(); ++i) without[i] -= own[i];
        auto costOf = [&](const Continuous& x) {
            const std::vector<double> v = continuousCurve(x);
            double sum = 0;
            for (std::size_t i = 0; i < v.size(); ++i)
                sum += (without[i] + v[i]) * (without[i] + v[i]);
            return sum;
        };
        double best = costOf(c);
        double step[3] = {1.0 / 6, 1.0, 0.5};  // octaves, dB, octaves of Q
        while (step[0] > 1.0 / 400) {
            bool moved = false;
            for (int d = 0; d < 3; ++d)
                for (int sign : {-1, 1}) {
                    Continuous n = c;
                    n.x[d] += sign * step[d];
                    n = bounded(n);
                    const double v = costOf(n);
                    if (v < best) {
                        best = v;
                        c = n;
                        moved = true;
                    }
                }
            if (!moved)
                for (double& st : step) st /= 2;
        }
        const std::vector<double> now = continuousCurve(c);
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = without[i] + now[i];
    }

    Cand nearest(const Continuous& c) const {
        Cand out;
        out.type = c.type;
        out.freq = std::clamp(scales::hzToStep(std::exp2(c.x[0])), 0, scales::kFreqStepMax);
        out.gain = std::clamp(kFlatGain + int(std::lround(c.x[1] * 10)), gainLo_, gainHi_);
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int q = 0; q <= peq::qPosMaxOfType(c.type); ++q) {
            const double d = std::fabs(std::log2(scales::qFromStep(q)) - c.x[2]);
            if (d < bestDistance) {
                bestDistance = d;
                out.q = q;
            }
        }
        return out;
    }

    // Gaussian elimination with partial pivoting of the p x p system M x = b.
    static bool solve(std::vector<double> M, std::vector<double> b, std::vector<double>& x,
                      std::size_t p) {
        for (std::size_t c = 0; c < p; ++c) {
            std::size_t piv = c;
            for (std::size_t r = c + 1; r < p; ++r)
                if (std::fabs(M[r * p + c]) > std::fabs(M[piv * p + c])) piv = r;
            if (!(std::fabs(M[piv * p + c]) > 1e-300)) return false;
            if (piv != c) {
                for (std::size_t k = 0; k < p; ++k) std::swap(M[c * p + k], M[piv * p + k]);
                std::swap(b[c], b[piv]);
            }
            for (std::size_t r = c + 1; r < p; ++r) {
                const double f = M[r * p + c] / M[c * p + c];
                for (std::size_t k = c; k < p; ++k) M[r * p + k] -= f * M[c * p + k];
                b[r] -= f * b[c];
            }
        }
        for (std::size_t c = p; c-- > 0;) {
            double v = b[c];
            for (std::size_t k = c + 1; k < p; ++k) v -= M[c * p + k] * x[k];
            x[c] = v / M[c * p + c];
        }
        return true;
    }

    // The bands as continuous filters moved all together to the least squares, then brought
    // back onto the grids: this finds joint moves of overlapping bands that single steps do
    // not. Kept only where it comes out better.
    void joint() {
        const std::vector<Cand> savedBands = bands_;
        const std::vector<double> savedResidual = residual_;
        const double before = cost();
        refineContinuous();
        if (!(cost() < before)) {
            bands_ = savedBands;
            residual_ = savedResidual;
        }
    }

    void descend() {
        for (int pass = 0; pass < 12; ++pass) {
            bool moved = false;
            for (std::size_t k = 0; k < bands_.size(); ++k) moved = climb(k) || moved;
            if (!moved) break;
        }
    }

    // A flat band k onto one of the largest remaining errors: at each of the largest few
    // extremes of the error, a peak of the Q that suits it best or a shelf; the best of them
    // then takes its own steps.
    void place(std::size_t k) {
        const std::size_t tried = 4;
        std::vector<std::size_t> extremes;
        for (std::size_t i = 0; i < residual_.size(); ++i) {
            const double a = std::fabs(residual_[i]);
            if ((i == 0 || a >= std::fabs(residual_[i - 1])) &&
                (i + 1 == residual_.size() || a > std::fabs(residual_[i + 1])))
                extremes.push_back(i);
        }
        std::partial_sort(extremes.begin(),
                          extremes.begin() + std::ptrdiff_t(std::min(tried, extremes.size())),
                          extremes.end(), [this](std::size_t a, std::size_t b) {
                              return std::fabs(residual_[a]) > std::fabs(residual_[b]);
                          });
        extremes.resize(std::min(tried, extremes.size()));
        const auto& grid = ResponseGrid::instance();
        std::vector<Cand> cands;
        for (std::size_t j : extremes) {
            const int freq =
                std::clamp(scales::hzToStep(grid.freqHz(s_.points()[j])), 0, scales::kFreqStepMax);
            for (int q : {4, 10, 16, 22, 28, 35, 44, 52, 60})
                cands.push_back({0, freq, kFlatGain, q});
            // The largest error of a step lies at its far end: shelves are tried with their
            // corner up to two octaves inwards too.
            for (int d : {0, 15, 30, 60}) {
                for (int q : {4, peq::kShelfQPosStart, 22}) {
                    cands.push_back({1, std::min(freq + d, scales::kFreqStepMax), kFlatGain, q});
                    cands.push_back({2, std::max(freq - d, 0), kFlatGain, q});
                }
            }
        }
        double limit = cost();
        Cand best;
        if (!bestChecked(residual_, cands, limit, best)) return;
        set(k, best);
        climb(k);
    }

    Smoother& s_;
    std::vector<double> residual_;  // smoothed (measurement + fixed part + bands) - target
    int gainLo_, gainHi_;
    std::vector<Cand> bands_;
    std::vector<float> zero_;
    std::unordered_map<int, const float*> cache_;
    std::vector<std::unique_ptr<float[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::vector<double> scratch_;
};

}  // namespace

std::vector<Cand> SearchBands(Smoother& smoother, std::vector<double> base, int gainLo, int gainHi,
                              int count) {
    return Fitter(smoother, std::move(base), gainLo, gainHi, count).run();
}

}  // namespace orv::eqfit
