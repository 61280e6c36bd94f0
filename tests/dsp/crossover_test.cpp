#include <gtest/gtest.h>

#include <string>

#include "dsp/crossover_tables.h"
#include "dsp/plot.h"
#include "grid_points.h"
#include "model/scales.h"
#include "recording_canvas.h"

namespace orv {
namespace {

using test::k1kHzIndex;

int totalOrder(const CrossoverSections& parts) {
    int n = 0;
    for (const ProtoSection& p : parts) n += p.order;
    return n;
}

// Every slope entry's design agrees with its name: family and order. Row 1 is the main slot's
// own first-order section, so its working sections are all pass-through.
TEST(CrossoverTables, EveryEntryMatchesItsName) {
    for (int entry = 2; entry <= kSlopeEntryMax; ++entry) {
        const std::string name = scales::slopeName(entry);
        const CrossoverSections parts = CrossoverRowSections(SlopeRow(entry));
        const int order = std::stoi(name.substr(7, 2)) / 6;
        EXPECT_EQ(totalOrder(parts), order) << name;
        bool anyB = false;
        for (const ProtoSection& p : parts) anyB = anyB || p.withB;
        EXPECT_EQ(anyB, name.starts_with("BESSEL") && order > 1) << name;
        if (name.starts_with("LINK/R")) {
            EXPECT_EQ(parts[0].order, parts[1].order) << name;
            EXPECT_EQ(parts[0].a, parts[1].a) << name;
        }
    }
    EXPECT_EQ(SlopeRow(0), 0);
    EXPECT_EQ(SlopeRow(1), 1);
    EXPECT_EQ(totalOrder(CrossoverRowSections(SlopeRow(1))), 0);
}

// Butterworth corners are 3 dB down, Linkwitz-Riley corners 6 dB, on either side.
TEST(Crossover, CornerLevels) {
    const double fc = ResponseGrid::instance().freqHz(k1kHzIndex);
    struct Case {
        int entry;
        double db;
    };
    const Case cases[] = {{1, -3.01},  {3, -3.01},  {6, -3.01},  {8, -3.01}, {11, -3.01},
                          {13, -3.01}, {16, -3.01}, {18, -3.01}, {5, -6.02}, {10, -6.02},
                          {15, -6.02}, {20, -6.02}, {0, 0.0}};
    for (bool highPass : {false, true}) {
        test::RecordingCanvas canvas;
        Plot plot(canvas);
        const int main = highPass ? curve_layout::kHighPassSlot : curve_layout::kLowPassSlot;
        for (const Case& c : cases) {
            plot.BuildCrossover(highPass, c.entry, fc);
            EXPECT_NEAR(plot.Section(main).Response[k1kHzIndex], c.db, 0.02)
                << scales::slopeName(c.entry) << (highPass ? " high-pass" : " low-pass");
        }
    }
}

TEST(Crossover, FiguresAtOneKilohertz) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.BuildCrossover(false, 8, 1000.0);  // BUTTER-24dB
    EXPECT_NEAR(plot.Section(curve_layout::kLowPassSlot).Response[k1kHzIndex], -3.01, 0.005);
    plot.BuildCrossover(false, 10, 1000.0);  // LINK/R-24dB
    EXPECT_NEAR(plot.Section(curve_layout::kLowPassSlot).Response[k1kHzIndex], -6.02, 0.005);
    // Far below the corner a low-pass passes, far above it is deep down.
    EXPECT_NEAR(plot.Section(curve_layout::kLowPassSlot).Response[1000], 0.0, 0.01);
    EXPECT_LT(plot.Section(curve_layout::kLowPassSlot).Response[3500], -60.0);
}

TEST(Crossover, NothingOfTheOtherSideRemainsInTheWorkingSlots) {
    test::RecordingCanvas canvas, freshCanvas;
    Plot plot(canvas), fresh(freshCanvas);
    plot.BuildCrossover(false, 18, 1000.0);  // BUTTER-48dB low-pass
    const auto lowPass = plot.Section(curve_layout::kLowPassSlot).Response;
    plot.BuildCrossover(true, 5, 1000.0);  // LINK/R-12dB high-pass
    fresh.BuildCrossover(true, 5, 1000.0);

    for (int slot = curve_layout::kFirstWorkSlot; slot < curve_layout::kFirstWorkSlot + 5; ++slot) {
        const int code = plot.Section(slot).Code;
        EXPECT_TRUE(code == SectionCode::HIGH_PASS_1 || code == SectionCode::PASS)
            << "slot " << slot << " code " << code;
    }
    EXPECT_EQ(plot.Section(curve_layout::kHighPassSlot).Response,
              fresh.Section(curve_layout::kHighPassSlot).Response);
    EXPECT_EQ(plot.Section(curve_layout::kLowPassSlot).Response, lowPass);
}

TEST(Crossover, MainSlotCarriesTheLastSectionAndItsMarker) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.BuildCrossover(true, 19, 120.0);  // BESSEL-48dB: four (a, b) pairs, no first order
    const FilterSection& hp = plot.Section(curve_layout::kHighPassSlot);
    EXPECT_EQ(hp.Code, SectionCode::HIGH_PASS_2B);
    EXPECT_FLOAT_EQ(hp.ProtoA, 0.3728f);
    EXPECT_FLOAT_EQ(hp.ProtoB, 0.2087f);
    EXPECT_EQ(hp.Freq, 120.0);

    const auto& block = canvas.blocks.at(curve_layout::kHighPassSlot);
    EXPECT_EQ(block.kind, curve_layout::kHighPassMarker);
    EXPECT_EQ(block.y, 0.0);
    EXPECT_DOUBLE_EQ(block.x, ResponseGrid::indexOfHz(120.0));
    EXPECT_EQ(block.freqHz, 120.0);
    EXPECT_EQ(block.colour, colour::kCream);

    plot.BuildCrossover(false, 0, 5000.0);  // bypassed low-pass: flat, marker stays at fc
    EXPECT_EQ(plot.Section(curve_layout::kLowPassSlot).Code, SectionCode::PASS);
    EXPECT_EQ(canvas.blocks.at(curve_layout::kLowPassSlot).kind, curve_layout::kLowPassMarker);
    EXPECT_EQ(canvas.blocks.at(curve_layout::kLowPassSlot).colour, colour::kOlive);
    EXPECT_EQ(canvas.blocks.at(curve_layout::kLowPassSlot).freqHz, 5000.0);
}

// Slope entries from a file or the unit can be any byte: outside 0..20 they draw a flat filter.
TEST(Crossover, SlopeEntriesOutOfRangeAreFlat) {
    for (int entry : {-1, 21, 255, 1 << 20}) {
        test::RecordingCanvas canvas;
        Plot plot(canvas);
        plot.BuildCrossover(true, 10, 1000.0);
        plot.BuildCrossover(true, entry, 1000.0);
        const auto& r = plot.Section(curve_layout::kHighPassSlot).Response;
        EXPECT_EQ(*std::max_element(r.begin(), r.end()), 0.0) << entry;
        EXPECT_EQ(*std::min_element(r.begin(), r.end()), 0.0) << entry;
    }
}

// In phase mode a crossover's slot is the plain sum of its sections, not wrapped.
TEST(Crossover, PhaseOfTheCascadeIsNotWrapped) {
    test::RecordingCanvas canvas;
    Plot plot(canvas);
    plot.SetPhaseMode(true);
    plot.BuildCrossover(true, 20, 1000.0);  // LINK/R-48dB: four second-order high-passes
    EXPECT_NEAR(plot.Section(curve_layout::kHighPassSlot).Response[0], 72.0, 0.5);
}

}  // namespace
}  // namespace orv
