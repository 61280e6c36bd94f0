// Fitting an output's bands to a measurement: exact answers found where the grids hold one, the
// limits and locked bands kept, the predicted curve being what the EQ page draws on top of the
// measurement, and the fit of long filter lists.
#include "dsp/eq_fit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/plot_canvas.h"
#include "model/scales.h"

namespace orv {
namespace {

constexpr int kOut = 1;  // Out2

std::array<double, ResponseGrid::kPoints> drawn(const PresetRecord& rec, int output = kOut) {
    NullPlotCanvas canvas;
    Plot plot(canvas);
    LoadOutputCurve(plot, rec, output);
    return plot.Section(curve_layout::kSumSlot).Response;
}

// A measurement on the grid's own frequencies, lo..hi Hz: `level` plus `sign` times the curve
// the output of `rec` draws, plus `extra` where given.
Measurement measured(const PresetRecord& rec, double level, double sign, double loHz = 20,
                     double hiHz = 20000) {
    const auto curve = drawn(rec);
    const auto& grid = ResponseGrid::instance();
    Measurement m;
    for (int i = int(std::ceil(ResponseGrid::indexOfHz(loHz)));
         i <= int(std::floor(ResponseGrid::indexOfHz(hiHz))); ++i) {
        m.freqHz.push_back(grid.freqHz(i));
        m.levelDb.push_back(level + sign * curve[std::size_t(i)]);
    }
    return m;
}

struct B {
    int type, freq;
    double gainDb;
    int q;
};

PresetRecord withBands(std::initializer_list<B> bands, PresetRecord rec = FactoryDefaults()) {
    int b = 0;
    for (const B& x : bands)
        rec.output(kOut).setBand(
            b++, {std::uint16_t(scales::bandGainToStep(x.gainDb)), std::uint16_t(x.freq),
                  std::uint8_t(x.q), std::uint8_t(x.type)});
    return rec;
}

EqFitOptions options() {
    EqFitOptions o;
    o.output = kOut;
    return o;
}

// Over 20 Hz to 20 kHz with the given limits.
EqFitOptions wideOptions(double boostDb, double cutDb, bool applyLevel) {
    EqFitOptions o = options();
    o.loHz = 20;
    o.hiHz = 20000;
    o.maxBoostDb = boostDb;
    o.maxCutDb = cutDb;
    o.applyLevel = applyLevel;
    return o;
}

// A measurement that is the inverse of on-grid bands: the fit brings it to its level.
TEST(EqFit, ExactAnswersOnTheGridAreFound) {
    const PresetRecord sets[] = {
        withBands({{1, 60, 4.0, 10},
                   {0, 95, -8.0, 30},
                   {0, 125, 3.0, 16},
                   {0, 160, -5.0, 40},
                   {0, 200, -3.0, 20},
                   {0, 235, 2.5, 28},
                   {2, 265, -6.0, 10}}),
        // Neighbours a third of an octave apart, a narrow notch and a wide boost.
        withBands({{0, 80, -10.0, 35},
                   {0, 90, -6.0, 35},
                   {0, 140, 5.5, 8},
                   {0, 185, -11.0, 60},
                   {0, 215, -4.0, 25},
                   {0, 225, 3.0, 25},
                   {2, 280, 4.0, 12}}),
    };
    for (const PresetRecord& answer : sets) {
        EqFitTarget target;
        target.levelDb = 80.0;
        EqFitOptions o = options();
        o.loHz = 20;
        o.hiHz = 20000;
        const EqFit fit = FitEq(FactoryDefaults(), measured(answer, 80.0, -1), target, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        EXPECT_LT(fit.after.rmsDb, 0.005) << EqFitReport(fit);
        EXPECT_NEAR(fit.levelOffsetDb, 0, 0.005);
        EXPECT_GT(fit.before.rmsDb, 2.0);
        EXPECT_EQ(fit.edits.size(), 7u);
        const EqFit again = FitEq(FactoryDefaults(), measured(answer, 80.0, -1), target, o);
        EXPECT_EQ(again.bands, fit.bands) << "the same input gives the same bands";
    }
}

// The combined EQ of the output's bands, plus any change of its gain, at every grid point from
// 20 Hz to 20 kHz: what the limits hold.
struct Combined {
    double maxDb = -1e9, minDb = 1e9;
};

Combined combinedEq(const EqFit& fit, const PresetRecord& start = FactoryDefaults()) {
    std::array<double, ResponseGrid::kPoints> eq{};
    for (int b = 0; b < kBandCount; ++b)
        if ((fit.usedMask >> b) & 1 || !((fit.fittedMask >> b) & 1)) {
            const auto c = BandCurve(fit.bands[std::size_t(b)]);
            for (std::size_t i = 0; i < eq.size(); ++i) eq[i] += c[i];
        }
    double gainDb = 0;
    for (const ParamEdit& e : fit.edits)
        if (e.kind == ParamEdit::gain(0, 0).kind)
            gainDb =
                scales::channelGainDb(e.value) - scales::channelGainDb(start.output(kOut).gain());
    Combined c;
    for (int i = int(std::ceil(ResponseGrid::indexOfHz(20)));
         i <= int(std::floor(ResponseGrid::indexOfHz(20000))); ++i) {
        c.maxDb = std::max(c.maxDb, eq[std::size_t(i)] + gainDb);
        c.minDb = std::min(c.minDb, eq[std::size_t(i)] + gainDb);
    }
    return c;
}

// Measurements that ask for more than the limits give: a deep, wide hole and a tall peak (two
// bands stacked would reach them), a rising top end, a narrow notch. The sum of the bands, and
// of the output gain when it takes the level, stays within the limits everywhere, and so does
// each band; the fit still improves what it can and says where it falls short.
TEST(EqFit, TheCombinedEqStaysWithinTheLimits) {
    const PresetRecord hole = withBands({{0, 87, 12.0, 22}, {0, 87, 3.0, 22}, {0, 217, -10.0, 16}});
    const PresetRecord peaks =
        withBands({{0, 100, -12.0, 18}, {0, 102, -6.0, 14}, {2, 270, 8.0, 10}});
    const PresetRecord notch = withBands({{0, 190, 9.0, 70}, {1, 60, -4.0, 10}});
    const struct {
        const char* name;
        const PresetRecord& room;
        double boost, cut;
        bool applyLevel;
    } cases[] = {
        {"hole 6/12", hole, 6, 12, false},      {"hole 2/4", hole, 2, 4, false},
        {"hole 0/3", hole, 0, 3, false},        {"hole 12/0", hole, 12, 0, false},
        {"peaks 6/12", peaks, 6, 12, false},    {"peaks 0/3", peaks, 0, 3, false},
        {"notch 3/3", notch, 3, 3, false},      {"hole 6/12 level", hole, 6, 12, true},
        {"peaks 3/6 level", peaks, 3, 6, true},
    };
    for (const auto& c : cases) {
        const EqFitOptions o = wideOptions(c.boost, c.cut, c.applyLevel);
        const EqFit fit = FitEq(FactoryDefaults(), measured(c.room, 75.0, 1), {}, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        EXPECT_LT(fit.after.rmsDb, fit.before.rmsDb) << c.name;
        const Combined eq = combinedEq(fit);
        EXPECT_LE(eq.maxDb, c.boost + 0.005) << c.name << "\n" << EqFitReport(fit);
        EXPECT_GE(eq.minDb, -c.cut - 0.005) << c.name << "\n" << EqFitReport(fit);
        EXPECT_NEAR(fit.eqMaxDb, eq.maxDb, 1e-9) << c.name;
        EXPECT_NEAR(fit.eqMinDb, eq.minDb, 1e-9) << c.name;
        for (int b = 0; b < kBandCount; ++b) {
            const double g = scales::bandGainDb(fit.bands[std::size_t(b)].gain);
            EXPECT_LE(g, c.boost + 1e-9) << c.name << " band " << b + 1;
            EXPECT_GE(g, -c.cut - 1e-9) << c.name << " band " << b + 1;
        }
    }
    // Where a limit holds the curve back, the fit says where and by how much: the hole needs
    // 15 dB of boost around 100 Hz.
    const EqFit fit =
        FitEq(FactoryDefaults(), measured(hole, 75.0, -1), {}, wideOptions(2, 12, false));
    ASSERT_TRUE(fit.ok) << fit.error;
    ASSERT_FALSE(fit.shortfalls.empty()) << EqFitReport(fit);
    const FitShortfall& worst = *std::max_element(
        fit.shortfalls.begin(), fit.shortfalls.end(),
        [](const auto& a, const auto& b) { return std::fabs(a.errorDb) < std::fabs(b.errorDb); });
    EXPECT_EQ(worst.reason, FitShortfall::BoostLimit);
    EXPECT_LT(worst.errorDb, -3.0);
    EXPECT_LE(worst.loHz, 100.0);
    EXPECT_GE(worst.hiHz, 100.0);
    EXPECT_NE(EqFitReport(fit).find("at the boost limit of +2.0 dB"), std::string::npos)
        << EqFitReport(fit);
}

// Below a speaker's roll-off EQ cannot make it play; boost there only costs power and
// excursion. The usable range ends where the measurement falls 10 dB under its median (or at
// the output's high-pass), nothing is boosted outside it (but for the half dB skirts of boosts
// within it), and the fit says so.
TEST(EqFit, NoBoostOutsideTheUsableRange) {
    // A box rolling off below 60 Hz, a mode to cut at 240 Hz, a dip to fill at 2 kHz.
    PresetRecord speaker = withBands({{0, 108, 6.0, 20}, {0, 200, -5.0, 22}});
    CrossoverSettings x{};
    x.lowCutFreq = std::uint16_t(scales::hzToStep(60));
    x.lowCutSlope = 8;
    speaker.output(kOut).setCrossover(x);
    const Measurement m = measured(speaker, 85, 1);
    const auto& grid = ResponseGrid::instance();
    const struct {
        const char* name;
        int highPassStep;  // the output's own high-pass, 0: none
        double lowestHz, highestHz;
        bool byHighPass;
    } cases[] = {{"roll-off", 0, 28, 60, false},
                 {"high-pass", scales::hzToStep(150), 145, 155, true}};
    for (const auto& c : cases) {
        PresetRecord rec = FactoryDefaults();
        if (c.highPassStep) rec.output(kOut).setCrossover({std::uint16_t(c.highPassStep), 0, 8, 0});
        EqFitOptions o = options();
        o.loHz = 20;
        o.hiHz = 20000;
        const EqFit fit = FitEq(rec, m, {}, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        EXPECT_GT(fit.usableLoHz, c.lowestHz) << c.name;
        EXPECT_LT(fit.usableLoHz, c.highestHz) << c.name;
        EXPECT_GT(fit.usableHiHz, 19000) << c.name;
        EXPECT_EQ(fit.usableByHighPass, c.byHighPass) << c.name;
        EXPECT_LT(fit.after.rmsDb, fit.before.rmsDb) << c.name;
        std::array<double, ResponseGrid::kPoints> eq{};
        for (int b = 0; b < kBandCount; ++b)
            if ((fit.usedMask >> b) & 1) {
                const auto curve = BandCurve(fit.bands[std::size_t(b)]);
                for (std::size_t i = 0; i < eq.size(); ++i) eq[i] += curve[i];
            }
        // The level is free: bands that cut the range on average lift what lies outside as much.
        const double liftDb =
            std::max(0.0, fit.levelOffsetDb - EqFitCheck(rec, m, {}, o).levelOffsetDb);
        for (int i = int(std::ceil(ResponseGrid::indexOfHz(20))); grid.freqHz(i) < fit.usableLoHz;
             ++i)
            ASSERT_LE(eq[std::size_t(i)] + liftDb, 0.505)
                << c.name << " at " << grid.freqHz(i) << " Hz, lifted " << liftDb << " dB\n"
                << EqFitReport(fit);
        const std::string report = EqFitReport(fit);
        EXPECT_NE(report.find("Boost only from " + scales::freqText(fit.usableLoHz)),
                  std::string::npos)
            << report;
        bool named = false;
        for (const FitShortfall& f : fit.shortfalls)
            named = named || (f.reason == FitShortfall::NotUsable && f.loHz < 30);
        EXPECT_TRUE(named) << c.name << "\n" << report;
    }
}

// The target's level is free: a measurement that is the inverse of on-grid bands, 3 dB under the
// target, is flattened exactly and the offset reported. Asked to, the output gain takes it,
// counted with the bands against the boost limit: with room for both the curve is flat and on
// the target's level; with too little, the level is met and the boost the curve needed is named.
TEST(EqFit, TheLevelIsFreeAndTheGainTakesItWhenAsked) {
    const PresetRecord answer =
        withBands({{0, 90, -4.0, 20}, {0, 150, 3.0, 16}, {0, 230, -5.0, 25}});
    EqFitTarget target;
    target.levelDb = 83.0;
    const struct {
        double boost;
        bool apply;
        double gainDb;  // the change the output gain takes
        bool flat;      // the curve flattened (else held at the boost limit)
    } cases[] = {{6, false, 0, true}, {6, true, 3.0, true}, {4, true, 3.0, false}};
    for (const auto& c : cases) {
        const EqFitOptions o = wideOptions(c.boost, 12, c.apply);
        const EqFit fit = FitEq(FactoryDefaults(), measured(answer, 80.0, -1), target, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        const std::string report = EqFitReport(fit);
        EXPECT_EQ(fit.after.rmsDb < 0.01, c.flat) << report;
        EXPECT_EQ(fit.levelApplied, c.apply) << report;
        EXPECT_NEAR(fit.gainChangeDb, c.gainDb, 0.15) << report;
        if (c.flat) {
            EXPECT_NEAR(fit.levelOffsetDb + fit.gainChangeDb, 3.0, 0.05) << report;
        }
        EXPECT_LE(combinedEq(fit).maxDb, c.boost + 0.005) << report;
        EXPECT_NE(report.find(c.apply ? scales::format("Output gain %+.1f dB", fit.gainChangeDb)
                                      : std::string("Level offset +3.0 dB")),
                  std::string::npos)
            << report;
        if (!c.flat) {
            ASSERT_FALSE(fit.shortfalls.empty()) << report;
            EXPECT_EQ(fit.shortfalls.front().reason, FitShortfall::BoostLimit);
        }
    }
}

TEST(EqFit, LockedBandsStayAndCount) {
    // Bands 2 and 5 are locked where the answer needs them; the other five are found.
    const PresetRecord answer = withBands({{0, 70, -6.0, 20},
                                           {0, 110, 4.0, 16},
                                           {0, 150, -9.0, 35},
                                           {0, 190, 3.0, 12},
                                           {0, 215, -7.0, 45},
                                           {0, 245, 2.0, 20},
                                           {2, 275, -4.0, 10}});
    PresetRecord start = FactoryDefaults();
    start.output(kOut).setBand(1, answer.output(kOut).band(1));
    start.output(kOut).setBand(4, answer.output(kOut).band(4));
    EqFitOptions o = options();
    o.lockedMask = (1 << 1) | (1 << 4);
    EqFitTarget target;
    target.levelDb = 70.0;
    const EqFit fit = FitEq(start, measured(answer, 70.0, -1), target, o);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_EQ(fit.bands[1], answer.output(kOut).band(1));
    EXPECT_EQ(fit.bands[4], answer.output(kOut).band(4));
    EXPECT_EQ(fit.fittedMask, 0x7f & ~o.lockedMask);
    EXPECT_EQ(fit.edits.size(), 5u);
    for (const ParamEdit& e : fit.edits) EXPECT_TRUE(e.band != 1 && e.band != 4);
    EXPECT_LT(fit.after.rmsDb, 0.1) << EqFitReport(fit);
}

TEST(EqFit, FewerBandsWhenAsked) {
    const PresetRecord answer =
        withBands({{0, 90, -6.0, 20}, {0, 150, 4.0, 16}, {0, 200, -5.0, 30}, {0, 240, 3.0, 20}});
    for (int bands : {0, 1, 3}) {
        EqFitOptions o = options();
        o.bands = bands;
        const EqFit fit = FitEq(FactoryDefaults(), measured(answer, 80, -1), {}, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        EXPECT_LE(std::popcount(unsigned(fit.usedMask)), bands);
        for (int b = 0; b < kBandCount; ++b)
            if (!((fit.usedMask >> b) & 1)) {
                EXPECT_EQ(fit.bands[std::size_t(b)], FactoryDefaults().output(kOut).band(b));
            }
    }
}

TEST(EqFit, PredictedCurveIsTheMeasurementPlusTheDrawnOutput) {
    PresetRecord rec = withBands({{0, 120, -4.0, 20}, {1, 70, 3.0, 10}, {2, 260, -2.0, 10}});
    rec.output(kOut).setCrossover({60, 270, 17, 8});  // LINK/R-24dB-ish high-pass, low-pass
    rec.output(kOut).setGain(245);                    // -3.5 dB
    rec.setBandBypassMask(kOut, 1 << 2);
    Measurement m;
    for (int k = 0; k < 200; ++k) {
        m.freqHz.push_back(30.0 * std::pow(1.03, k));
        m.levelDb.push_back(70 + 3 * std::sin(k * 0.3));
    }
    const GridCurve g = MeasurementOnGrid(m);
    const GridCurve p = PredictedCurve(rec, kOut, g);
    const auto eq = drawn(rec);
    EXPECT_EQ(p.lo, g.lo);
    EXPECT_EQ(p.hi, g.hi);
    for (int i = g.lo; i <= g.hi; ++i)
        ASSERT_DOUBLE_EQ(p.db[std::size_t(i)], g.db[std::size_t(i)] + eq[std::size_t(i)] - 3.5)
            << i;
}

TEST(EqFit, TargetsFlatTiltedAndFromAFile) {
    const Measurement m = measured(FactoryDefaults(), 80, 1);  // flat at 80 dB
    EqFitOptions o = options();
    o.loHz = 100;
    o.hiHz = 10000;
    // Flat at the measurement's level: nothing to do.
    EqFit fit = FitEq(FactoryDefaults(), m, {}, o);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_NEAR(fit.targetLevelDb, 80.0, 1e-9);
    EXPECT_LT(fit.before.maxDb, 1e-9);
    EXPECT_EQ(fit.usedMask, 0);
    // A tilt of -1 dB an octave over 6.6 octaves: the shelves take it.
    EqFitTarget tilt;
    tilt.tiltDbPerOctave = -1.0;
    fit = FitEq(FactoryDefaults(), m, tilt, o);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_NEAR(fit.before.maxDb, 0.5 * std::log2(10000.0 / 100.0), 0.05);
    EXPECT_LT(fit.after.rmsDb, 0.25 * fit.before.rmsDb) << EqFitReport(fit);
    // A target file is a shape: flat 3 dB above the measurement is the measurement's level.
    Measurement file;
    for (int k = 0; k < 12; ++k) {
        file.freqHz.push_back(10.0 * std::pow(2.0, k));
        file.levelDb.push_back(83.0);
    }
    EqFitTarget curve;
    curve.curve = file;
    fit = FitEq(FactoryDefaults(), m, curve, o);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_NEAR(fit.targetLevelDb, 80.0, 1e-9);
    EXPECT_LT(fit.before.maxDb, 1e-9);
    EXPECT_EQ(fit.usedMask, 0);
    // Asked for, it keeps its own level, 3 dB above the measurement: the level the gain would
    // take, not an error for the bands.
    curve.absolute = true;
    fit = FitEq(FactoryDefaults(), m, curve, o);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_NEAR(fit.targetLevelDb, 83.0, 1e-9);
    EXPECT_NEAR(fit.levelOffsetDb, 3.0, 1e-9);
    EXPECT_LT(fit.before.maxDb, 1e-9);
    EXPECT_EQ(fit.usedMask, 0);
}

// A target normalised near 0 dB against a measurement at 80 dB SPL: taken at its own levels it
// would have every band cut as far as the limit allows and the output silenced. Levelled, the
// fit follows its shape and the output stays at its level; absolute, it is what was asked for.
TEST(EqFit, ATargetFileIsLevelledToTheMeasurementUnlessAbsolute) {
    const Measurement m = measured(withBands({{0, 170, 4.0, 20}}), 80, 1);  // a 4 dB hump
    Measurement shape;  // a house curve: +2 dB below 100 Hz down to 0 dB above 1 kHz
    for (int k = 0; k < 24; ++k) {
        const double hz = 10.0 * std::pow(2.0, k / 2.0);
        shape.freqHz.push_back(hz);
        shape.levelDb.push_back(hz < 100 ? 2.0 : hz > 1000 ? 0.0 : 2.0 - 2 * std::log10(hz / 100));
    }
    EqFitTarget target;
    target.curve = shape;
    EqFitOptions o = options();
    o.loHz = 40;
    o.hiHz = 16000;
    const EqFit levelled = FitEq(FactoryDefaults(), m, target, o);
    ASSERT_TRUE(levelled.ok) << levelled.error;
    // Its mean lies where the flat target would: the measurement's mean level in the range.
    EXPECT_NEAR(levelled.targetLevelDb, EqFitCheck(FactoryDefaults(), m, {}, o).targetLevelDb,
                1e-9);
    EXPECT_LT(levelled.after.rmsDb, 0.5 * levelled.before.rmsDb) << EqFitReport(levelled);
    int lowest = 0;
    for (int b = 0; b < kBandCount; ++b)
        if ((levelled.usedMask >> b) & 1)
            lowest = std::min(lowest, int(std::lround(BandMarkerGainDb(levelled.bands[b]))));
    EXPECT_GT(lowest, -8) << EqFitReport(levelled);  // no stack of full cuts
    // The drawn target is the fit's, about the measurement's level.
    const FitTargetCurve drawnTarget = FitTarget(FactoryDefaults(), m, target, o);
    ASSERT_TRUE(drawnTarget.ok);
    EXPECT_NEAR(drawnTarget.meanDb, levelled.targetLevelDb, 1e-9);
    EXPECT_GT(drawnTarget.meanDb, 79.0);

    target.absolute = true;
    const EqFit absolute = FitEq(FactoryDefaults(), m, target, o);
    ASSERT_TRUE(absolute.ok) << absolute.error;
    EXPECT_LT(absolute.targetLevelDb, 3.0);
    EXPECT_LT(absolute.levelOffsetDb, -70.0);  // the gain, not the bands, would have to go
}

// A range wider than the measurement is fitted where the measurement is, and the fit says so.
TEST(EqFit, ARangeNarrowedToTheMeasurementIsNamed) {
    const Measurement m = measured(withBands({{0, 170, 4.0, 20}}), 80, 1, 200, 5000);
    EqFitOptions o = options();
    const struct {
        double loHz, hiHz;
        bool narrowed;
    } cases[] = {{40, 16000, true}, {300, 16000, true}, {40, 4000, true}, {300, 4000, false}};
    for (const auto& c : cases) {
        o.loHz = c.loHz;
        o.hiHz = c.hiHz;
        const EqFit fit = FitEq(FactoryDefaults(), m, {}, o);
        ASSERT_TRUE(fit.ok) << fit.error;
        EXPECT_EQ(fit.rangeNarrowed, c.narrowed) << c.loHz << "-" << c.hiHz;
        const std::string note = EqFitRangeNote(fit);
        EXPECT_EQ(EqFitReport(fit).find(note) != std::string::npos && !note.empty(), c.narrowed);
        if (c.narrowed) {
            EXPECT_EQ(note, "The measurement covers only " + scales::freqText(fit.loHz) + " to " +
                                scales::freqText(fit.hiHz) + " of the range " +
                                scales::freqText(c.loHz) + " to " + scales::freqText(c.hiHz) +
                                " asked for");
        }
    }
}

// The target drawn beside the predicted curve is the one the fit compares with: same range, same
// mean level, the tilt about the middle of the range; refused where the fit refuses.
TEST(EqFit, TargetForDrawingIsTheFitsTarget) {
    PresetRecord rec = FactoryDefaults();
    rec.output(kOut).setGain(std::uint16_t(scales::channelGainToStep(-6.0)));
    const Measurement m = measured(FactoryDefaults(), 80, 1);
    EqFitOptions o = options();
    o.loHz = 100;
    o.hiHz = 6400;
    EqFitTarget tilt;
    tilt.tiltDbPerOctave = -1.0;
    const FitTargetCurve t = FitTarget(rec, m, tilt, o);
    const EqFit fit = FitEq(rec, m, tilt, o);
    ASSERT_TRUE(t.ok && fit.ok) << t.error << fit.error;
    EXPECT_EQ(t.loHz, fit.loHz);
    EXPECT_EQ(t.hiHz, fit.hiHz);
    EXPECT_NEAR(t.meanDb, fit.targetLevelDb, 1e-9);
    EXPECT_NEAR(t.meanDb, 80.0 - 6.0, 1e-9);  // flat at the measurement's level, with the gain
    const auto& grid = ResponseGrid::instance();
    const double centreHz = std::sqrt(t.loHz * t.hiHz);
    for (int i : {t.curve.lo, (t.curve.lo + t.curve.hi) / 2, t.curve.hi})
        EXPECT_NEAR(t.curve.db[std::size_t(i)], 74.0 - std::log2(grid.freqHz(i) / centreHz), 1e-9);

    o.loHz = 30000;
    o.hiHz = 40000;
    const FitTargetCurve refused = FitTarget(rec, m, tilt, o);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, FitEq(rec, m, tilt, o).error);
}

TEST(EqFit, RefusesWhatCannotBeFitted) {
    const Measurement m = measured(FactoryDefaults(), 80, 1, 1000, 5000);
    const struct {
        const char* name;
        EqFitOptions o;
        const char* error;
    } cases[] = {
        {"range outside the measurement",
         {kOut, 40, 900, 6, 12, 7, 0, 1.0 / 6},
         "the measurement (1000.15 to 4993.02 Hz) covers less than a third of an octave of the "
         "range 40 to 900 Hz"},
        {"falling range",
         {kOut, 2000, 1000, 6, 12, 7, 0, 1.0 / 6},
         "the range must rise, within 1 Hz to 48 kHz"},
        {"boost beyond the unit",
         {kOut, 40, 16000, 13, 12, 7, 0, 1.0 / 6},
         "the boost and cut limits lie within 0 to 12 dB"},
        {"eight bands",
         {kOut, 40, 16000, 6, 12, 8, 0, 1.0 / 6},
         "0 to 7 bands, and smoothing of at most 2 octaves"},
        {"no such output", {6, 40, 16000, 6, 12, 7, 0, 1.0 / 6}, "no such output"},
    };
    for (const auto& c : cases) {
        const EqFit fit = FitEq(FactoryDefaults(), m, {}, c.o);
        EXPECT_FALSE(fit.ok) << c.name;
        EXPECT_EQ(fit.error, c.error) << c.name;
        EXPECT_TRUE(fit.edits.empty()) << c.name;
    }
}

// AutoEQ publishes ten filters; the unit's seven bands draw their sum.
TEST(EqFit, LongFilterListsAreFitted) {
    const FilterListParse p = ParseFilterList(
        "Preamp: -6.1 dB\n"
        "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.70\n"
        "Filter 2: ON PK Fc 180 Hz Gain -3.2 dB Q 0.9\n"
        "Filter 3: ON PK Fc 1200 Hz Gain 2.1 dB Q 1.8\n"
        "Filter 4: ON PK Fc 2900 Hz Gain -4.4 dB Q 2.5\n"
        "Filter 5: ON PK Fc 4300 Hz Gain 3.0 dB Q 3.1\n"
        "Filter 6: ON PK Fc 6100 Hz Gain -2.7 dB Q 4.0\n"
        "Filter 7: ON PK Fc 8000 Hz Gain 1.9 dB Q 2.2\n"
        "Filter 8: ON PK Fc 45 Hz Gain 1.2 dB Q 1.1\n"
        "Filter 9: ON PK Fc 650 Hz Gain -1.0 dB Q 1.4\n"
        "Filter 10: ON HSC Fc 10000 Hz Gain -3.5 dB Q 0.70\n");
    ASSERT_TRUE(p.ok) << p.error;
    const EqFit fit = FitFilterList(p.list, kOut, false);
    ASSERT_TRUE(fit.ok) << fit.error;
    EXPECT_EQ(fit.edits.size(), 8u);  // seven bands and the gain
    EXPECT_EQ(fit.edits.back().kind, ParamEdit::gain(kInputCount + kOut, 0).kind);
    EXPECT_GT(fit.before.rmsDb, 2.0);
    EXPECT_LT(fit.after.rmsDb, 0.35) << EqFitReport(fit);
    EXPECT_LT(fit.after.maxDb, 1.5) << EqFitReport(fit);

    const FilterListParse loud =
        ParseFilterList("Preamp: -80 dB\nFilter 1: ON PK Fc 100 Hz Gain 3 dB Q 1\n");
    EXPECT_EQ(FitFilterList(loud.list, kOut, false).error,
              "line 1: Preamp -80.0 dB is outside the unit's gain of -60 to +12 dB");
    EXPECT_TRUE(FitFilterList(loud.list, kOut, true).ok);

    // A value that draws no curve is refused with its line, clamped or not.
    const FilterListParse endless = ParseFilterList(
        "Filter 1: ON PK Fc 100 Hz Gain 3 dB Q 1\nFilter 2: ON PK Fc 1000 Hz Gain 1e20 dB Q 1\n");
    ASSERT_TRUE(endless.ok) << endless.error;
    for (bool clamp : {false, true})
        EXPECT_EQ(FitFilterList(endless.list, kOut, clamp).error,
                  "line 2: PK Fc 1000 Hz Gain 1e+20 dB Q 1 has no finite response");
}

}  // namespace
}  // namespace orv
