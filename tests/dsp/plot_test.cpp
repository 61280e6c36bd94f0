/*
 * Drives a plot through its public calls and checks the sections it holds and what it sends to a
 * recording canvas. Each slot holds one filter section; setting a slot computes its response, and
 * summing a channel combines slots into the sum slot and draws that curve. Markers, the parameter
 * box and overlays take their data from slots, so those must be filled first. Several tests repeat
 * a call with unchanged values after something else has altered the plot, because a plot may keep
 * earlier results.
 */
#include "dsp/plot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dsp/band_section.h"
#include "recording_canvas.h"

namespace orv {
namespace {

// A channel number as SumChannel takes it. It also decides the colour of the sum: 2 draws in red,
// 7 in aqua.
constexpr int kOut1 = 2;

// Exact comparison, with no tolerance: a flat section has to give 0.0 at every point, and a NaN
// fails as well.
bool allZero(const std::array<double, ResponseGrid::kPoints>& r) {
    return std::all_of(r.begin(), r.end(), [](double v) { return v == 0.0; });
}

TEST(Plot, NewPlotIsFlatInBothModes) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    for (int slot = 0; slot < curve_layout::kSlotCount; ++slot) {
        EXPECT_EQ(plot.Section(slot).Code, SectionCode::HIGH_SHELF);
        EXPECT_TRUE(allZero(plot.Section(slot).Response)) << slot;
    }
    plot.SetPhaseMode(true);
    EXPECT_TRUE(plot.PhaseMode());
    EXPECT_TRUE(plot.Section(26).PhaseMode);
    // Sets each slot again with the values it already holds, now in phase mode, so the zeros
    // checked below belong to the new mode.
    for (int slot = 0; slot < curve_layout::kSlotCount; ++slot) {
        const FilterSection& s = plot.Section(slot);
        plot.SetSection(slot, s.Gain, s.Freq, s.Q, s.Code);
    }
    plot.SumChannel(kOut1);
    for (int slot = 0; slot < curve_layout::kSlotCount; ++slot) {
        EXPECT_TRUE(allZero(plot.Section(slot).Response)) << slot;
    }
    // Asserted before the map is indexed, since operator[] would quietly add an empty curve for a
    // missing key.
    ASSERT_EQ(canvas.curves.count(curve_layout::kSumSlot), 1u);
    EXPECT_EQ(canvas.curves[curve_layout::kSumSlot].y.size(), std::size_t(ResponseGrid::kPoints));
    EXPECT_EQ(canvas.curves[curve_layout::kSumSlot].colour, colour::kRed);
}

TEST(Plot, SumAddsDecibelsOfBandsAndCrossovers) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetSection(0, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.SetSection(6, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.BuildCrossover(false, 10, 1000.0);
    plot.SumChannel(7);
    // The two peaks give 12 dB at 1 kHz and the crossover takes off 6.02 dB at its own frequency,
    // which is half the amplitude: 5.98 dB remain.
    EXPECT_NEAR(plot.Section(curve_layout::kSumSlot).Response[2625], 12.0 - 6.02, 0.01);
    EXPECT_EQ(canvas.curves[curve_layout::kSumSlot].colour, colour::kAqua);
    EXPECT_EQ(canvas.curves[curve_layout::kSumSlot].y,
              std::vector<double>(plot.Section(curve_layout::kSumSlot).Response.begin(),
                                  plot.Section(curve_layout::kSumSlot).Response.end()));
}

TEST(Plot, PhaseSumWraps) {
    struct Case {
        double in, out;
    };
    // A whole turn is 36. 18.5 loses one and becomes -17.5, 60 loses two and becomes -12, while 18
    // and -18 stay as they are. 91 also loses two turns and comes back as 19, so a result is not
    // bound to lie within 18 for large inputs.
    const Case cases[] = {{60, -12}, {91, 19},   {-60, 12},     {-91, -19},
                          {18, 18},  {-18, -18}, {18.5, -17.5}, {0, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(WrapPhaseSum(c.in), c.out) << c.in;

    // Two first-order all-passes lead by up to a whole turn together; the sum is folded back.
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetPhaseMode(true);
    plot.SetSection(0, 0, 1000.0, 0.71, SectionCode::ALLPASS_1);
    plot.SetSection(1, 0, 1000.0, 0.71, SectionCode::ALLPASS_1);
    plot.SumChannel(kOut1);
    const auto& sum = plot.Section(curve_layout::kSumSlot).Response;
    EXPECT_NEAR(sum[0], 0.0, 0.1);  // 36 folded to 0
    // At 1 kHz each all-pass leads by 9 and the sum is 18. Below that the sum exceeds 18 and is
    // folded to negative values; above it no fold is needed.
    EXPECT_TRUE(std::all_of(sum.begin(), sum.end(), [](double v) { return v >= -18 && v <= 18; }));
}

TEST(Plot, BypassedBandIsFlatButItsMarkerKeepsItsGain) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    const PeqBand band{180, 170, 16, 0};  // +6 dB peak at 1 kHz, Q 1
    for (bool phase : {false, true}) {
        plot.SetPhaseMode(phase);
        // With the bypass flag set the band yields gain 0 and the PASS code, so its section adds
        // nothing to the sum in either mode.
        const SectionValues v = BandSectionValues(band, true);
        plot.SetSection(3, v.gainDb, v.freqHz, v.q, v.code);
        // Comes after SetSection, because the marker's frequency, code and section gain are read
        // from the slot. Only the height is passed in, taken from the band itself, so it stays at
        // 6 dB.
        plot.ShowBlock(3, BandMarkerGainDb(band), curve_layout::kBandMarker);
        plot.SumChannel(kOut1);
        EXPECT_TRUE(allZero(plot.Section(curve_layout::kSumSlot).Response)) << phase;
        const auto& block = canvas.blocks.at(3);
        EXPECT_DOUBLE_EQ(block.y, 6.0);
        EXPECT_EQ(block.code, SectionCode::PASS);
        EXPECT_EQ(block.gainDb, 0.0);
        EXPECT_EQ(block.colour, colour::kAqua);
        EXPECT_NEAR(block.x, 2624.945, 0.001);
    }
}

TEST(Plot, ParameterBoxAndFill) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetSection(2, -4.5, 250.0, 2.0, SectionCode::PEAK);
    plot.ShowBlockParameters(0, 2, -4.5, 2.0, true);
    EXPECT_EQ(canvas.param.kind, 0);
    EXPECT_EQ(canvas.param.y, -4.5);
    // The frequency and x position come from the slot, as the call passes only gain and Q. 250 is
    // exact as a float, so plain equality holds.
    EXPECT_EQ(canvas.param.freqHz, 250.0f);
    EXPECT_EQ(canvas.param.colour, colour::kYellow);
    EXPECT_DOUBLE_EQ(canvas.param.x, ResponseGrid::indexOfHz(250.0));
    EXPECT_EQ(canvas.fill.size(), std::size_t(ResponseGrid::kPoints));
    EXPECT_EQ(canvas.fill[1000], plot.Section(2).Response[1000]);
    EXPECT_TRUE(canvas.curveDisplay);

    plot.ShowBlockParameters(0, 2, 0, 0, false);
    EXPECT_FALSE(canvas.curveDisplay);
    EXPECT_EQ(canvas.param.y, -4.5);  // hiding touches nothing else

    plot.ShowBlockParameters(5, -1, 0, 0, true);  // a negative slot counts as slot 0
    // Slot 0 was not set in this test, so 1000 Hz is the frequency a new section starts with.
    EXPECT_EQ(canvas.param.freqHz, 1000.0f);
}

TEST(Plot, OverlaysCopyAndDrawAnotherChannelsSum) {
    // Each plot has its own canvas, as curves are keyed by slot number and a shared one could not
    // tell which plot drew them.
    test::RecordingCanvas canvasA, canvasB;
    Plot out1(canvasA), out2(canvasB);
    out2.SetSection(0, 9.0, 400.0, 1.0, SectionCode::PEAK);
    out2.SumChannel(3);
    const int slot = curve_layout::kOverlayBase + 3;
    // The copy takes the sum as it stands, so out2 has to be summed beforehand.
    out1.CopyResponse(slot, out2, curve_layout::kSumSlot);
    out1.ShowOverlay(slot, channelColour(3));
    ASSERT_EQ(canvasA.curves.count(slot), 1u);
    EXPECT_EQ(canvasA.curves[slot].y, canvasB.curves[curve_layout::kSumSlot].y);
    EXPECT_EQ(canvasA.curves[slot].colour, colour::kLime);
    out1.HideOverlay(slot);
    EXPECT_EQ(canvasA.curves.count(slot), 0u);
}

// Reloading a channel recomputes only what changed; what it keeps must still be right after a
// mode switch, a crossover built on the shared work slots, and a copy into a crossover slot.
TEST(Plot, KeptSectionsStayRight) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    Plot fresh(canvas);
    auto peakAt = [](Plot& p) { p.SetSection(0, 6.0, 1000.0, 1.0, SectionCode::PEAK); };
    peakAt(plot);
    // Plain auto makes a copy; a reference would follow the slot when it is recomputed in phase
    // mode.
    const auto magnitude = plot.Section(0).Response;
    plot.SetPhaseMode(true);
    peakAt(plot);
    fresh.SetPhaseMode(true);
    peakAt(fresh);
    EXPECT_EQ(plot.Section(0).Response, fresh.Section(0).Response);
    // Without this check the equality above would also pass if both plots had stayed with
    // decibels.
    EXPECT_NE(plot.Section(0).Response, magnitude);

    Plot a(canvas), b(canvas);
    a.BuildCrossover(true, 10, 100.0);
    const auto highPass = a.Section(curve_layout::kHighPassSlot).Response;
    a.BuildCrossover(false, 18, 8000.0);  // the same work slots, other values
    // Same values as the first build, but the work slots now hold the 8 kHz sections. Reusing them
    // without noticing would give the wrong curve.
    a.BuildCrossover(true, 10, 100.0);
    EXPECT_EQ(a.Section(curve_layout::kHighPassSlot).Response, highPass);
    a.BuildCrossover(true, 10, 200.0);
    b.BuildCrossover(true, 10, 200.0);
    EXPECT_EQ(a.Section(curve_layout::kHighPassSlot).Response,
              b.Section(curve_layout::kHighPassSlot).Response);
    // Overwrites the finished crossover with a foreign response. The next build asks for the
    // values used last, and must still compute the curve again.
    a.CopyResponse(curve_layout::kHighPassSlot, fresh, 0);
    a.BuildCrossover(true, 10, 200.0);
    EXPECT_EQ(a.Section(curve_layout::kHighPassSlot).Response,
              b.Section(curve_layout::kHighPassSlot).Response);
}

TEST(Plot, SlotsOutsideTheTableAreIgnored) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetSection(27, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.SetSection(-1, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.ShowBlock(99, 1.0, curve_layout::kBandMarker);
    // A slot number clamped into the table instead of ignored would leave a peak in one of these
    // slots.
    for (int slot = 0; slot < curve_layout::kSlotCount; ++slot)
        EXPECT_TRUE(allZero(plot.Section(slot).Response));
    EXPECT_TRUE(canvas.blocks.empty());
}

// A code outside the table designs nothing: the section is evaluated with the coefficients of
// the design before it.
TEST(Plot, UnknownCodeReusesThePreviousDesign) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetSection(0, 6.0, 1000.0, 1.0, SectionCode::PEAK);
    plot.SetSection(1, 0.0, 50.0, 3.0, 6);
    // Slot 1 asks for 50 Hz and Q 3 but gets slot 0's curve, so the coefficients are shared
    // between slots and the order of the SetSection calls matters.
    EXPECT_EQ(plot.Section(1).Response, plot.Section(0).Response);
}

}  // namespace
}  // namespace orv
