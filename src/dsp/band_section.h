#pragma once
// From the model's steps to the physical values a section is designed with. Steps read from a
// file or from the unit can be anything, so every step is brought into its range here, before
// any curve is computed.

#include <array>
#include <string>

#include "dsp/filter_section.h"
#include "dsp/response_grid.h"
#include "model/preset_record.h"

namespace orv {

constexpr int kPeqBandCount = 7;

// Section code of an EQ band type 0..6 (Peak, Low Shelf, High Shelf, Low Cut = low-pass,
// High Cut = high-pass, Allpass 1, Allpass 2). An unknown type is drawn flat (pass-through).
int PeqSectionCode(int typeIndex);

struct SectionValues {
    int code;
    double gainDb;
    double freqHz;
    double q;
};

// A band as its section: a bypassed band (or one of unknown type) is pass-through with 0 dB.
SectionValues BandSectionValues(const PeqBand& band, bool bypassed);

// The band's gain in dB as its marker shows it, also while bypassed.
double BandMarkerGainDb(const PeqBand& band);

// A response in dB on the plot's frequency grid.
using Curve = std::array<double, ResponseGrid::kPoints>;

// The section a band's steps design, as the EQ page draws the band (bypass aside).
Biquad BandBiquad(const PeqBand& band);
// That section's response.
Curve BandCurve(const PeqBand& band);
// The band as the unit's setting reads: "Peak 1.00KHz -3.0dB Q 1.50"; no gain for a type that
// has none, no Q for the first-order all-pass.
std::string BandSettingText(const PeqBand& band);

// Frequency of a frequency step, the step clamped to 0..300 first.
double FreqStepHz(int step);

class Plot;

// Puts output `output` (0..5) of `rec` into `plot`: the seven bands as slots 0..6 with their
// markers (a bypassed band flat, its marker at its gain), both crossover filters with their
// markers, and the channel sum in the output's colour. An output outside 0..5 leaves the plot
// as it is.
void LoadOutputCurve(Plot& plot, const PresetRecord& rec, int output);

}  // namespace orv
