// Each output's measurement, target, range and fit limits held without a screen: what the page,
// the report and the fit read from it, that the outputs do not share anything, and that the
// target drawn is the one the fit aims at.
#include "dsp/output_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/channel_response.h"
#include "model/scales.h"

namespace orv {
namespace {

// 80 dB with a bump at 200 Hz and a dip at 3 kHz, 1/24 octave apart over loHz..hiHz.
Measurement speaker(double loHz = 20, double hiHz = 20000) {
    Measurement m;
    for (double f = loHz; f <= hiHz; f *= std::pow(2.0, 1.0 / 24)) {
        const double bump = 5 * std::exp(-std::pow(std::log2(f / 200) * 2, 2));
        const double dip = -7 * std::exp(-std::pow(std::log2(f / 3000) * 3, 2));
        m.freqHz.push_back(f);
        m.levelDb.push_back(80 + bump + dip);
    }
    return m;
}

// A target file: `levelDb` at every octave from 10 Hz, falling by `slopeDb` an octave.
Measurement house(double levelDb, double slopeDb) {
    Measurement m;
    for (int k = 0; k < 12; ++k) {
        m.freqHz.push_back(10.0 * std::pow(2.0, k));
        m.levelDb.push_back(levelDb - slopeDb * k);
    }
    return m;
}

// The file target is used only while it is on and a file is chosen; a file stays chosen while
// the target is flat, and a new file replaces it at once when the file target is on.
TEST(OutputMeasurements, TheFileTargetNeedsAFileAndOutlivesTheFlatTarget) {
    OutputMeasurements data;
    constexpr int kTunedOut = 2;
    data.setMeasurement(kTunedOut, speaker(), "speaker.txt");
    const Measurement first = house(75, 0), second = house(70, 1);
    struct Step {
        const char* what;
        std::function<void()> act;
        const Measurement* inUse;  // the expected target curve, or none for flat
        const char* fileName;
    };
    const Step steps[] = {
        {"file target asked without a file", [&] { data.setFileTarget(kTunedOut, true); }, nullptr,
         ""},
        {"a file chosen while flat", [&] { data.setTargetFile(kTunedOut, first, "first.txt"); },
         nullptr, "first.txt"},
        {"file target on", [&] { data.setFileTarget(kTunedOut, true); }, &first, "first.txt"},
        {"another file while on", [&] { data.setTargetFile(kTunedOut, second, "second.txt"); },
         &second, "second.txt"},
        {"flat again", [&] { data.setFileTarget(kTunedOut, false); }, nullptr, "second.txt"},
        {"back to the file", [&] { data.setFileTarget(kTunedOut, true); }, &second, "second.txt"},
        {"measurement removed", [&] { data.removeMeasurement(kTunedOut); }, &second, "second.txt"},
    };
    for (const Step& s : steps) {
        s.act();
        const Measurement* used = data.targetCurve(kTunedOut);
        const EqFitTarget fitted = data.fitTarget(kTunedOut);
        EXPECT_EQ(data.targetFileName(kTunedOut), s.fileName) << s.what;
        EXPECT_EQ(data.settings(kTunedOut).fileTarget, s.inUse != nullptr) << s.what;
        ASSERT_EQ(used != nullptr, s.inUse != nullptr) << s.what;
        ASSERT_EQ(fitted.curve.has_value(), s.inUse != nullptr) << s.what;
        if (s.inUse) {
            EXPECT_EQ(used->levelDb, s.inUse->levelDb) << s.what;
            EXPECT_EQ(fitted.curve->levelDb, s.inUse->levelDb) << s.what;
        }
    }
}

// Whatever is set on one output is that output's alone and is reported under its number; an
// output outside 0..5 takes nothing and reports nothing.
TEST(OutputMeasurements, EachOutputKeepsItsOwnAndReportsItsChanges) {
    OutputMeasurements data;
    std::vector<int> reported;
    data.changed = [&](int out) { reported.push_back(out); };
    const struct {
        const char* what;
        std::function<void(int)> act;
    } changes[] = {
        {"measurement", [&](int out) { data.setMeasurement(out, speaker(), "m.txt"); }},
        {"target file", [&](int out) { data.setTargetFile(out, house(75, 0), "t.txt"); }},
        {"file target", [&](int out) { data.setFileTarget(out, true); }},
        {"range", [&](int out) { data.setRange(out, 100, 8000); }},
        {"tilt", [&](int out) { data.setTilt(out, -0.5); }},
        {"measured hidden", [&](int out) { data.setMeasuredShown(out, false); }},
    };
    for (int out : {-1, 6, 4}) {
        reported.clear();
        for (const auto& c : changes) c.act(out);
        if (out == 4) {
            EXPECT_EQ(reported, std::vector<int>(std::size(changes), 4));
        } else {
            EXPECT_TRUE(reported.empty()) << out;
        }
    }
    for (int out = -1; out <= 6; ++out) {
        const bool set = out == 4;
        EXPECT_EQ(data.has(out), set) << out;
        EXPECT_EQ(data.name(out), set ? "m.txt" : "") << out;
        EXPECT_EQ(data.targetCurve(out) != nullptr, set) << out;
        EXPECT_EQ(data.settings(out).loHz, set ? 100 : 40) << out;
        EXPECT_EQ(data.settings(out).hiHz, set ? 8000 : 16000) << out;
        EXPECT_EQ(data.settings(out).tiltDbPerOctave, set ? -0.5 : 0) << out;
        EXPECT_EQ(data.measuredShown(out), !set && out >= 0 && out < kOutputCount) << out;
        EXPECT_EQ(data.fitOptions(out).output, out) << out;
        EXPECT_TRUE(data.curves(out, FactoryDefaults()).measured.hi < 0 || set) << out;
    }
    EXPECT_EQ(data.fit(3, FactoryDefaults()).error, "no measurement");
    EXPECT_EQ(data.fit(6, FactoryDefaults()).error, "no such output");
}

// The predicted curve is the measurement plus the output's drawn response and gain; the curves
// are drawn less the target's mean level, or less the measurement's own mean where the range
// lies outside it and there is no target.
TEST(OutputMeasurements, CurvesFollowTheOutputAndTheRange) {
    const struct {
        int out;
        double loHz, hiHz;
        bool targetOk;
    } cases[] = {
        {0, 40, 16000, true},
        {5, 200, 2000, true},
        {3, 12000, 16000, false},  // the measurement ends at 10 kHz
    };
    for (const auto& c : cases) {
        PresetRecord rec = FactoryDefaults();
        rec.output(c.out).setGain(std::uint16_t(scales::channelGainToStep(-4.0)));
        rec.output(c.out).setBand(1, {std::uint16_t(scales::bandGainToStep(5.0)), 150, 20, 0});
        OutputMeasurements data;
        data.setMeasurement(c.out, speaker(20, 10000), "m.txt");
        data.setRange(c.out, c.loHz, c.hiHz);
        const OutputMeasurements::Curves got = data.curves(c.out, rec);
        ASSERT_EQ(got.target.ok, c.targetOk) << c.out;
        const GridCurve grid = MeasurementOnGrid(speaker(20, 10000));
        EXPECT_EQ(got.measured.db, grid.db);
        const auto drawn = channelLevelDb(rec, c.out);
        for (int i = grid.lo; i <= grid.hi; i += 97)
            EXPECT_NEAR(got.predicted.db[std::size_t(i)],
                        grid.db[std::size_t(i)] + drawn[std::size_t(i)] - 4.0, 1e-9)
                << c.out << " at " << i;
        double mean = 0;
        if (c.targetOk) {
            mean = got.target.meanDb;
            EXPECT_NEAR(got.target.loHz, c.loHz, c.loHz * 0.03) << c.out;
        } else {
            for (int i = grid.lo; i <= grid.hi; ++i) mean += grid.db[std::size_t(i)];
            mean /= grid.hi - grid.lo + 1;
        }
        EXPECT_NEAR(got.offsetDb, mean, 1e-9) << c.out;
    }
}

// The fit reads the output's settings: it aims at the target the page draws, over the range
// the page shows, within the limits, and leaves locked bands as they are.
TEST(OutputMeasurements, TheFitAimsAtTheDrawnTargetWithinTheSettings) {
    const struct {
        double maxBoostDb, maxCutDb, tilt;
        std::uint8_t locked;
        bool fileTarget;
    } cases[] = {
        {6, 12, 0, 0, false},
        {3, 4, -0.5, 1u << 2, false},
        {0, 6, 0.3, 0b1000001, true},
    };
    constexpr int kTunedOut = 1;
    for (const auto& c : cases) {
        PresetRecord rec = FactoryDefaults();
        PeqBand locked = rec.output(kTunedOut).band(2);
        locked.gain = std::uint16_t(scales::bandGainToStep(-2.0));
        rec.output(kTunedOut).setBand(2, locked);
        OutputMeasurements data;
        data.setMeasurement(kTunedOut, speaker(), "m.txt");
        data.setTargetFile(kTunedOut, house(90, 0.5), "t.txt");
        FitSettings s;
        s.loHz = 60;
        s.hiHz = 12000;
        s.maxBoostDb = c.maxBoostDb;
        s.maxCutDb = c.maxCutDb;
        s.tiltDbPerOctave = c.tilt;
        s.lockedMask = c.locked;
        s.fileTarget = c.fileTarget;
        data.setSettings(kTunedOut, s);

        const EqFit fit = data.fit(kTunedOut, rec);
        ASSERT_TRUE(fit.ok) << fit.error;
        const OutputMeasurements::Curves drawn = data.curves(kTunedOut, rec);
        EXPECT_NEAR(fit.targetLevelDb, drawn.target.meanDb, 1e-9);
        EXPECT_EQ(fit.loHz, drawn.target.loHz);
        EXPECT_EQ(fit.hiHz, drawn.target.hiHz);
        EXPECT_LT(fit.after.rmsDb, fit.before.rmsDb);
        for (int b = 0; b < kBandCount; ++b) {
            const PeqBand& got = fit.bands[std::size_t(b)];
            if ((c.locked >> b) & 1) {
                EXPECT_EQ(got, rec.output(kTunedOut).band(b)) << "band " << b + 1;
                continue;
            }
            EXPECT_LE(scales::bandGainDb(got.gain), c.maxBoostDb + 1e-9) << "band " << b + 1;
            EXPECT_GE(scales::bandGainDb(got.gain), -c.maxCutDb - 1e-9) << "band " << b + 1;
        }
    }
}

}  // namespace
}  // namespace orv
