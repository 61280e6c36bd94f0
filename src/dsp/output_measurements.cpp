/*
 * Stores each output's measurement, target file and fit settings, and builds the fit's inputs and
 * the drawn curves from them. A setter ignores an invalid output, otherwise changes the stored
 * state and then notifies. The range, tilt and file-target setters edit a copy of the settings and
 * pass it through setSettings, which keeps the file target off while no file is stored. Readers
 * answer an invalid output with shared empty values, and fit and curves need a measurement before
 * they compute anything.
 */
#include "dsp/output_measurements.h"

#include <algorithm>
#include <utility>

namespace orv {

namespace {

// What a reader of an output outside 0..5 is given.
const FitSettings kNoSettings{};
// The readers return references, so their fallback values must outlive the call.
const std::string kNoName;
const Measurement kNoMeasurement;

}  // namespace

// Setters call this last, so the callback already reads the new state. The check matters because
// calling an empty std::function throws.
void OutputMeasurements::notify(int out) {
    if (changed) changed(out);
}

bool OutputMeasurements::has(int out) const {
    return valid(out) && outputs_[std::size_t(out)].measurement.has_value();
}

// The reference points into the stored output, so it must not be kept across removeMeasurement.
const Measurement& OutputMeasurements::measurement(int out) const {
    return has(out) ? *outputs_[std::size_t(out)].measurement : kNoMeasurement;
}

const std::string& OutputMeasurements::name(int out) const {
    return valid(out) ? outputs_[std::size_t(out)].name : kNoName;
}

void OutputMeasurements::setMeasurement(int out, Measurement m, std::string name) {
    if (!valid(out)) return;
    Output& o = outputs_[std::size_t(out)];
    // The grid is computed before the move, which would leave `m` without its points.
    o.grid = MeasurementOnGrid(m);
    o.measurement = std::move(m);
    o.name = std::move(name);
    notify(out);
}

void OutputMeasurements::removeMeasurement(int out) {
    if (!valid(out)) return;
    Output& o = outputs_[std::size_t(out)];
    o.measurement.reset();
    // An empty grid spans 0..-1, so loops from lo to hi take no step.
    o.grid = {};
    o.name.clear();
    notify(out);
}

// Storing a file does not switch the target to it. setFileTarget(out, true) has to come
// afterwards, since without a file the flag is dropped.
void OutputMeasurements::setTargetFile(int out, Measurement curve, std::string name) {
    if (!valid(out)) return;
    Output& o = outputs_[std::size_t(out)];
    o.targetFile = std::move(curve);
    o.targetFileName = std::move(name);
    notify(out);
}

const std::string& OutputMeasurements::targetFileName(int out) const {
    return valid(out) ? outputs_[std::size_t(out)].targetFileName : kNoName;
}

// Null stands for a flat target, whether the flag is off, no file is stored or the output is
// invalid. Otherwise the pointer leads to the stored curve, not a copy.
const Measurement* OutputMeasurements::targetCurve(int out) const {
    if (!valid(out)) return nullptr;
    const Output& o = outputs_[std::size_t(out)];
    return o.settings.fileTarget && o.targetFile ? &*o.targetFile : nullptr;
}

const FitSettings& OutputMeasurements::settings(int out) const {
    return valid(out) ? outputs_[std::size_t(out)].settings : kNoSettings;
}

void OutputMeasurements::setSettings(int out, FitSettings s) {
    if (!valid(out)) return;
    Output& o = outputs_[std::size_t(out)];
    // Without a file the target can only be flat.
    s.fileTarget = s.fileTarget && o.targetFile.has_value();
    o.settings = s;
    notify(out);
}

// Needs no check of its own: an invalid output yields a copy of the default settings, which
// setSettings then discards.
void OutputMeasurements::setRange(int out, double loHz, double hiHz) {
    FitSettings s = settings(out);
    s.loHz = loHz;
    s.hiHz = hiHz;
    setSettings(out, s);
}

void OutputMeasurements::setTilt(int out, double dbPerOctave) {
    FitSettings s = settings(out);
    s.tiltDbPerOctave = dbPerOctave;
    setSettings(out, s);
}

void OutputMeasurements::setFileTarget(int out, bool on) {
    FitSettings s = settings(out);
    s.fileTarget = on;
    setSettings(out, s);
}

void OutputMeasurements::setMeasuredShown(int out, bool shown) {
    if (!valid(out)) return;
    outputs_[std::size_t(out)].measuredShown = shown;
    notify(out);
}

bool OutputMeasurements::measuredShown(int out) const {
    return valid(out) && outputs_[std::size_t(out)].measuredShown;
}

// The curve is copied, so the result stays usable after the output changes. With a flat target
// `curve` keeps its default.
EqFitTarget OutputMeasurements::fitTarget(int out) const {
    EqFitTarget t;
    if (const Measurement* curve = targetCurve(out)) t.curve = *curve;
    t.tiltDbPerOctave = settings(out).tiltDbPerOctave;
    t.absolute = settings(out).absoluteTarget;
    return t;
}

// Tilt, file target and absolute target are not passed here; they reach the fit through fitTarget.
EqFitOptions OutputMeasurements::fitOptions(int out) const {
    const FitSettings& s = settings(out);
    EqFitOptions o;
    o.output = out;
    o.loHz = s.loHz;
    o.hiHz = s.hiHz;
    o.maxBoostDb = s.maxBoostDb;
    o.maxCutDb = s.maxCutDb;
    o.lockedMask = s.lockedMask;
    o.bands = s.bands;
    o.applyLevel = s.applyLevel;
    return o;
}

// Without a measurement FitEq is not called, and the error tells a missing measurement from an
// invalid output.
EqFit OutputMeasurements::fit(int out, const PresetRecord& rec) const {
    if (!has(out)) {
        EqFit r;
        r.error = valid(out) ? "no measurement" : "no such output";
        return r;
    }
    return FitEq(rec, measurement(out), fitTarget(out), fitOptions(out));
}

OutputMeasurements::Curves OutputMeasurements::curves(int out, const PresetRecord& rec) const {
    Curves c;
    if (!has(out)) return c;
    const GridCurve& grid = outputs_[std::size_t(out)].grid;
    c.measured = grid;
    // The target as the range and tilt make it; the fit's limits do not change it.
    EqFitOptions drawn;
    // Only the output and the range are set; the remaining options keep their defaults.
    drawn.output = out;
    drawn.loHz = settings(out).loHz;
    drawn.hiHz = settings(out).hiHz;
    c.target = FitTarget(rec, measurement(out), fitTarget(out), drawn);
    c.predicted = PredictedCurve(rec, out, grid);
    c.offsetDb = c.target.meanDb;
    if (!c.target.ok) {  // no range inside the measurement: its own mean level instead
        // The mean runs over the grid points inside the measurement: 80, 82 and 84 dB at 13..15
        // give 246 / 3 = 82. For an empty span the divisor is held at 1, so the offset is 0.
        double sum = 0;
        for (int i = grid.lo; i <= grid.hi; ++i) sum += grid.db[std::size_t(i)];
        c.offsetDb = sum / std::max(1, grid.hi - grid.lo + 1);
    }
    return c;
}

}  // namespace orv
