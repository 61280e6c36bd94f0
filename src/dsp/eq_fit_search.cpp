#include "dsp/eq_fit_search.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <unordered_map>
#include <utility>

#include "dsp/band_section.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv::eqfit {

namespace {

class Fitter {
    // A band as a continuous filter: type, log2 of its frequency, gain in dB, log2 of its Q.
    struct Continuous {
        int type;
        double x[3];
    };

  public:
    static constexpr std::size_t kSpareBands = 2;
    // Chains of throws (see hops): so many, of so many throws each.
    static constexpr int kChains = 3, kHops = 14;
    // Least-squares steps after a throw, and after each band placed in a fresh chain's start.
    static constexpr int kHopIterations = 15, kPlacedIterations = 12;
    // An RMS error this small (far under what the 0.1 dB gain steps leave on most curves) is
    // not worth throwing bands for.
    static constexpr double kNothingLeftDb = 0.02;

    Fitter(Smoother& s, std::vector<double> base, const SearchPlan& plan)
        : s_(s),
          plan_(plan),
          n_(base.size()),
          m_(plan.capDb.size()),
          state_(std::move(base)),
          gainLo_(plan.gainLo),
          gainHi_(plan.gainHi),
          bands_(std::size_t(std::max(plan.count, 0))) {
        for (std::size_t i = 0; i < n_; ++i) baseSum_ += state_[i];
        state_.insert(state_.end(), plan.fixedDb.begin(), plan.fixedDb.end());
        zero_.assign(state_.size(), 0.0f);
    }

    std::vector<Cand> run() {
        const std::size_t count = bands_.size();
        if (count == 0 || n_ == 0) return bands_;
        // A few more bands than the output has are placed one by one at the largest remaining
        // errors, and then the one that matters least is taken out, one at a time, the others
        // moving to take over: the bands that stay are those the curve needs most, not those
        // placed first.
        bands_.resize(count + kSpareBands);
        for (std::size_t k = 0; k < bands_.size(); ++k) place(k);
        joint();
        while (bands_.size() > count) {
            std::size_t least = 0;
            double leastCost = kInf;
            for (std::size_t k = 0; k < bands_.size(); ++k) {
                const std::span<const float> own = curve(bands_[k]);
                const double v = score([&](std::size_t i) { return state_[i] - own[i]; });
                if (v < leastCost || k == 0) {
                    leastCost = v;
                    least = k;
                }
            }
            set(least, Cand{});
            bands_.erase(bands_.begin() + std::ptrdiff_t(least));
            repair();
            joint();
        }
        descend();
        // Two more starts compete: continuous filters fitted as measurement programs do and
        // brought onto the grids, and bands placed one at a time, all of them moved together
        // after each. The best goes on.
        for (int start = 0; start < 2; ++start) {
            const std::vector<Cand> bestBands = bands_;
            const std::vector<double> bestState = state_;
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
                state_ = bestState;
            }
        }
        // Each band in turn taken out, the others moved to take over what they can, and the
        // band placed afresh at the largest error left; kept where the whole comes out better.
        // This frees bands spent twice on one spot.
        for (std::size_t k = 0; k < bands_.size(); ++k) {
            if (bands_[k].flat()) continue;
            const std::vector<Cand> savedBands = bands_;
            const std::vector<double> savedState = state_;
            const double before = cost();
            set(k, Cand{});
            joint();
            place(k);
            joint();
            descend();
            if (!(cost() < before * (1 - 1e-9))) {
                bands_ = savedBands;
                state_ = savedState;
            }
        }
        hops(kChains, kHops);
        return bands_;
    }

    // The bands of a search on sparser samples, moved together and then step by step on these
    // finer ones while the error falls: the sparse samples smooth a band a little differently from
    // the measurement, and the last tenths of a dB lie in that difference.
    std::vector<Cand> polish(const std::vector<Cand>& bands) {
        bands_.resize(bands.size());
        for (std::size_t k = 0; k < bands.size(); ++k) set(k, bands[k]);
        joint();
        descend();
        return bands_;
    }

  private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    // A limit counts as held within this much: far below the gain grid's 0.1 dB.
    static constexpr double kHeldDb = 1e-4;
    // Where limits are soft (the continuous moves), a dB past a limit costs as much as this many
    // dB squared of error.
    static constexpr double kPastLimit = 1e3;

    // The cost of a state (its value at index i given by `at`): the squared error over the fit's
    // points, the level free or applied as the plan says, and infinite when the combined EQ passes
    // a limit.
    template <class At>
    double score(At at) const {
        double sum = 0, sq = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            const double v = at(i);
            sum += v;
            sq += v * v;
        }
        double lo = plan_.gainRoomLoDb, hi = plan_.gainRoomHiDb;
        const double lift = liftOf(sum);
        for (std::size_t j = 0; j < m_; ++j) {
            const double e = at(n_ + j);
            if (e + lift > plan_.bandCapDb[j] + kHeldDb) return kInf;
            if (plan_.applyLevel) {
                lo = std::max(lo, plan_.floorDb[j] - e);
                hi = std::min(hi, plan_.capDb[j] - e);
            } else if (e > plan_.capDb[j] + kHeldDb || e < plan_.floorDb[j] - kHeldDb) {
                return kInf;
            }
        }
        const double n = double(n_);
        if (!plan_.freeLevel) return sq;
        if (!plan_.applyLevel) return sq - sum * sum / n;
        if (lo > hi + kHeldDb) return kInf;
        const double g = std::clamp(-sum / n, lo, std::max(lo, hi));
        return sq + 2 * g * sum + n * g * g;
    }

    // The level is free, so bands that cut the whole range lift whatever they leave as much as a
    // boost there would: outside the usable range the bands count with that lift (how far their
    // mean over the fit's points lies below 0 dB), from the sum of a state's fit values.
    double liftOf(double sum) const {
        return n_ ? std::max(0.0, (baseSum_ - sum) / double(n_)) : 0.0;
    }

    // The soft cost as a sum of squares: one row a fit point (the error at the level the plan
    // lets free or applies) and one a limit point (steeply, how far the EQ passes a limit).
    void rows(const std::vector<double>& v, std::vector<double>& out) const {
        out.resize(n_ + m_);
        double mean = 0;
        for (std::size_t i = 0; i < n_; ++i) mean += v[i];
        mean /= double(std::max<std::size_t>(n_, 1));
        const double shift = !plan_.freeLevel ? 0
                             : !plan_.applyLevel
                                 ? -mean
                                 : std::clamp(-mean, plan_.gainRoomLoDb, plan_.gainRoomHiDb);
        for (std::size_t i = 0; i < n_; ++i) out[i] = v[i] + shift;
        const double g = plan_.applyLevel ? shift : 0;
        const double weight = std::sqrt(kPastLimit);
        const double lift = liftOf(mean * double(n_));
        for (std::size_t j = 0; j < m_; ++j) {
            const double e = v[n_ + j];
            out[n_ + j] = weight * (std::max(0.0, e + g - plan_.capDb[j]) +
                                    std::max(0.0, plan_.floorDb[j] - e - g) +
                                    std::max(0.0, e + lift - plan_.bandCapDb[j]));
        }
    }

    double softScore(const std::vector<double>& v) const {
        std::vector<double> r;
        rows(v, r);
        double sum = 0;
        for (double x : r) sum += x * x;
        return sum;
    }

    double cost() const {
        return score([&](std::size_t i) { return state_[i]; });
    }

    // The error at the fit's points as the level leaves it: where the bands should act.
    std::vector<double> error() const {
        std::vector<double> e;
        rows(state_, e);
        e.resize(n_);
        return e;
    }

    // A band's curve: smoothed at the fit's points, then raw at the limit points; computed once
    // per setting. The curves live in blocks that never move, so a curve stays valid while
    // others are added.
    std::span<const float> curve(const Cand& c) {
        const std::size_t n = state_.size();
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
        const Biquad b = BandBiquad(c.band());
        s_.apply(b, scratch_);
        scratch_.resize(n);
        limitCurve(b, scratch_.data() + n_);
        std::copy(scratch_.begin(), scratch_.end(), dst);
        cache_.emplace(key, dst);
        return {dst, n};
    }

    void limitCurve(const Biquad& b, double* out) const {
        if (m_ == 0) return;
        EvaluateMagnitudeAt(b, plan_.limitLo, plan_.limitLo + int(m_ - 1) * plan_.limitStride,
                            plan_.limitStride, out);
    }

    double costWith(const std::vector<double>& without, const Cand& c) {
        const std::span<const float> v = curve(c);
        return score([&](std::size_t i) { return without[i] + v[i]; });
    }

    void set(std::size_t k, const Cand& c) {
        const std::span<const float> old = curve(bands_[k]);
        for (std::size_t i = 0; i < state_.size(); ++i) state_[i] -= old[i];
        const std::span<const float> now = curve(c);
        for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += now[i];
        bands_[k] = c;
    }

    bool valid(const Cand& c) const {
        return c.type >= 0 && c.type <= 2 && c.freq >= 0 && c.freq <= scales::kFreqStepMax &&
               c.gain >= gainLo_ && c.gain <= gainHi_ && c.q >= 0 &&
               c.q <= peq::qPosMaxOfType(c.type);
    }

    // A band's curve in dB is nearly proportional to its gain, so one curve of a type,
    // frequency and Q (the reference) tells the gain that fits best, and how far the limits let
    // it go. A move keeps the band's gain as its reference, whose cost is then exact; a new band
    // is tried at +/-6 dB.
    struct Modelled {
        Cand exact;  // at the reference gain, flat when that is outside the limits
        double exactCost;
        Cand model;  // at the least-squares gain, flat when none helps
        double modelCost;
    };

    // Sums of the state without the band, for the model.
    struct Without {
        double sum = 0, sq = 0, exact = 0, model = 0;
    };

    Without without(const std::vector<double>& w) const {
        Without s;
        for (std::size_t i = 0; i < n_; ++i) {
            s.sum += w[i];
            s.sq += w[i] * w[i];
        }
        s.model = plan_.freeLevel ? s.sq - s.sum * s.sum / double(n_) : s.sq;
        s.exact = score([&](std::size_t i) { return w[i]; });
        return s;
    }

    // The products of a curve `u` with the state `w` and with itself over the fit's points, the
    // means taken out where the level is free (`wSum`: the sum of w there): u scaled by
    // -wu / uu on top of w fits best in least squares.
    template <class Values>
    std::pair<double, double> projection(const std::vector<double>& w, double wSum,
                                         const Values& u) const {
        double su = 0, wu = 0, uu = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            su += u[i];
            wu += w[i] * u[i];
            uu += u[i] * u[i];
        }
        if (plan_.freeLevel) {
            const double n = double(n_);
            wu -= wSum * su / n;
            uu -= su * su / n;
        }
        return {wu, uu};
    }

    Modelled modelled(const std::vector<double>& w, const Without& ws, const Cand& c) {
        Modelled m{Cand{}, ws.exact, Cand{}, ws.model};
        const int refs[2] = {c.flat() ? kFlatGain + 60 : c.gain, c.flat() ? kFlatGain - 60 : 0};
        for (int ref : refs) {
            if (ref == 0) continue;
            const int sign = ref > kFlatGain ? 1 : -1;
            if ((sign > 0 ? gainHi_ : gainLo_) == kFlatGain) continue;
            Cand r = c;
            r.gain = ref;
            const std::span<const float> u = curve(r);
            const auto [wu, uu] = projection(w, ws.sum, u);
            if (valid(r)) {
                const double atRef = costWith(w, r);
                if (atRef < m.exactCost) {
                    m.exactCost = atRef;
                    m.exact = r;
                }
            }
            // The reference scaled by a = -wu / uu fits best; it must not turn it over, nor
            // take the combined EQ past a limit.
            if (!(uu > 0) || -wu <= 0) continue;
            const double room = double(sign > 0 ? gainHi_ - kFlatGain : kFlatGain - gainLo_);
            double a = std::min(-wu / uu, room / std::abs(ref - kFlatGain));
            const double limitRoom = limitScale(w, u);
            if (limitRoom < a) a = 0.98 * limitRoom;
            if (!(a > 0)) continue;
            const double v = ws.model + 2 * a * wu + a * a * uu;
            if (v < m.modelCost) {
                m.modelCost = v;
                m.model = c;
                m.model.gain = std::clamp(kFlatGain + int(std::lround(a * (ref - kFlatGain))),
                                          gainLo_, gainHi_);
            }
        }
        return m;
    }

    // How far a curve `u` can be scaled on top of `w` before the combined EQ passes a limit
    // (the level's share left out).
    double limitScale(const std::vector<double>& w, std::span<const float> u) const {
        double a = kInf;
        for (std::size_t j = 0; j < m_; ++j) {
            const double uj = u[n_ + j], wj = w[n_ + j];
            if (uj > 1e-3)
                a = std::min(a, (std::min(plan_.capDb[j], plan_.bandCapDb[j]) - wj) / uj);
            else if (uj < -1e-3)
                a = std::min(a, (plan_.floorDb[j] - wj) / uj);
        }
        return a;
    }

    // Of the moves `cands`, those at their reference gain are taken at their exact cost, and
    // the few the model ranks best at their fitted gains are checked with their own curves;
    // the best of all when it beats `limit`.
    bool bestChecked(const std::vector<double>& w, const std::vector<Cand>& cands, double& limit,
                     Cand& out) {
        const Without ws = without(w);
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
            const Modelled m = modelled(w, ws, c);
            take(m.exactCost, m.exact);
            if (!m.model.flat()) ranked.push_back({m.modelCost, m.model});
        }
        const std::size_t kChecked = 3;
        const auto end = ranked.begin() + std::ptrdiff_t(std::min(kChecked, ranked.size()));
        std::partial_sort(ranked.begin(), end, ranked.end(),
                          [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto it = ranked.begin(); it != end; ++it) take(costWith(w, it->second), it->second);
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
        std::vector<double> without = state_;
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

    std::vector<double> continuousCurve(const Continuous& c) {
        const Biquad b =
            SectionBiquad(PeqSectionCode(c.type), std::exp2(c.x[0]), c.x[1], std::exp2(c.x[2]));
        std::vector<double> out;
        s_.apply(b, out);
        out.resize(state_.size());
        limitCurve(b, out.data() + n_);
        return out;
    }

    static Continuous continuousOf(const Cand& c) {
        return {c.type,
                {std::log2(scales::stepToHz(c.freq)), scales::bandGainDb(c.gain),
                 std::log2(scales::qFromStep(c.q))}};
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
            xs.push_back(continuousOf(c));
        }
        const std::size_t n = state_.size();
        if (xs.empty()) return;
        // The residual without the moved bands.
        std::vector<double> rest = state_;
        for (std::size_t k : idx) {
            const std::span<const float> own = curve(bands_[k]);
            for (std::size_t i = 0; i < n; ++i) rest[i] -= own[i];
        }
        leastSquares(rest, xs);
        for (std::size_t b = 0; b < xs.size(); ++b) set(idx[b], nearest(xs[b]));
    }

    // Levenberg-Marquardt: the continuous bands `xs` moved together to the least squares of
    // the soft cost of `rest` plus their curves.
    double leastSquares(const std::vector<double>& rest, std::vector<Continuous>& xs,
                        int iterations = 25) {
        const std::size_t p = 3 * xs.size(), N = rest.size(), R = n_ + m_;
        if (p == 0) return softScore(rest);
        std::vector<std::vector<double>> curves(xs.size());
        std::vector<double> sum;
        auto total = [&](std::vector<double>& r) {
            sum = rest;
            for (const auto& c : curves)
                for (std::size_t i = 0; i < N; ++i) sum[i] += c[i];
            rows(sum, r);
            double sq = 0;
            for (double v : r) sq += v * v;
            return sq;
        };
        for (std::size_t b = 0; b < xs.size(); ++b) curves[b] = continuousCurve(xs[b]);
        std::vector<double> r, moved, movedRows;
        double current = total(r);
        const double h[3] = {0.005, 0.02, 0.01};
        double lambda = 1e-3;
        std::vector<double> J(R * p);
        for (int iter = 0; iter < iterations; ++iter) {
            for (std::size_t b = 0; b < xs.size(); ++b)
                for (int d = 0; d < 3; ++d) {
                    Continuous x = xs[b];
                    x.x[d] += h[d];
                    const std::vector<double> c = continuousCurve(x);
                    moved = sum;
                    for (std::size_t i = 0; i < N; ++i) moved[i] += c[i] - curves[b][i];
                    rows(moved, movedRows);
                    for (std::size_t i = 0; i < R; ++i)
                        J[i * p + 3 * b + std::size_t(d)] = (movedRows[i] - r[i]) / h[d];
                }
            std::vector<double> A(p * p, 0.0), g(p, 0.0);
            for (std::size_t i = 0; i < R; ++i) {
                const double* row = &J[i * p];
                if (r[i] == 0 && i >= n_) continue;  // a limit held: its row is zero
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
                    if (atLo || atHi) HoldInStep(A, g, a, p);
                }
            }
            bool improved = false;
            for (int tries = 0; tries < 8 && !improved; ++tries) {
                std::vector<double> M = A, step(p);
                for (std::size_t a = 0; a < p; ++a) M[a * p + a] += lambda * (A[a * p + a] + 1e-9);
                if (!SolveLinear(M, g, step, p)) {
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
        return current;
    }

    // The soft cost of `total` with band c added (`with` holds the sum).
    double softScoreWith(const std::vector<double>& total, const Continuous& c,
                         std::vector<double>& with) {
        const std::vector<double> v = continuousCurve(c);
        with = total;
        for (std::size_t i = 0; i < with.size(); ++i) with[i] += v[i];
        return softScore(with);
    }

    // A start as a measurement program's fit goes: continuous bands placed one at a time at the
    // largest error (a peak or shelf of the Q that suits it best there), each band moved alone
    // after each placement, and only the result brought onto the grids.
    void continuousStart(std::size_t count) {
        std::vector<Continuous> xs;
        const std::vector<double> base = state_;
        std::vector<double> r = state_, e;
        const auto& grid = ResponseGrid::instance();
        for (std::size_t k = 0; k < count; ++k) {
            rows(r, e);
            std::size_t j = 0;
            for (std::size_t i = 1; i < n_; ++i)
                if (std::fabs(e[i]) > std::fabs(e[j])) j = i;
            const double hz = grid.freqHz(s_.points()[j]);
            Continuous best{0, {0, 0, 0}};
            double bestCost = softScore(r);
            std::vector<double> with;
            for (int type = 0; type <= 2; ++type)
                for (double q : {0.5, 0.71, 1.0, 1.4, 2.0, 3.0, 5.0, 8.0}) {
                    const Continuous c = bounded({type, {std::log2(hz), -e[j], std::log2(q)}});
                    const double v = softScoreWith(r, c, with);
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
        repair();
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
        std::vector<double> with;
        auto costOf = [&](const Continuous& x) { return softScoreWith(without, x, with); };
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

    // The bands as continuous filters moved all together to the least squares, then brought
    // back onto the grids: this finds joint moves of overlapping bands that single steps do
    // not. Kept only where it comes out better.
    void joint() {
        const std::vector<Cand> savedBands = bands_;
        const std::vector<double> savedState = state_;
        const double before = cost();
        refineContinuous();
        repair();
        if (!(cost() < before)) {
            bands_ = savedBands;
            state_ = savedState;
        }
    }

    // Bands brought back within the limits, where rounding onto the grids or a continuous move
    // took the combined EQ past one: a gain step towards flat at a time, the one that leaves the
    // least cost past the limits.
    void repair() {
        for (int guard = 0; guard < 400 && m_ > 0 && cost() == kInf; ++guard) {
            std::size_t pick = bands_.size();
            double pickCost = kInf;
            for (std::size_t k = 0; k < bands_.size(); ++k) {
                if (bands_[k].flat()) continue;
                Cand c = bands_[k];
                c.gain += c.gain > kFlatGain ? -1 : 1;
                const std::span<const float> was = curve(bands_[k]), now = curve(c);
                std::vector<double> with = state_;
                for (std::size_t i = 0; i < with.size(); ++i) with[i] += now[i] - was[i];
                const double v = softScore(with);
                if (v < pickCost) {
                    pickCost = v;
                    pick = k;
                }
            }
            if (pick == bands_.size()) return;
            Cand c = bands_[pick];
            c.gain += c.gain > kFlatGain ? -1 : 1;
            set(pick, c);
        }
    }

    void descend() {
        for (int pass = 0; pass < 12; ++pass) {
            bool moved = false;
            for (std::size_t k = 0; k < bands_.size(); ++k) moved = climb(k) || moved;
            if (!moved) break;
        }
    }

    // The points where the error `e` is largest in size locally, the `most` largest first.
    static std::vector<std::size_t> extremesOf(const std::vector<double>& e, std::size_t most) {
        std::vector<std::size_t> extremes;
        for (std::size_t i = 0; i < e.size(); ++i) {
            const double a = std::fabs(e[i]);
            if ((i == 0 || a >= std::fabs(e[i - 1])) &&
                (i + 1 == e.size() || a > std::fabs(e[i + 1])))
                extremes.push_back(i);
        }
        const std::size_t kept = std::min(most, extremes.size());
        std::partial_sort(
            extremes.begin(), extremes.begin() + std::ptrdiff_t(kept), extremes.end(),
            [&e](std::size_t a, std::size_t b) { return std::fabs(e[a]) > std::fabs(e[b]); });
        extremes.resize(kept);
        return extremes;
    }

    // A flat band k onto one of the largest remaining errors: at each of the largest few
    // extremes of the error, a peak of the Q that suits it best or a shelf; the best of them
    // then takes its own steps.
    void place(std::size_t k) {
        const std::size_t batch = 4;
        const std::vector<std::size_t> extremes = extremesOf(error(), 16);
        // The largest errors first; where the limits leave no band any room there (a roll-off
        // that may not be boosted, a cut already at its limit), the next ones.
        const auto& grid = ResponseGrid::instance();
        for (std::size_t from = 0; from < extremes.size(); from += batch) {
            std::vector<Cand> cands;
            for (std::size_t x = from; x < std::min(from + batch, extremes.size()); ++x)
                shapesAt(scales::hzToStep(grid.freqHz(s_.points()[extremes[x]])), cands);
            double limit = cost();
            Cand best;
            if (!bestChecked(state_, cands, limit, best)) continue;
            set(k, best);
            climb(k);
            return;
        }
    }

    // Peaks of several Q about a frequency step, and shelves: the largest error of a step lies at
    // its far end, so they are tried with their corner up to two octaves inwards too.
    static void shapesAt(int freq, std::vector<Cand>& cands) {
        freq = std::clamp(freq, 0, scales::kFreqStepMax);
        for (int q : {4, 10, 16, 22, 28, 35, 44, 52, 60}) cands.push_back({0, freq, kFlatGain, q});
        for (int d : {0, 15, 30, 60}) {
            for (int q : {4, peq::kShelfQPosStart, 22}) {
                cands.push_back({1, std::min(freq + d, scales::kFreqStepMax), kFlatGain, q});
                cands.push_back({2, std::max(freq - d, 0), kFlatGain, q});
            }
        }
    }

    // Bands thrown elsewhere, one or two at a time: placed afresh at one of the larger errors the
    // others leave or anywhere in the range (or a pair at an end of the usable range), and all of
    // them moved together as continuous filters; kept where the whole comes out better, and each
    // better whole brought onto the grids and stepped there. The best bands for a room often lie
    // where no placement at the largest error leads, and where the limits bind bands together (a
    // cut anywhere lifts what lies outside the usable range) only moves of several at once get
    // there. The first chain of throws starts from the bands found, the others from continuous
    // bands placed afresh at larger errors picked by the throws, since one chain stays in the
    // basin it starts in. The throws come from a fixed seed: the same input gives the same bands.
    void hops(int chains, int rounds) {
        if (bands_.empty() || rounds <= 0) return;
        std::minstd_rand rng(0x5eed);
        std::vector<double> rest = state_;
        for (const Cand& c : bands_) {
            const std::span<const float> own = curve(c);
            for (std::size_t i = 0; i < rest.size(); ++i) rest[i] -= own[i];
        }
        for (int chain = 0; chain < chains; ++chain) {
            std::vector<Continuous> xs;
            if (chain == 0) {
                for (const Cand& c : bands_) xs.push_back(continuousOf(c));
            } else {
                xs = greedyContinuous(rest, rng);
            }
            double best = leastSquares(rest, xs, kHopIterations);
            ontoGrids(xs);
            for (int round = 0; round < rounds && !nothingLeft(); ++round) {
                std::vector<Continuous> trial = xs;
                const unsigned kind = rng() % 4;
                if (kind == 3 && trial.size() >= 2) {
                    const std::size_t a = rng() % trial.size();
                    const std::size_t b = (a + 1 + rng() % (trial.size() - 1)) % trial.size();
                    if (!atUsableEdge(trial[a], trial[b], rng)) continue;
                } else {
                    for (std::size_t j = 0, moved = 1 + rng() % 2; j < moved; ++j) {
                        const std::size_t k = rng() % trial.size();
                        trial[k] = kind % 2 ? atLargeError(rest, trial, k, rng) : anywhere(rng);
                    }
                }
                const double v = leastSquares(rest, trial, kHopIterations);
                if (v < best) {
                    best = v;
                    xs = trial;
                    ontoGrids(xs);
                }
            }
        }
    }

    bool nothingLeft() const { return cost() <= double(n_) * kNothingLeftDb * kNothingLeftDb; }

    // Continuous bands placed one at a time, each at one of the larger errors the others leave
    // on `rest` and of the type and Q that suit it there, all moved together after each.
    std::vector<Continuous> greedyContinuous(const std::vector<double>& rest,
                                             std::minstd_rand& rng) {
        std::vector<Continuous> xs;
        for (std::size_t k = 0; k < bands_.size(); ++k) {
            xs.push_back({0, {10, 0, 0}});
            xs.back() = atLargeError(rest, xs, k, rng);
            leastSquares(rest, xs, kPlacedIterations);
        }
        return xs;
    }

    // Continuous bands onto the grids, brought within the limits and stepped there; kept where
    // they beat the bands as they are.
    void ontoGrids(const std::vector<Continuous>& xs) {
        const std::vector<Cand> savedBands = bands_;
        const std::vector<double> savedState = state_;
        const double before = cost();
        for (std::size_t k = 0; k < xs.size() && k < bands_.size(); ++k) set(k, nearest(xs[k]));
        repair();
        descend();
        if (!(cost() < before)) {
            bands_ = savedBands;
            state_ = savedState;
        }
    }

    // Band k of `xs` taken out and placed at one of the larger errors the others leave on `rest`.
    Continuous atLargeError(const std::vector<double>& rest, const std::vector<Continuous>& xs,
                            std::size_t k, std::minstd_rand& rng) {
        std::vector<double> total = rest, e;
        for (std::size_t b = 0; b < xs.size(); ++b) {
            if (b == k) continue;
            const std::vector<double> c = continuousCurve(xs[b]);
            for (std::size_t i = 0; i < total.size(); ++i) total[i] += c[i];
        }
        rows(total, e);
        e.resize(n_);
        const std::vector<std::size_t> ext = extremesOf(e, 8);
        if (ext.empty()) return xs[k];
        const double hz = ResponseGrid::instance().freqHz(s_.points()[ext[rng() % ext.size()]]);
        return bestContinuousAt(total, hz);
    }

    // The peak or shelf that suits the error of `total` best about `hz`: each type and a list of
    // Q, shelves with their corner up to two octaves either side, each at the gain that fits best.
    Continuous bestContinuousAt(const std::vector<double>& total, double hz) {
        Continuous best{0, {std::log2(hz), 0, 0}};
        double bestCost = softScore(total);
        double sumW = 0;
        for (std::size_t i = 0; i < n_; ++i) sumW += total[i];
        std::vector<double> with;
        for (int type = 0; type <= 2; ++type)
            for (double shift : {0.0, -1.0, 1.0, -2.0, 2.0}) {
                if (type == 0 && shift != 0) continue;
                for (double q : {0.5, 0.71, 1.0, 1.4, 2.0, 3.0, 5.0, 8.0}) {
                    if (type != 0 && q > 2) continue;
                    Continuous c = bounded({type, {std::log2(hz) + shift, 6, std::log2(q)}});
                    const auto [wu, uu] = projection(total, sumW, continuousCurve(c));
                    if (!(uu > 0)) continue;
                    c.x[1] = -wu / uu * 6;
                    c = bounded(c);
                    const double cst = softScoreWith(total, c, with);
                    if (cst < bestCost) {
                        bestCost = cst;
                        best = c;
                    }
                }
            }
        return best;
    }

    // Two bands at an end of the usable range that lies within the fit's: a shelf lifting the
    // usable side, with a narrow notch at the edge keeping its skirt out of the rest. With the
    // level free, that lift is a cut outside, and it makes room for cuts elsewhere that would
    // otherwise lift what lies outside; no band alone finds it.
    bool atUsableEdge(Continuous& shelf, Continuous& notch, std::minstd_rand& rng) const {
        std::size_t first = m_, last = m_;
        for (std::size_t j = 0; j < m_; ++j)
            if (plan_.bandCapDb[j] > 1e8) {
                if (first == m_) first = j;
                last = j;
            }
        const auto& grid = ResponseGrid::instance();
        const bool low = rng() % 2;
        const std::size_t j = low ? first : last;
        if (j == m_ || (low ? j == 0 : j + 1 == m_)) return false;
        const double edge = std::log2(grid.freqHz(plan_.limitLo + int(j) * plan_.limitStride));
        if (edge < std::log2(grid.freqHz(s_.points().front())) ||
            edge > std::log2(grid.freqHz(s_.points().back())))
            return false;
        const double side = low ? 1 : -1;
        auto unit = [&rng] { return double(rng() % 10001) / 10000; };
        shelf = bounded(
            {low ? 2 : 1, {edge + side * (0.05 + 0.3 * unit()), 2 + 4 * unit(), 1.6 * unit()}});
        notch =
            bounded({0, {edge - side * 0.05 * unit(), -3 - 3 * unit(), std::log2(8 + 8 * unit())}});
        return true;
    }

    // A band of any type, frequency within the range, gain and Q.
    Continuous anywhere(std::minstd_rand& rng) const {
        const auto& grid = ResponseGrid::instance();
        const double lo = std::log2(grid.freqHz(s_.points().front()));
        const double hi = std::log2(grid.freqHz(s_.points().back()));
        auto unit = [&rng] { return double(rng() % 10001) / 10000; };
        const int type = rng() % 10 < 7 ? 0 : 1 + int(rng() % 2);
        return bounded({type, {lo + unit() * (hi - lo), (unit() - 0.5) * 8, -1 + unit() * 3.5}});
    }

    Smoother& s_;
    const SearchPlan& plan_;
    std::size_t n_, m_;  // fit points, limit points
    // At the fit's points the smoothed (measurement + fixed part + bands) - target, then at the
    // limit points the combined EQ of the bands.
    std::vector<double> state_;
    double baseSum_ = 0;  // the sum of the fit values without the bands
    int gainLo_, gainHi_;
    std::vector<Cand> bands_;
    std::vector<float> zero_;
    std::unordered_map<int, const float*> cache_;
    std::vector<std::unique_ptr<float[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::vector<double> scratch_;
};

}  // namespace

std::vector<Cand> SearchBands(Smoother& smoother, std::vector<double> base, const SearchPlan& plan,
                              Smoother* fine) {
    std::vector<Cand> bands = Fitter(smoother, base, plan).run();
    if (!fine) return bands;
    return Fitter(*fine, std::move(base), plan).polish(bands);
}

bool SolveLinear(std::vector<double> M, std::vector<double> b, std::vector<double>& x,
                 std::size_t p) {
    x.resize(p);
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

void HoldInStep(std::vector<double>& A, std::vector<double>& g, std::size_t a, std::size_t p) {
    for (std::size_t c = 0; c < p; ++c) A[a * p + c] = A[c * p + a] = 0;
    A[a * p + a] = 1;
    g[a] = 0;
}

std::optional<double> AppliedLevelDb(const SearchPlan& plan, double offsetDb,
                                     std::span<const double> eqDb) {
    double lo = plan.gainRoomLoDb, hi = plan.gainRoomHiDb;
    for (std::size_t j = 0; j < eqDb.size() && j < plan.capDb.size(); ++j) {
        lo = std::max(lo, plan.floorDb[j] - eqDb[j]);
        hi = std::min(hi, plan.capDb[j] - eqDb[j]);
    }
    if (lo > hi) return std::nullopt;
    return std::clamp(offsetDb, lo, hi);
}

}  // namespace orv::eqfit
