// An output's response from a record: flat for the factory defaults, the bands and crossovers the
// editor's EQ page draws, with the frequencies of the grid and the phase in degrees.
#include "dsp/channel_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"

using namespace orv;

namespace {

double maxAbs(const ChannelResponse::Points& c) {
    double m = 0;
    for (double v : c) m = std::max(m, std::abs(v));
    return m;
}

constexpr int kAt1kHz = 2625;  // the grid point nearest 1 kHz

}  // namespace

TEST(ChannelResponse, FactoryDefaultsAreFlatOnEveryOutput) {
    for (int out = -1; out <= kOutputCount; ++out) {  // the ends: no such output, flat
        const ChannelResponse r = channelResponse(FactoryDefaults(), out);
        EXPECT_LT(maxAbs(r.levelDb), 1e-9) << out;
        EXPECT_LT(maxAbs(r.phaseDeg), 1e-9) << out;
        EXPECT_DOUBLE_EQ(r.freqHz[kAt1kHz], ResponseGrid::instance().freqHz(kAt1kHz));
    }
}

TEST(ChannelResponse, BandsAndCrossoversAsTheEditorDrawsThem) {
    PresetRecord rec = FactoryDefaults();
    rec.output(3).setBand(2, PeqBand{180, 170, 16, 0});  // +6 dB peak at 1 kHz, Q 1
    const ChannelResponse band = channelResponse(rec, 3);
    EXPECT_NEAR(band.freqHz[kAt1kHz], 1000.0, 5.0);
    EXPECT_NEAR(band.levelDb[kAt1kHz], 6.0, 0.01);
    EXPECT_NEAR(band.levelDb[0], 0.0, 0.01);
    EXPECT_NEAR(band.phaseDeg[kAt1kHz], 0.0, 1.0);  // a peak has no phase shift at its centre
    EXPECT_EQ(channelLevelDb(rec, 3), band.levelDb);
    EXPECT_LT(maxAbs(channelLevelDb(rec, 2)), 1e-9);  // other outputs stay flat

    // The bypassed band is flat.
    rec.setBandBypassMask(3, 0x0004);
    EXPECT_LT(maxAbs(channelLevelDb(rec, 3)), 1e-9);

    // A LINK/R 24 dB low-pass at 1 kHz is 6.02 dB down at its corner, added to the band, and
    // turns the phase there by half a turn.
    rec.setBandBypassMask(3, 0);
    rec.output(3).setCrossover(CrossoverSettings{0, 170, 0, 10});
    const ChannelResponse both = channelResponse(rec, 3);
    EXPECT_NEAR(both.levelDb[kAt1kHz], 6.0 - 6.02, 0.02);
    EXPECT_NEAR(std::abs(both.phaseDeg[kAt1kHz]), 180.0, 5.0);
}

TEST(ChannelResponse, SameCurveAsThePlotOfTheSameSections) {
    PresetRecord rec = FactoryDefaults();
    const PeqBand band{90, 120, 40, 1};  // -3 dB low shelf
    rec.output(0).setBand(0, band);
    rec.output(0).setCrossover(CrossoverSettings{40, 300, 5, 0});
    const ChannelResponse r = channelResponse(rec, 0);
    for (bool phase : {false, true}) {
        NullPlotCanvas canvas;
        Plot plot(canvas);
        plot.SetPhaseMode(phase);
        const SectionValues v = BandSectionValues(band, false);
        plot.SetSection(0, v.gainDb, v.freqHz, v.q, v.code);
        plot.BuildCrossover(true, 5, FreqStepHz(40));
        plot.BuildCrossover(false, 0, FreqStepHz(300));
        plot.SumChannel(2);
        const auto& sum = plot.Section(curve_layout::kSumSlot).Response;
        for (std::size_t i = 0; i < sum.size(); i += 97)
            EXPECT_DOUBLE_EQ(phase ? r.phaseDeg[i] : r.levelDb[i], phase ? sum[i] * 10 : sum[i])
                << i << " " << phase;
    }
}
