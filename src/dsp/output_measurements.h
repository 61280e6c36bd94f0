#pragma once
// What each of the six outputs is tuned against: its measurement, its target (flat at the
// measurement's mean level, or a target file) and tilt, the range the target and the fit cover
// and the fit's limits. One object holds them for as long as its owner lives (the editor's
// window, a command); they are not part of a preset. The output page draws from it, the report
// prints it and the fit reads it, so none of them keeps a copy of its own.
//
// Every curve here is on the response grid and at the measurement's own level; the page and the
// report draw the three curves less `Curves::offsetDb`, so that the target lies about 0 dB.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dsp/eq_fit.h"
#include "dsp/measurement.h"
#include "model/preset_record.h"

namespace orv {

// The fit's settings of one output, as EQ > Fit to Target and `preset fit-eq` give them.
struct FitSettings {
    double loHz = 40, hiHz = 16000;
    double tiltDbPerOctave = 0;
    double maxBoostDb = 6, maxCutDb = 12;
    bool fileTarget = false;      // the target file rather than flat; only with a file chosen
    std::uint8_t lockedMask = 0;  // bit b: band b stays
    // The command line's further choices; the editor leaves them as they are.
    bool absoluteTarget = false;  // a target file at its own levels, not moved to the measurement
    int bands = kBandCount;       // at most this many bands are used
    bool applyLevel = false;      // the output gain takes the level offset
};

class OutputMeasurements {
  public:
    // Called after a change of output `out`, so that whoever shows it can redraw it.
    std::function<void(int out)> changed;

    // Outputs are 0..5; a setter given any other output does nothing, a reader finds nothing.
    bool has(int out) const;
    const Measurement& measurement(int out) const;  // has(out) first
    const std::string& name(int out) const;
    void setMeasurement(int out, Measurement m, std::string name);
    // The measurement goes; its target, range and limits stay for the next one.
    void removeMeasurement(int out);

    // The target file chosen for the output. It stays chosen while the target is flat, so that
    // switching back to the file target finds it.
    void setTargetFile(int out, Measurement curve, std::string name);
    const std::string& targetFileName(int out) const;
    // The target curve in use: the file when the file target is on, else none (flat).
    const Measurement* targetCurve(int out) const;

    // The settings as stored; `fileTarget` is on only when a file is chosen.
    const FitSettings& settings(int out) const;
    void setSettings(int out, FitSettings s);
    void setRange(int out, double loHz, double hiHz);
    void setTilt(int out, double dbPerOctave);
    void setFileTarget(int out, bool on);

    // The measured curve drawn or not (the target and the predicted curve stay).
    void setMeasuredShown(int out, bool shown);
    bool measuredShown(int out) const;

    // What the fit and the target drawing are given.
    EqFitTarget fitTarget(int out) const;
    EqFitOptions fitOptions(int out) const;
    // The seven bands fitted to the target with the output's settings.
    EqFit fit(int out, const PresetRecord& rec) const;

    // The three curves for a model: the measurement, the target FitEq aims at and the predicted
    // result (measurement + EQ + crossover + output gain); `offsetDb` is the target's mean level,
    // or the measurement's own mean where no range lies inside it. Empty without a measurement.
    struct Curves {
        GridCurve measured, predicted;
        FitTargetCurve target;
        double offsetDb = 0;
    };
    Curves curves(int out, const PresetRecord& rec) const;

  private:
    struct Output {
        std::optional<Measurement> measurement;
        GridCurve grid;  // the measurement on the response grid
        std::string name;
        std::optional<Measurement> targetFile;
        std::string targetFileName;
        FitSettings settings;
        bool measuredShown = true;
    };
    static bool valid(int out) { return out >= 0 && out < kOutputCount; }
    void notify(int out);

    std::array<Output, kOutputCount> outputs_{};
};

}  // namespace orv
