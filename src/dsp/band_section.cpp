/*
 * Turns a preset's band and crossover steps into physical values, filter sections, curves and
 * text. Steps are clamped or converted on the way, so the design code receives frequency in Hz,
 * gain in dB and Q. BandSectionValues is the common source for single-band curves and for the
 * bands of a whole output in the plot.
 */
#include "dsp/band_section.h"

#include <array>

#include "dsp/filter_section.h"
#include "dsp/plot.h"
#include "model/scales.h"

namespace orv {

int PeqSectionCode(int typeIndex) {
    using C = SectionCode;
    static constexpr std::array<int, scales::kPeqTypeCount> kCodes = {
        C::PEAK,        C::LOW_SHELF, C::HIGH_SHELF, C::LOW_PASS_Q,
        C::HIGH_PASS_Q, C::ALLPASS_1, C::ALLPASS_2};
    if (typeIndex < 0 || typeIndex >= int(kCodes.size())) return C::PASS;
    return kCodes[std::size_t(typeIndex)];
}

Biquad BandBiquad(const PeqBand& band) {
    const SectionValues v = BandSectionValues(band, false);
    return SectionBiquad(v.code, v.freqHz, v.gainDb, v.q);
}

Curve BandCurve(const PeqBand& band) {
    FilterSection s;
    EvaluateSection(s, BandBiquad(band));
    return s.Response;
}

std::string BandSettingText(const PeqBand& b) {
    std::string type = scales::peqTypeText(b.type, false);
    type.erase(0, type.find_first_not_of(' '));
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the text simply
    // stays empty.
    type.erase(type.find_last_not_of(' ') + 1);
    std::string t = type + " " + scales::freqStepText(b.freq);
    // Types 0 to 2 are the peak and the two shelves, the ones whose text shows a gain.
    if (b.type <= 2) t += " " + scales::eqPageGainText(BandMarkerGainDb(b));
    if (b.type != 5) t += scales::format(" Q %.2f", scales::qFromStep(b.q));
    return t;
}

double FreqStepHz(int step) {
    return scales::stepToHz(scales::clampStep(step, 0, scales::kFreqStepMax));
}

double BandMarkerGainDb(const PeqBand& band) {
    return scales::bandGainDb(scales::clampStep(band.gain, 0, scales::kBandGainStepMax));
}

SectionValues BandSectionValues(const PeqBand& band, bool bypassed) {
    const int code = bypassed ? int(SectionCode::PASS) : PeqSectionCode(band.type);
    // Tests the code rather than the bypass flag, so a band of unknown type gets 0 dB too.
    const double gain = code == SectionCode::PASS ? 0.0 : BandMarkerGainDb(band);
    return {code, gain, FreqStepHz(band.freq), scales::qFromStep(band.q)};
}

void LoadOutputCurve(Plot& plot, const PresetRecord& rec, int output) {
    if (output < 0 || output >= kOutputCount) return;
    const ConstOutputRecord out = rec.output(output);
    for (int b = 0; b < kBandCount; ++b) {
        const PeqBand band = out.band(b);
        const SectionValues v = BandSectionValues(band, rec.bandBypassed(output, b));
        plot.SetSection(b, v.gainDb, v.freqHz, v.q, v.code);
        // The marker takes the band's own gain, not v.gainDb, which is 0 for a bypassed band.
        plot.ShowBlock(b, BandMarkerGainDb(band), curve_layout::kBandMarker);
    }
    const CrossoverSettings x = out.crossover();
    plot.BuildCrossover(true, x.lowCutSlope, FreqStepHz(x.lowCutFreq));
    plot.BuildCrossover(false, x.highCutSlope, FreqStepHz(x.highCutFreq));
    // Outputs are numbered after the inputs here, so output 0 is channel kInputCount.
    plot.SumChannel(kInputCount + output);
}

}  // namespace orv
