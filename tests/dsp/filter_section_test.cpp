/*
 * Checks the response of one filter section on the fixed frequency grid, in decibels and, in phase
 * mode, in tens of degrees. Tests that need a response go through one helper, which fills in a
 * section, has its coefficients designed and then evaluates them into the section's Response
 * array. The tests read that array by grid index, so the first test pins which frequency an index
 * stands for. One test runs the design step alone to see what an unknown code leaves behind.
 */
#include "dsp/filter_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "grid_points.h"

namespace orv {
namespace {

constexpr int kN = ResponseGrid::kPoints;
using test::k1kHzIndex;

// The design has to come first, because EvaluateSection works from the coefficients in c. A failed
// design is recorded with EXPECT_TRUE since a fatal ASSERT cannot be used in a function that
// returns a value, so the caller gets a section even then.
FilterSection evaluated(int code, double freqHz, double gainDb, double q, bool phase, float a = 0,
                        float b = 0) {
    FilterSection s;
    s.Code = code;
    s.Freq = freqHz;
    s.Gain = gainDb;
    s.Q = q;
    s.ProtoA = a;
    s.ProtoB = b;
    s.PhaseMode = phase;
    Biquad c;
    EXPECT_TRUE(DesignSection(s, c));
    EvaluateSection(s, c);
    return s;
}

TEST(ResponseGrid, PointsAndInverse) {
    const auto& g = ResponseGrid::instance();
    EXPECT_DOUBLE_EQ(g.freqHz(0), 1.0);
    EXPECT_NEAR(g.freqHz(k1kHzIndex), 1000.15, 0.005);
    EXPECT_NEAR(g.freqHz(kN - 1), 47874.0, 1.0);
    EXPECT_NEAR(ResponseGrid::indexOfHz(g.freqHz(1234)), 1234.0, 1e-9);
    EXPECT_NEAR(ResponseGrid::indexOfHz(1000.0), 2624.945, 0.001);  // markers are not rounded
}

TEST(FilterSection, ZeroGainEqSectionsAreExactlyFlat) {
    for (int code : {int(SectionCode::PEAK), int(SectionCode::LOW_SHELF),
                     int(SectionCode::HIGH_SHELF), int(SectionCode::PASS)}) {
        for (bool phase : {false, true}) {
            const FilterSection s = evaluated(code, 1000.0, 0.0, 0.4, phase);
            // Compared with 0.0 without a tolerance, so a rounding residue at a single point
            // fails. The plot tests rely on the same exactness when they look for flat sections.
            EXPECT_TRUE(std::all_of(s.Response.begin(), s.Response.end(),
                                    [](double v) { return v == 0.0; }))
                << "code " << code << " phase " << phase;
        }
    }
}

TEST(FilterSection, PeakOfSixDbAtOneKilohertz) {
    const FilterSection s = evaluated(SectionCode::PEAK, 1000.0, 6.0, 1.0, false);
    const auto top = std::max_element(s.Response.begin(), s.Response.end());
    // The peak at 1000 Hz falls at index 2624.945, between two points. 2625 is the nearer one and
    // holds the maximum, a trace under 6 dB.
    EXPECT_EQ(top - s.Response.begin(), k1kHzIndex);
    EXPECT_NEAR(*top, 6.0, 0.0005);
    EXPECT_NEAR(s.Response[0], 0.0, 0.001);
}

// A cut is the exact inverse of the boost of the same size, for the peak and both shelves.
TEST(FilterSection, CutMirrorsBoost) {
    for (int code :
         {int(SectionCode::PEAK), int(SectionCode::LOW_SHELF), int(SectionCode::HIGH_SHELF)}) {
        const FilterSection up = evaluated(code, 2000.0, 6.0, 0.71, false);
        const FilterSection down = evaluated(code, 2000.0, -6.0, 0.71, false);
        for (int i = 0; i < kN; i += 7) {
            ASSERT_NEAR(down.Response[std::size_t(i)], -up.Response[std::size_t(i)], 1e-9)
                << "code " << code << " index " << i;
        }
    }
    // The shelves reach their full gain on their own side.
    EXPECT_NEAR(evaluated(SectionCode::LOW_SHELF, 2000.0, -6.0, 0.71, false).Response[0], -6.0,
                1e-3);
    // Index 3900 is about 28.7 kHz, not quite four octaves above 2 kHz, so the tolerance is wider
    // than for the low shelf, which is read at 1 Hz, eleven octaves below.
    EXPECT_NEAR(evaluated(SectionCode::HIGH_SHELF, 2000.0, 6.0, 0.71, false).Response[3900], 6.0,
                0.05);
}

TEST(FilterSection, UnknownCodeKeepsTheCoefficients) {
    FilterSection s;
    s.Code = 6;
    Biquad c{0.5, 0.25, 0.125, -0.5, 0.25};
    const Biquad before = c;
    EXPECT_FALSE(DesignSection(s, c));
    EXPECT_EQ(c.b0, before.b0);
    EXPECT_EQ(c.a2, before.a2);
}

// Phase in tens of degrees at the bottom of the grid, at the section's frequency and at the top.
TEST(FilterSection, PhaseShapes) {
    // Taking the frequency from the grid puts it exactly on a point, which is what allows the 1e-6
    // tolerance at fc. With 1000.0 the point read would lie slightly beside it.
    const double fc = ResponseGrid::instance().freqHz(k1kHzIndex);
    struct Case {
        const char* name;
        int code;
        double q;
        float a;
        double bottom, atFc, top, tolerance;
    };
    const Case cases[] = {
        {"high-pass 2nd order", SectionCode::HIGH_PASS_2, 0.05, 1.4142f, 18.0, 9.0, 0.0, 0.5},
        {"low-pass 2nd order", SectionCode::LOW_PASS_2, 0.05, 1.4142f, 0.0, -9.0, -18.0, 0.5},
        {"high-pass with Q", SectionCode::HIGH_PASS_Q, 0.71, 0.0f, 18.0, 9.0, 0.0, 0.5},
        {"low-pass with Q", SectionCode::LOW_PASS_Q, 0.71, 0.0f, 0.0, -9.0, -18.0, 0.5},
        {"all-pass 1st order", SectionCode::ALLPASS_1, 0.05, 0.0f, 18.0, 9.0, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        const FilterSection s = evaluated(c.code, fc, 0.0, c.q, true, c.a);
        EXPECT_NEAR(s.Response[0], c.bottom, c.tolerance) << c.name;
        EXPECT_NEAR(s.Response[k1kHzIndex], c.atFc, 1e-6) << c.name;
        EXPECT_NEAR(s.Response[kN - 1], c.top, c.tolerance) << c.name;
        const auto [lo, hi] = std::minmax_element(s.Response.begin(), s.Response.end());
        EXPECT_GE(*lo, -18.0) << c.name;
        EXPECT_LE(*hi, 18.0) << c.name;
    }
}

TEST(FilterSection, SecondOrderAllpassJumpsAtItsFrequency) {
    const double fc = ResponseGrid::instance().freqHz(k1kHzIndex);
    const FilterSection s = evaluated(SectionCode::ALLPASS_2, fc, 0.0, 0.71, true);
    EXPECT_NEAR(s.Response[0], 0.0, 0.1);
    // The phase falls from 0 to -180 degrees, reappears at +180 and falls to 0 again. The checks
    // stand two points off the jump because the value at the jump itself may have either sign.
    EXPECT_LT(s.Response[k1kHzIndex - 2], -17.5);
    EXPECT_GT(s.Response[k1kHzIndex + 2], 17.5);
    EXPECT_NEAR(s.Response[kN - 1], 0.0, 1.0);
    // Falling all the way on each side of the jump.
    EXPECT_LT(s.Response[2000], s.Response[1000]);
    // The pairs lie on opposite sides of the jump: indices 1000 and 2000 are about 14 and 193 Hz,
    // 3000 and 3500 about 2.7 and 10 kHz.
    EXPECT_LT(s.Response[3500], s.Response[3000]);
}

// Boosting shelves lead or lag by less than a quarter turn; the corrections keep them there.
TEST(FilterSection, ShelfPhaseStaysNearZero) {
    for (int code : {int(SectionCode::LOW_SHELF), int(SectionCode::HIGH_SHELF)}) {
        for (double gain : {-12.0, 12.0}) {
            const FilterSection s = evaluated(code, 1000.0, gain, 0.71, true);
            const auto [lo, hi] = std::minmax_element(s.Response.begin(), s.Response.end());
            EXPECT_GT(*lo, -9.0) << code << " " << gain;
            EXPECT_LT(*hi, 9.0) << code << " " << gain;
        }
    }
}

}  // namespace
}  // namespace orv
