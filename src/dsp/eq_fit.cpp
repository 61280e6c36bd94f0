#include "dsp/eq_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

FitError errorOf(const std::vector<double>& smoothed, const Curve& target,
                 const std::vector<int>& points) {
    FitError e;
    double sq = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double d = smoothed[k] - target[std::size_t(points[k])];
        sq += d * d;
        e.maxDb = std::max(e.maxDb, std::fabs(d));
    }
    e.rmsDb = points.empty() ? 0 : std::sqrt(sq / double(points.size()));
    return e;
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

FitError errorOf(const Setup& su, const PresetRecord& rec, const EqFitOptions& o) {
    Smoother full(su.m.lo, su.m.hi, su.lo, su.hi, o.smoothOctaves, 1, 1);
    return errorOf(smoothedPrediction(full, rec, o.output, su.m), su.t, full.points());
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
    // every fourth grid point: a band's curve is smooth enough for that.
    Smoother baseSmoother(m.lo, m.hi, su.lo, su.hi, o.smoothOctaves, 1, kFitStride);
    Smoother fitSmoother(m.lo, m.hi, su.lo, su.hi, o.smoothOctaves, kFitStride, kFitStride);
    std::vector<double> base = smoothedPrediction(baseSmoother, fixedRec, o.output, m);
    for (std::size_t k = 0; k < base.size(); ++k)
        base[k] -= su.t[std::size_t(baseSmoother.points()[k])];

    const int gainLo = std::max(0, kFlatGain - int(std::lround(o.maxCutDb * 10)));
    const int gainHi =
        std::min(scales::kBandGainStepMax, kFlatGain + int(std::lround(o.maxBoostDb * 10)));
    const int count = std::min(o.bands, std::popcount(unsigned(freeMask)));
    const std::vector<Cand> cands =
        SearchBands(fitSmoother, std::move(base), gainLo, gainHi, count);

    for (int b = 0; b < kBandCount; ++b) r.bands[std::size_t(b)] = rec.output(o.output).band(b);
    assign(r, cands, freeMask, o.output);

    LUnitControl after;
    after.live = rec;
    for (const ParamEdit& e : r.edits) after.apply(e);
    r.before = errorOf(su, rec, o);
    r.after = errorOf(su, after.live, o);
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
    r.before = r.after = errorOf(su, rec, o);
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
    const std::vector<Cand> cands =
        SearchBands(fitSmoother, std::move(base), 0, scales::kBandGainStepMax, kBandCount);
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
