/*
 * Checks how a stored PEQ band becomes the values a curve is drawn from. The type number selects a
 * section code, and the gain, frequency and Q steps are clamped and then converted to dB, Hz and
 * Q. An unknown type or a bypassed band gives PASS with 0 dB.
 */
#include "dsp/band_section.h"

#include <gtest/gtest.h>

#include "dsp/filter_section.h"

namespace orv {
namespace {

TEST(BandSection, TypeToCode) {
    using C = SectionCode;
    const int expected[] = {C::PEAK,        C::LOW_SHELF, C::HIGH_SHELF, C::LOW_PASS_Q,
                            C::HIGH_PASS_Q, C::ALLPASS_1, C::ALLPASS_2};
    for (int type = 0; type < 7; ++type) EXPECT_EQ(PeqSectionCode(type), expected[type]) << type;
    for (int type : {-1, 7, 255}) EXPECT_EQ(PeqSectionCode(type), C::PASS) << type;
}

// Steps from a file or the unit are brought into range before they reach a curve.
TEST(BandSection, OutsideStepsAreClamped) {
    struct Case {
        PeqBand band;
        bool bypassed;
        SectionValues want;
    };
    // Gain step 120 is 0 dB and 180 is +6 dB, yet the bypassed second band wants 0. In the fourth,
    // type 9 is unknown, so gain step 0 also gives 0 dB and not a full cut, while frequency 301
    // and Q 101 still clamp to their top values.
    const Case cases[] = {
        {{120, 170, 16, 0}, false, {SectionCode::PEAK, 0.0, 1000.0, 1.0}},
        {{180, 170, 16, 2}, true, {SectionCode::PASS, 0.0, 1000.0, 1.0}},
        {{65535, 65535, 255, 1}, false, {SectionCode::LOW_SHELF, 12.0, 20158.737, 128.0}},
        {{0, 301, 101, 9}, false, {SectionCode::PASS, 0.0, 20158.737, 128.0}},
    };
    for (const Case& c : cases) {
        const SectionValues v = BandSectionValues(c.band, c.bypassed);
        EXPECT_EQ(v.code, c.want.code);
        EXPECT_NEAR(v.gainDb, c.want.gainDb, 1e-9);
        EXPECT_NEAR(v.freqHz, c.want.freqHz, 1e-3);
        EXPECT_DOUBLE_EQ(v.q, c.want.q);
    }
    // A negative step gives the lowest frequency.
    EXPECT_NEAR(FreqStepHz(-5), 19.686, 1e-3);
    EXPECT_NEAR(BandMarkerGainDb({9999, 0, 0, 0}), 12.0, 1e-9);
}

}  // namespace
}  // namespace orv
