// An output's curve from a record: flat for the factory defaults, the bands and crossovers the
// editor's EQ page draws, and the printed forms.
#include "channel_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dsp/band_section.h"
#include "dsp/plot.h"

using namespace orv;
using namespace orv::cli;

namespace {

double maxAbs(const Curve& c) {
    double m = 0;
    for (double v : c) m = std::max(m, std::abs(v));
    return m;
}

constexpr int kAt1kHz = 2625;  // the grid point nearest 1 kHz

}  // namespace

TEST(ChannelResponse, FactoryDefaultsAreFlatOnEveryOutputInBothModes) {
    for (bool phase : {false, true})
        for (int out = 0; out < kOutputCount; ++out)
            EXPECT_LT(maxAbs(outputResponse(FactoryDefaults(), out, phase)), 1e-9) << out << phase;
}

TEST(ChannelResponse, BandsAndCrossoversAsTheEditorDrawsThem) {
    PresetRecord rec = FactoryDefaults();
    rec.output(3).setBand(2, PeqBand{180, 170, 16, 0});  // +6 dB peak at 1 kHz, Q 1
    const Curve band = outputResponse(rec, 3, false);
    EXPECT_NEAR(band[kAt1kHz], 6.0, 0.01);
    EXPECT_NEAR(band[0], 0.0, 0.01);
    EXPECT_LT(maxAbs(outputResponse(rec, 2, false)), 1e-9);  // other outputs stay flat

    // The bypassed band is flat.
    rec.setBandBypassMask(3, 0x0004);
    EXPECT_LT(maxAbs(outputResponse(rec, 3, false)), 1e-9);

    // A LINK/R 24 dB low-pass at 1 kHz is 6.02 dB down at its corner, added to the band.
    rec.setBandBypassMask(3, 0);
    rec.output(3).setCrossover(CrossoverSettings{0, 170, 0, 10});
    EXPECT_NEAR(outputResponse(rec, 3, false)[kAt1kHz], 6.0 - 6.02, 0.02);
}

TEST(ChannelResponse, SameCurveAsThePlotOfTheSameSections) {
    PresetRecord rec = FactoryDefaults();
    const PeqBand band{90, 120, 40, 1};  // -3 dB low shelf
    rec.output(0).setBand(0, band);
    rec.output(0).setCrossover(CrossoverSettings{40, 300, 5, 0});
    for (bool phase : {false, true}) {
        NullPlotCanvas canvas;
        Plot plot(canvas);
        plot.SetPhaseMode(phase);
        const SectionValues v = BandSectionValues(band, false);
        plot.SetSection(0, v.gainDb, v.freqHz, v.q, v.code);
        plot.BuildCrossover(true, 5, FreqStepHz(40));
        plot.BuildCrossover(false, 0, FreqStepHz(300));
        plot.SumChannel(2);
        EXPECT_EQ(outputResponse(rec, 0, phase), plot.Section(Plot::kSumSlot).Response) << phase;
    }
}

TEST(ChannelResponse, PrintedFormsCoverTheWholeGrid) {
    const PresetRecord& rec = FactoryDefaults();
    const struct {
        bool phase, csv;
        const char* first;
    } cases[] = {
        {false, false, "      1.0000 Hz     0.0000 dB"},
        {true, false, "      1.0000 Hz     0.0000 deg"},
        {false, true, "frequency_hz,magnitude_db"},
        {true, true, "frequency_hz,phase_deg"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        printResponse(out, outputResponse(rec, 0, c.phase), c.phase, c.csv);
        std::istringstream in(out.str());
        std::string line, first;
        int lines = 0;
        while (std::getline(in, line)) {
            if (lines == 0) first = line;
            ++lines;
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(lines, ResponseGrid::kPoints + (c.csv ? 1 : 0));
    }
    // Phase is printed in degrees: the plot keeps tens of degrees.
    std::ostringstream out;
    Curve curve{};
    curve[0] = 1.5;
    printResponse(out, curve, true, true);
    EXPECT_EQ(out.str().substr(0, 40), "frequency_hz,phase_deg\n1,15.0000\n1.00264");
}
