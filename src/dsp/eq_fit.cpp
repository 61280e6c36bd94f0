#include "dsp/eq_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "dsp/band_section.h"
#include "dsp/channel_response.h"
#include "dsp/cookbook.h"
#include "dsp/eq_fit_search.h"
#include "dsp/eq_import.h"
#include "model/scales.h"
#include "model/unit_control.h"

namespace orv {

// The search's steps, curves and smoothing.
using namespace eqfit;

namespace {

// The error of a smoothed curve against the target at `points`, less `offsetDb` (its level
// offset, where the level is free).
FitError errorOf(const std::vector<double>& smoothed, const Curve& target,
                 const std::vector<int>& points, double offsetDb = 0) {
    FitError e;
    double sq = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double d = smoothed[k] - target[std::size_t(points[k])] - offsetDb;
        sq += d * d;
        e.maxDb = std::max(e.maxDb, std::fabs(d));
    }
    e.rmsDb = points.empty() ? 0 : std::sqrt(sq / double(points.size()));
    return e;
}

double meanError(const std::vector<double>& smoothed, const Curve& target,
                 const std::vector<int>& points) {
    double sum = 0;
    for (std::size_t k = 0; k < points.size(); ++k)
        sum += smoothed[k] - target[std::size_t(points[k])];
    return points.empty() ? 0 : sum / double(points.size());
}

std::vector<double> smoothedPrediction(Smoother& s, const PresetRecord& rec, int output,
                                       const GridCurve& m) {
    const GridCurve p = PredictedCurve(rec, output, m);
    std::vector<double> out;
    s.apply(p.db, out);
    return out;
}

// The fitted bands in order of frequency onto the free bands; free bands left over are made
// flat as EQ Reset makes them.
void assign(EqFit& r, std::vector<Cand> cands, std::uint8_t freeMask, int output) {
    std::erase_if(cands, [](const Cand& c) { return c.flat(); });
    std::stable_sort(cands.begin(), cands.end(),
                     [](const Cand& a, const Cand& b) { return a.freq < b.freq; });
    std::size_t next = 0;
    for (int b = 0; b < kBandCount; ++b) {
        if (!((freeMask >> b) & 1)) continue;
        r.fittedMask |= std::uint8_t(1u << b);
        if (next < cands.size()) {
            r.bands[std::size_t(b)] = cands[next++].band();
            r.usedMask |= std::uint8_t(1u << b);
        } else {
            r.bands[std::size_t(b)] = FactoryDefaults().output(output).band(b);
        }
        ParamEdit e = ParamEdit::bandOf(kInputCount + output, b, r.bands[std::size_t(b)], false);
        e.queued = true;  // band edits share a command code: none may replace another
        r.edits.push_back(e);
    }
}

}  // namespace

GridCurve PredictedCurve(const PresetRecord& rec, int output, const GridCurve& measurement) {
    GridCurve p = measurement;
    if (output < 0 || output >= kOutputCount) return p;
    const ChannelResponse::Points eq = channelLevelDb(rec, output);
    const double gainDb = scales::channelGainDb(
        scales::clampStep(rec.output(output).gain(), 0, scales::kChannelGainStepMax));
    for (int i = std::max(p.lo, 0); i <= std::min(p.hi, ResponseGrid::kPoints - 1); ++i)
        p.db[std::size_t(i)] += eq[std::size_t(i)] + gainDb;
    return p;
}

namespace {

// The measurement and the target on the grid, and the range they are compared over.
struct Setup {
    GridCurve m;
    int lo = 0, hi = -1;
    Curve t{};
};

bool prepare(EqFit& r, Setup& su, const PresetRecord& rec, const Measurement& measurement,
             const EqFitTarget& target, const EqFitOptions& o) {
    if (o.output < 0 || o.output >= kOutputCount) {
        r.error = "no such output";
        return false;
    }
    if (!(o.loHz > 0 && o.hiHz > o.loHz && o.hiHz < ResponseGrid::kTopHz)) {
        r.error = "the range must rise, within 1 Hz to 48 kHz";
        return false;
    }
    if (!(o.maxBoostDb >= 0 && o.maxBoostDb <= 12 && o.maxCutDb >= 0 && o.maxCutDb <= 12)) {
        r.error = "the boost and cut limits lie within 0 to 12 dB";
        return false;
    }
    if (o.bands < 0 || o.bands > kBandCount || !(o.smoothOctaves >= 0 && o.smoothOctaves <= 2)) {
        r.error = "0 to 7 bands, and smoothing of at most 2 octaves";
        return false;
    }
    su.m = MeasurementOnGrid(measurement);
    const GridCurve& m = su.m;
    const int askedLo = int(std::ceil(ResponseGrid::indexOfHz(o.loHz)));
    const int askedHi = int(std::floor(ResponseGrid::indexOfHz(o.hiHz)));
    const int lo = su.lo = std::max(m.lo, askedLo);
    const int hi = su.hi = std::min(m.hi, askedHi);
    r.askedLoHz = o.loHz;
    r.askedHiHz = o.hiHz;
    r.rangeNarrowed = lo > askedLo || hi < askedHi;
    const auto& grid = ResponseGrid::instance();
    if (hi - lo < kPointsPerOctave / 3) {
        r.error = measurement.freqHz.empty()
                      ? "an empty measurement"
                      : scales::format(
                            "the measurement (%g to %g Hz) covers less than a third of "
                            "an octave of the range %g to %g Hz",
                            measurement.freqHz.front(), measurement.freqHz.back(), o.loHz, o.hiHz);
        return false;
    }
    r.loHz = grid.freqHz(lo);
    r.hiHz = grid.freqHz(hi);

    // The measurement's mean level in the range, raised by the output's gain: where a flat
    // target lies, and where a target curve's own mean is moved to.
    double level = 0;
    if (target.levelDb) {
        level = *target.levelDb;
    } else {
        const double gainDb = scales::channelGainDb(
            scales::clampStep(rec.output(o.output).gain(), 0, scales::kChannelGainStepMax));
        for (int i = lo; i <= hi; ++i) level += m.db[std::size_t(i)];
        level = level / double(hi - lo + 1) + gainDb;
    }
    Curve& t = su.t;
    if (target.curve) {
        const GridCurve tg = MeasurementOnGrid(*target.curve);
        if (tg.hi < tg.lo) {
            r.error = "the target curve lies outside the grid";
            return false;
        }
        double own = 0;
        for (int i = lo; i <= hi; ++i) {
            t[std::size_t(i)] = tg.db[std::size_t(std::clamp(i, tg.lo, tg.hi))];
            own += t[std::size_t(i)];
        }
        // A target is a shape: taken at its own levels, one normalised near 0 dB against a
        // measurement at 80 dB would have every band cut as far as it goes and the output
        // silenced. Only when absolute levels are asked for does it stay where it lies.
        if (!target.absolute) {
            const double shift = level - own / double(hi - lo + 1);
            for (int i = lo; i <= hi; ++i) t[std::size_t(i)] += shift;
        }
    } else {
        for (int i = lo; i <= hi; ++i) t[std::size_t(i)] = level;
    }
    const double centreHz = std::sqrt(r.loHz * r.hiHz);
    double mean = 0;
    for (int i = lo; i <= hi; ++i) {
        t[std::size_t(i)] += target.tiltDbPerOctave * std::log2(grid.freqHz(i) / centreHz);
        mean += t[std::size_t(i)];
    }
    r.targetLevelDb = mean / double(hi - lo + 1);
    return true;
}

// The error of `rec` after its best level offset, and that offset (negative: the curve lies
// above the target).
FitError errorOf(const Setup& su, const PresetRecord& rec, const EqFitOptions& o,
                 double* offsetDb = nullptr) {
    Smoother full(su.m.lo, su.m.hi, su.lo, su.hi, o.smoothOctaves, 1, 1);
    const std::vector<double> p = smoothedPrediction(full, rec, o.output, su.m);
    const double mean = meanError(p, su.t, full.points());
    if (offsetDb) *offsetDb = -mean;
    return errorOf(p, su.t, full.points(), mean);
}

}  // namespace

namespace {

// Where the speaker plays, as grid indices: over the measured span (within 20 Hz to 20 kHz), from
// the lowest to the highest point where the measurement (smoothed to at least 1/6 octave) lies
// within 10 dB of its median level in the range, and not below the output's high-pass.
struct UsableRange {
    int lo = 0, hi = -1;
    bool byHighPass = false;
};

UsableRange usableRangeOf(const Setup& su, const PresetRecord& rec, const EqFitOptions& o) {
    const GridCurve& m = su.m;
    const int from = std::max(m.lo, int(std::ceil(ResponseGrid::indexOfHz(20.0))));
    const int to = std::min(m.hi, int(std::floor(ResponseGrid::indexOfHz(20000.0))));
    Smoother smoother(m.lo, m.hi, from, to, std::max(o.smoothOctaves, 1.0 / 6), 1, 1);
    std::vector<double> level;
    smoother.apply(m.db, level);
    std::vector<double> inRange;
    for (std::size_t k = 0; k < level.size(); ++k) {
        const int i = smoother.points()[k];
        if (i >= su.lo && i <= su.hi) inRange.push_back(level[k]);
    }
    UsableRange u;
    if (inRange.empty()) return u;
    const auto middle = inRange.begin() + std::ptrdiff_t(inRange.size() / 2);
    std::nth_element(inRange.begin(), middle, inRange.end());
    const double floorDb = *middle - 10;
    std::size_t a = 0, b = level.size() - 1;
    while (a < b && level[a] < floorDb) ++a;
    while (b > a && level[b] < floorDb) --b;
    u.lo = smoother.points()[a];
    u.hi = smoother.points()[b];
    const CrossoverSettings x = rec.output(o.output).crossover();
    if (x.lowCutSlope != 0) {
        const int hp = int(std::ceil(ResponseGrid::indexOfHz(FreqStepHz(x.lowCutFreq))));
        if (hp > u.lo) {
            u.lo = hp;
            u.byHighPass = true;
        }
    }
    return u;
}

// Outside the usable range the bands may add no more than this: what the skirts of a boost
// within it leave there (a peak's response never quite returns to 0 dB).
constexpr double kUnusableTailDb = 0.5;

// The limits of the combined EQ at every `stride`-th grid point from 20 Hz to 20 kHz, for the
// output's gain `gainDb` now. Bands that stay count as they are; where they alone already pass a
// limit, the fitted bands may not make it worse.
SearchPlan limitPlanOf(const EqFitOptions& o, const Curve& fixed, const UsableRange& u,
                       double gainDb, int stride) {
    SearchPlan plan;
    plan.freeLevel = true;
    plan.applyLevel = o.applyLevel;
    plan.gainRoomLoDb = o.applyLevel ? scales::channelGainDb(0) - gainDb : 0;
    plan.gainRoomHiDb =
        o.applyLevel ? scales::channelGainDb(scales::kChannelGainStepMax) - gainDb : 0;
    plan.limitLo = int(std::ceil(ResponseGrid::indexOfHz(20.0)));
    plan.limitStride = stride;
    const int hi = int(std::floor(ResponseGrid::indexOfHz(20000.0)));
    for (int i = plan.limitLo; i <= hi; i += stride) {
        const double f = fixed[std::size_t(i)];
        plan.fixedDb.push_back(f);
        plan.capDb.push_back(std::max(o.maxBoostDb, f));
        plan.floorDb.push_back(std::min(-o.maxCutDb, f));
        plan.bandCapDb.push_back(i >= u.lo && i <= u.hi ? 1e9 : std::max(kUnusableTailDb, f));
    }
    return plan;
}

Curve bandsCurve(const std::array<PeqBand, kBandCount>& bands, std::uint8_t mask,
                 std::uint16_t bypassMask) {
    Curve sum{};
    for (int b = 0; b < kBandCount; ++b) {
        if (!((mask >> b) & 1) || ((bypassMask >> b) & 1)) continue;
        const Curve c = BandCurve(bands[std::size_t(b)]);
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += c[i];
    }
    return sum;
}

// How far the combined EQ `eq` (every grid point) with the output gain moved by `gainDb` passes
// a limit of `plan` (at stride 1): the largest excess, where, and whether it is too high.
struct PastLimit {
    double db = 0;
    int at = 0;
    bool high = true;
    bool lifted = false;  // too high outside the usable range with the bands' cut lifting it
};

// A limit counts as held within a ten-thousandth of a dB (as in the search): the limits are the
// user's, and sums of curves carry rounding of far less than that.
constexpr double kHeldDb = 1e-4;

// `liftDb`: how far the fitted bands' mean over the range lies below 0 dB (see SearchPlan).
PastLimit pastLimitOf(const SearchPlan& plan, const Curve& eq, double gainDb, double liftDb) {
    PastLimit p;
    for (std::size_t j = 0; j < plan.capDb.size(); ++j) {
        const int i = plan.limitLo + int(j);
        const double e = eq[std::size_t(i)];
        const double over[3] = {e + gainDb - plan.capDb[j], plan.floorDb[j] - e - gainDb,
                                e + liftDb - plan.bandCapDb[j]};
        for (int k = 0; k < 3; ++k)
            if (over[k] > p.db) p = {over[k], i, k != 1, k == 2 && liftDb > 0};
    }
    return p;
}

// The stretches of the range where the fitted curve stays more than 1 dB from the target (after
// its level offset) because the combined EQ is at the limit it would have to pass there.
std::vector<FitShortfall> shortfallsOf(const Setup& su, const PresetRecord& fitted,
                                       const EqFitOptions& o, const SearchPlan& every,
                                       const Curve& eq, double gainDb) {
    constexpr double kShortDb = 1.0, kAtLimitDb = 0.25;
    Smoother full(su.m.lo, su.m.hi, su.lo, su.hi, o.smoothOctaves, 1, 1);
    const std::vector<double> p = smoothedPrediction(full, fitted, o.output, su.m);
    const double mean = meanError(p, su.t, full.points());
    const auto& grid = ResponseGrid::instance();
    std::vector<FitShortfall> out;
    int last = -2;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const int i = full.points()[k];
        const int j = i - every.limitLo;
        if (j < 0 || j >= int(every.capDb.size())) continue;
        const double e = p[k] - su.t[std::size_t(i)] - mean;
        const double combined = eq[std::size_t(i)] + gainDb;
        std::optional<FitShortfall::Reason> why;
        if (e < -kShortDb && every.bandCapDb[std::size_t(j)] < 1e8)
            why = FitShortfall::NotUsable;
        else if (e < -kShortDb && combined >= every.capDb[std::size_t(j)] - kAtLimitDb)
            why = FitShortfall::BoostLimit;
        else if (e > kShortDb && combined <= every.floorDb[std::size_t(j)] + kAtLimitDb)
            why = FitShortfall::CutLimit;
        if (!why) continue;
        if (out.empty() || last != i - 1 || out.back().reason != *why)
            out.push_back({grid.freqHz(i), grid.freqHz(i), e, *why});
        FitShortfall& f = out.back();
        f.hiHz = grid.freqHz(i);
        if (std::fabs(e) > std::fabs(f.errorDb)) f.errorDb = e;
        last = i;
    }
    return out;
}

}  // namespace

EqFit FitEq(const PresetRecord& rec, const Measurement& measurement, const EqFitTarget& target,
            const EqFitOptions& o) {
    EqFit r;
    Setup su;
    if (!prepare(r, su, rec, measurement, target, o)) return r;
    const GridCurve& m = su.m;

    // What stays: measurement, locked bands, crossover and gain; the free bands drawn flat.
    const std::uint8_t freeMask = std::uint8_t(~o.lockedMask & ((1u << kBandCount) - 1));
    PresetRecord fixedRec = rec;
    fixedRec.setBandBypassMask(o.output, std::uint16_t(rec.bandBypassMask(o.output) | freeMask));
    // The fixed part smoothed at the grid's full resolution, the bands the search tries on
    // every fourth grid point (a band's curve is smooth enough for that), and the bands found
    // refined at full resolution.
    Smoother baseSmoother(m.lo, m.hi, su.lo, su.hi, o.smoothOctaves, 1, kFitStride);
    Smoother fitSmoother(m.lo, m.hi, su.lo, su.hi, o.smoothOctaves, kFitStride, kFitStride);
    std::vector<double> base = smoothedPrediction(baseSmoother, fixedRec, o.output, m);
    for (std::size_t k = 0; k < base.size(); ++k)
        base[k] -= su.t[std::size_t(baseSmoother.points()[k])];

    for (int b = 0; b < kBandCount; ++b) r.bands[std::size_t(b)] = rec.output(o.output).band(b);
    const std::uint16_t bypass = rec.bandBypassMask(o.output);
    const Curve fixed = bandsCurve(r.bands, std::uint8_t(~freeMask), bypass);
    const UsableRange usable = usableRangeOf(su, rec, o);
    const auto& grid = ResponseGrid::instance();
    r.usableLoHz = usable.lo <= usable.hi ? grid.freqHz(usable.lo) : 0;
    r.usableHiHz = usable.lo <= usable.hi ? grid.freqHz(usable.hi) : 0;
    r.usableNarrowed = usable.lo > su.lo || usable.hi < su.hi;
    r.usableByHighPass = usable.byHighPass;
    r.maxBoostDb = o.maxBoostDb;
    r.maxCutDb = o.maxCutDb;
    const int gainStep =
        scales::clampStep(rec.output(o.output).gain(), 0, scales::kChannelGainStepMax);
    const double gainDb = scales::channelGainDb(gainStep);

    SearchPlan plan = limitPlanOf(o, fixed, usable, gainDb, kLimitStride);
    plan.gainLo = std::max(0, kFlatGain - int(std::lround(o.maxCutDb * 10)));
    plan.gainHi =
        std::min(scales::kBandGainStepMax, kFlatGain + int(std::lround(o.maxBoostDb * 10)));
    plan.count = std::min(o.bands, std::popcount(unsigned(freeMask)));
    const std::vector<Cand> cands = SearchBands(fitSmoother, std::move(base), plan, &baseSmoother);
    assign(r, cands, freeMask, o.output);

    // The search held the limits at every eighth point; every point holds them now, a fitted
    // band's gain stepped towards flat where one does not, and the gain the level asks for
    // taken on the output's own steps.
    const SearchPlan every = limitPlanOf(o, fixed, usable, gainDb, 1);
    double fixedOffsetDb = 0;
    errorOf(su, fixedRec, o, &fixedOffsetDb);
    LUnitControl after;
    for (int guard = 0; guard < 200; ++guard) {
        after.live = rec;
        for (const ParamEdit& e : r.edits) after.apply(e);
        errorOf(su, after.live, o, &r.levelOffsetDb);
        // The fitted bands' mean over the range is what they moved the level offset by.
        const double liftDb = std::max(0.0, r.levelOffsetDb - fixedOffsetDb);
        const Curve eq = bandsCurve(r.bands, 0x7f, bypass);
        int step = gainStep;
        if (o.applyLevel) {
            const double wanted = AppliedLevelDb(every, r.levelOffsetDb,
                                                 {eq.data() + every.limitLo, every.capDb.size()})
                                      .value_or(0.0);
            step = std::clamp(scales::channelGainToStep(gainDb + wanted), 0,
                              scales::kChannelGainStepMax);
            // The gain's steps are coarser below -20 dB: one step back towards where it was
            // when the nearest passes a limit.
            if (pastLimitOf(every, eq, scales::channelGainDb(step) - gainDb, liftDb).db > kHeldDb)
                step += step > gainStep ? -1 : step < gainStep ? 1 : 0;
        }
        r.gainChangeDb = scales::channelGainDb(step) - gainDb;
        const PastLimit past = pastLimitOf(every, eq, r.gainChangeDb, liftDb);
        if (past.db <= kHeldDb) {
            if (step != gainStep) {
                ParamEdit e = ParamEdit::gain(kInputCount + o.output, std::uint16_t(step));
                e.queued = true;
                r.edits.push_back(e);
                after.apply(e);
                r.levelApplied = true;
            }
            r.eqMaxDb =
                *std::max_element(eq.begin() + every.limitLo,
                                  eq.begin() + every.limitLo + std::ptrdiff_t(every.capDb.size())) +
                r.gainChangeDb;
            r.eqMinDb =
                *std::min_element(eq.begin() + every.limitLo,
                                  eq.begin() + every.limitLo + std::ptrdiff_t(every.capDb.size())) +
                r.gainChangeDb;
            break;
        }
        // The fitted band that gives most of the excess there gives up a step; where the bands'
        // cut lifts the point, a band gives what it adds there over its own mean in the range.
        int worst = -1;
        double most = 0;
        for (int b = 0; b < kBandCount; ++b) {
            if (!((r.usedMask >> b) & 1)) continue;
            const Curve c = BandCurve(r.bands[std::size_t(b)]);
            double v = c[std::size_t(past.at)];
            if (past.lifted) {
                double mean = 0;
                for (int i = su.lo; i <= su.hi; ++i) mean += c[std::size_t(i)];
                v -= mean / double(su.hi - su.lo + 1);
            }
            if ((past.high ? v : -v) > most) {
                most = past.high ? v : -v;
                worst = b;
            }
        }
        if (worst < 0) break;
        PeqBand& band = r.bands[std::size_t(worst)];
        band.gain = std::uint16_t(band.gain + (band.gain > kFlatGain ? -1 : 1));
        if (band.gain == kFlatGain) {  // nothing left of it: unused, as EQ Reset leaves it
            band = FactoryDefaults().output(o.output).band(worst);
            r.usedMask = std::uint8_t(r.usedMask & ~(1u << worst));
        }
        for (ParamEdit& e : r.edits) {
            if (e.band != worst) continue;
            e = ParamEdit::bandOf(kInputCount + o.output, worst, band, false);
            e.queued = true;
        }
    }
    r.before = errorOf(su, rec, o);
    r.after = errorOf(su, after.live, o, &r.levelOffsetDb);
    r.shortfalls =
        shortfallsOf(su, after.live, o, every, bandsCurve(r.bands, 0x7f, bypass), r.gainChangeDb);
    r.ok = true;
    return r;
}

EqFit EqFitCheck(const PresetRecord& rec, const Measurement& measurement, const EqFitTarget& target,
                 const EqFitOptions& o) {
    EqFit r;
    Setup su;
    if (!prepare(r, su, rec, measurement, target, o)) return r;
    for (int b = 0; b < kBandCount; ++b) r.bands[std::size_t(b)] = rec.output(o.output).band(b);
    r.usedMask = r.fittedMask = (1u << kBandCount) - 1;
    r.before = r.after = errorOf(su, rec, o, &r.levelOffsetDb);
    r.ok = true;
    return r;
}

FitTargetCurve FitTarget(const PresetRecord& rec, const Measurement& measurement,
                         const EqFitTarget& target, const EqFitOptions& o) {
    FitTargetCurve out;
    EqFit r;
    Setup su;
    if (!prepare(r, su, rec, measurement, target, o)) {
        out.error = r.error;
        return out;
    }
    out.curve.db = su.t;
    out.curve.lo = su.lo;
    out.curve.hi = su.hi;
    out.loHz = r.loHz;
    out.hiHz = r.hiHz;
    out.meanDb = r.targetLevelDb;
    out.ok = true;
    return out;
}

EqFit FitFilterList(const FilterList& list, int output, bool clamp) {
    EqFit r;
    if (output < 0 || output >= kOutputCount) {
        r.error = "no such output";
        return r;
    }
    const int lo = int(std::ceil(ResponseGrid::indexOfHz(20.0)));
    const int hi = int(std::floor(ResponseGrid::indexOfHz(20000.0)));
    const auto& grid = ResponseGrid::instance();
    r.loHz = grid.freqHz(lo);
    r.hiHz = grid.freqHz(hi);
    Curve sum{};
    for (const ListFilter& f : list.filters) {
        if (!f.on) continue;
        Curve response;
        if (!ListFilterResponse(f, response, r.error)) return r;
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += response[i];
    }
    double preampError = 0;
    std::optional<ParamEdit> gainEdit;
    if (list.preampDb) {
        int step = scales::channelGainToStep(*list.preampDb);
        if (step < 0 || step > scales::kChannelGainStepMax) {
            if (!clamp) {
                r.error = scales::format(
                    "line %d: Preamp %+.1f dB is outside the unit's gain of -60 to +12 dB",
                    list.preampLine, *list.preampDb);
                return r;
            }
            step = std::clamp(step, 0, scales::kChannelGainStepMax);
        }
        preampError = scales::channelGainDb(step) - *list.preampDb;
        gainEdit = ParamEdit::gain(kInputCount + output, std::uint16_t(step));
        gainEdit->queued = true;
    }

    Smoother fitSmoother(lo, hi, lo, hi, 0, kFitStride, kFitStride);
    std::vector<double> base;
    fitSmoother.apply(sum, base);
    for (double& v : base) v = -v;
    // The list's response exactly, level and all: the preamp is its own.
    const std::vector<Cand> cands = SearchBands(fitSmoother, std::move(base), SearchPlan{});
    assign(r, cands, (1u << kBandCount) - 1, output);
    if (gainEdit) r.edits.push_back(*gainEdit);

    Smoother full(lo, hi, lo, hi, 0, 1, 1);
    Curve bands{};
    for (int b = 0; b < kBandCount; ++b)
        if ((r.usedMask >> b) & 1) {
            const Curve c = BandCurve(r.bands[std::size_t(b)]);
            for (std::size_t i = 0; i < bands.size(); ++i) bands[i] += c[i];
        }
    for (double& v : bands) v += preampError;
    const Curve zero{};
    std::vector<double> flat, fitted;
    full.apply(zero, flat);
    full.apply(bands, fitted);
    r.before = errorOf(flat, sum, full.points());
    r.after = errorOf(fitted, sum, full.points());
    r.ok = true;
    return r;
}

std::string EqFitReport(const EqFit& fit) {
    std::string out;
    for (int b = 0; b < kBandCount; ++b) {
        if (!((fit.fittedMask >> b) & 1)) {
            out += scales::format("band %d  %s (locked)\n", b + 1,
                                  BandSettingText(fit.bands[std::size_t(b)]).c_str());
        } else if ((fit.usedMask >> b) & 1) {
            out += scales::format("band %d  %s\n", b + 1,
                                  BandSettingText(fit.bands[std::size_t(b)]).c_str());
        } else {
            out += scales::format("band %d  flat\n", b + 1);
        }
    }
    out += scales::format(
        "Error, %s to %s: before RMS %.2f dB, max %.2f dB; after RMS %.2f dB, "
        "max %.2f dB\n",
        scales::freqText(fit.loHz).c_str(), scales::freqText(fit.hiHz).c_str(), fit.before.rmsDb,
        fit.before.maxDb, fit.after.rmsDb, fit.after.maxDb);
    if (fit.rangeNarrowed) out += EqFitRangeNote(fit) + "\n";
    for (const std::string& note : EqFitNotes(fit)) out += note + "\n";
    return out;
}

std::vector<std::string> EqFitNotes(const EqFit& fit) {
    std::vector<std::string> out;
    if (fit.levelApplied) {
        out.push_back(scales::format("Output gain %+.1f dB to meet the target's level%s",
                                     fit.gainChangeDb,
                                     std::fabs(fit.levelOffsetDb) >= 0.05
                                         ? scales::format(" (%+.1f dB more would be needed: the "
                                                          "limits allow no more)",
                                                          fit.levelOffsetDb)
                                               .c_str()
                                         : ""));
    } else if (std::fabs(fit.levelOffsetDb) >= 0.05) {
        out.push_back(scales::format(
            "Level offset %+.1f dB: the fitted curve meets the target with the output gain "
            "changed by that much",
            fit.levelOffsetDb));
    }
    if (fit.usableByHighPass || fit.usableNarrowed)
        out.push_back(scales::format("Boost only from %s to %s, where the speaker plays%s",
                                     scales::freqText(fit.usableLoHz).c_str(),
                                     scales::freqText(fit.usableHiHz).c_str(),
                                     fit.usableByHighPass ? " (above the output's high-pass)"
                                                          : " (within 10 dB of its median level)"));
    for (const FitShortfall& f : fit.shortfalls) {
        const std::string where = scales::freqText(f.loHz) + " to " + scales::freqText(f.hiHz);
        const char* side = f.errorDb < 0 ? "below" : "above";
        const std::string why =
            f.reason == FitShortfall::NotUsable ? std::string("no boost outside the usable range")
            : f.reason == FitShortfall::BoostLimit
                ? scales::format("at the boost limit of +%.1f dB", fit.maxBoostDb)
                : scales::format("at the cut limit of -%.1f dB", fit.maxCutDb);
        out.push_back(scales::format("%s: up to %.1f dB %s the target, %s", where.c_str(),
                                     std::fabs(f.errorDb), side, why.c_str()));
    }
    return out;
}

std::string EqFitRangeNote(const EqFit& fit) {
    if (!fit.rangeNarrowed) return {};
    return scales::format("The measurement covers only %s to %s of the range %s to %s asked for",
                          scales::freqText(fit.loHz).c_str(), scales::freqText(fit.hiHz).c_str(),
                          scales::freqText(fit.askedLoHz).c_str(),
                          scales::freqText(fit.askedHiHz).c_str());
}

}  // namespace orv
