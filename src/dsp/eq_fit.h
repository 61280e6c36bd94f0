#pragma once
// Fits an output's EQ bands to a measurement: the seven bands are set, on the unit's own grids
// (1/30-octave frequency steps, 0.1 dB gain steps, the Q table; peaks and shelves), so that the
// predicted curve - measurement + EQ + crossover + output gain, exactly as the EQ page draws the
// output - comes closest to a target over a frequency range, both after smoothing. Bands that
// are locked stay and count as part of the output; the crossover and the gain stay.
//
// The target's level is free: the error is taken after the best level offset, which is reported
// and, when asked, taken by the output gain. The limits hold for the combined EQ of the seven
// bands (and that gain change) everywhere from 20 Hz to 20 kHz, as well as for each band; and
// nothing is boosted outside the usable range (beyond the half dB skirts of boosts within it;
// with the level free, bands that cut the range on average lift what lies outside by as much),
// where the speaker plays (the measurement within 10 dB of its median level in the range, above the
// output's high-pass): EQ cannot make a speaker play lower, it only spends amplifier power and
// excursion. Where the limits keep the curve from the target, the fit says where and by how much.
//
// The search works on the grids: bands are placed at the largest remaining errors (a few more
// than there are, then the least useful taken out), moved together as continuous filters to the
// least squares and brought back onto the grids, then moved step by step (frequency step, gain
// step, Q entry, type) while the error falls. Two further starts (placed one at a time, and a
// continuous fit rounded onto the grids) compete with it, and each band in turn is taken out and
// placed afresh where that helps. Then one or two bands at a time are thrown elsewhere (at one
// of the larger errors, or anywhere) and all moved together again, each better whole brought
// onto the grids. The throws come from a fixed seed: the same input gives the same bands.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dsp/measurement.h"
#include "model/filter_list.h"
#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

struct EqFitOptions {
    int output = 0;  // 0..5
    double loHz = 40, hiHz = 16000;
    // Limits of each band's gain and of the combined EQ, 20 Hz to 20 kHz.
    double maxBoostDb = 6, maxCutDb = 12;
    int bands = 7;                   // at most this many bands are used
    std::uint8_t lockedMask = 0;     // bit b: band b stays as it is
    double smoothOctaves = 1.0 / 6;  // 0: no smoothing
    // The output gain takes the level offset (as far as the limits let it; it counts in them).
    bool applyLevel = false;
};

struct EqFitTarget {
    // Without a curve: flat at `levelDb`, or when that is not given at the measurement's mean
    // level in the range raised by the output's gain (so the fit does not undo the gain). A
    // curve (held at its end values beyond its span) is a shape: it is moved so that its mean
    // in the range lies at that same level, unless `absolute` keeps it at its own levels.
    std::optional<Measurement> curve;
    std::optional<double> levelDb;
    bool absolute = false;
    double tiltDbPerOctave = 0;  // about the middle of the range on a log scale
};

struct FitError {
    double rmsDb = 0, maxDb = 0;
};

// Where the limits keep the fitted curve from the target: a stretch of the range, the largest
// error left there (negative: below the target) and what holds it.
struct FitShortfall {
    enum Reason { BoostLimit, CutLimit, NotUsable };
    double loHz = 0, hiHz = 0, errorDb = 0;
    Reason reason = BoostLimit;
};

struct EqFit {
    bool ok = false;
    std::string error;
    std::array<PeqBand, kBandCount> bands{};  // the output's bands afterwards
    std::uint8_t fittedMask = 0;              // bands the fit set (used or made flat)
    std::uint8_t usedMask = 0;                // bands that carry a fitted filter
    // Queued edits of the fitted bands (each not bypassed), for the unit and the model.
    std::vector<ParamEdit> edits;
    double loHz = 0, hiHz = 0;  // the range used: the asked one within the measured span
    double askedLoHz = 0, askedHiHz = 0;
    bool rangeNarrowed = false;  // the measurement does not cover the asked range
    double targetLevelDb = 0;    // the flat target's level, or the target curve's mean in range
    // Smoothed predicted curve against the target in the range, each after its best level offset.
    FitError before, after;
    // The output gain change that puts the fitted curve's level on the target; with applyLevel,
    // the change made (an edit among `edits`) and what is left of the offset.
    double levelOffsetDb = 0, gainChangeDb = 0;
    bool levelApplied = false;
    // Where boost is allowed: the usable range (narrowed: less than the fit's range), its low
    // end set by the output's high-pass.
    double usableLoHz = 0, usableHiHz = 0;
    bool usableNarrowed = false, usableByHighPass = false;
    double maxBoostDb = 0, maxCutDb = 0;
    double eqMaxDb = 0, eqMinDb = 0;  // the combined EQ afterwards, 20 Hz to 20 kHz
    std::vector<FitShortfall> shortfalls;
};

EqFit FitEq(const PresetRecord& rec, const Measurement& measurement, const EqFitTarget& target,
            const EqFitOptions& options);

// The error of `rec` as it stands, with the same range, target and smoothing as FitEq: `before`
// and `after` both hold it, and no band is changed (all count as used, for the report).
EqFit EqFitCheck(const PresetRecord& rec, const Measurement& measurement, const EqFitTarget& target,
                 const EqFitOptions& options);

// The target FitEq compares with, on the grid points of the range it uses (curve.lo..curve.hi),
// unsmoothed: for drawing it beside the predicted curve. `ok` false (and `error` as FitEq gives
// it) when FitEq would refuse the same input.
struct FitTargetCurve {
    bool ok = false;
    std::string error;
    GridCurve curve;
    double loHz = 0, hiHz = 0;  // the range used
    double meanDb = 0;          // its mean level in the range
};
FitTargetCurve FitTarget(const PresetRecord& rec, const Measurement& measurement,
                         const EqFitTarget& target, const EqFitOptions& options);

// Measurement + the output's drawn response (bands, crossover) + output gain, on the grid points
// the measurement covers.
GridCurve PredictedCurve(const PresetRecord& rec, int output, const GridCurve& measurement);

// The fitted bands and the error before and after, one band a line; then the range note when
// the range was narrowed, and the notes on level and limits.
std::string EqFitReport(const EqFit& fit);
// One line each: the level offset (or the gain change made), the usable range where it is
// narrower than the range, and each stretch the limits keep from the target.
std::vector<std::string> EqFitNotes(const EqFit& fit);
// "The measurement covers only 100Hz to 8.00KHz of the range 40.0Hz to 16.0KHz asked for", or
// empty when it covers the whole range.
std::string EqFitRangeNote(const EqFit& fit);

// A filter list of any length onto output `output` (0..5) by fitting its summed response with
// the unit's seven bands over 20 Hz to 20 kHz (no smoothing, the unit's whole gain range); the
// preamp onto the output gain as the import does (`clamp` as there). `before`/`after` hold the
// list against a flat EQ and against the fitted bands.
EqFit FitFilterList(const FilterList& list, int output, bool clamp);

}  // namespace orv
