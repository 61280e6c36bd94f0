// Filter lists onto an output's bands: where each filter goes and what the unit makes of it, the
// refusals (each naming its line, nothing to change), the round trip through the export, and the
// quantisation report.
#include "dsp/eq_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/scales.h"
#include "model/unit_control.h"

namespace orv {
namespace {

EqImport importText(const std::string& text, bool clamp = false, int output = 1) {
    const FilterListParse p = ParseFilterList(text);
    EXPECT_TRUE(p.ok) << p.error;
    return ImportFilterList(p.list, output, clamp);
}

PresetRecord applied(const EqImport& r, const PresetRecord& start = FactoryDefaults()) {
    LUnitControl m;
    m.live = start;
    for (const ParamEdit& e : r.edits) m.apply(e);
    return m.live;
}

int stepOfQ(double q) {
    return scales::qToStep(q);
}

TEST(EqImport, EachFilterLandsWhereTheUnitDrawsItBest) {
    const int out = 1;  // Out2
    struct Band {
        int type, freq, gain, q;
    };
    const struct {
        const char* text;
        const char* where;  // of the list's last filter
        Band band;          // for "band N"
        int slope, freq;    // for the crossover sides
        bool bypassed;
        double maxDb;  // the unit's curve against the cookbook curve of that filter
    } cases[] = {
        // The peak's Q grows with the gain for the same curve: 1.41 x 10^(3/40) = 1.68 -> 1.7.
        {"Filter  1: ON  PK       Fc   1000 Hz  Gain  -3.0 dB  Q  1.41",
         "band 1",
         {0, 170, 90, stepOfQ(1.7)},
         0,
         0,
         false,
         0.05},
        {"Filter: ON PK Fc 1000 Hz Gain -3 dB Q 1.41",
         "band 1",
         {0, 170, 90, stepOfQ(1.7)},
         0,
         0,
         false,
         0.05},
        {"Filter 2: OFF PK Fc 63.5 Hz Gain -8.5 dB Q 4.2",
         "band 1",
         {0, 51, 36, stepOfQ(6.7)},
         0,
         0,
         true,
         0.4},
        // A shelf's corner moves down by 10^(4/80): 120 Hz -> 106.9 Hz, step 73 (106.3 Hz).
        {"Filter 3: ON LS Fc 120 Hz Gain 4.0 dB",
         "band 1",
         {1, 73, 160, stepOfQ(0.71)},
         0,
         0,
         false,
         0.05},
        {"Filter 4: ON HSC Fc 8000 Hz Gain -2.5 dB Q 0.9",
         "band 1",
         {2, 263, 95, stepOfQ(0.89)},
         0,
         0,
         false,
         0.05},
        // Butterworth, Linkwitz-Riley and Bessel second-order passes are crossover slopes.
        {"Filter 5: ON HP Fc 80 Hz", "high-pass", {}, 3, 61, false, 0.2},
        {"Filter 5: ON HPQ Fc 80 Hz Q 0.5", "high-pass", {}, 5, 61, false, 0.2},
        // Bessel-12 at 1 kHz is the cookbook low-pass of Q 0.577 at 1.272 kHz.
        {"Filter 6: ON LPQ Fc 1272.05 Hz Q 0.5773", "low-pass", {}, 4, 170, false, 0.01},
        // What no slope draws goes onto a band of the Low Cut (low-pass) or High Cut type.
        {"Filter 6: ON LPQ Fc 1000 Hz Q 2",
         "band 1",
         {3, 170, 120, stepOfQ(2.0)},
         0,
         0,
         false,
         0.05},
        {"Filter 5: ON HP Fc 80 Hz\nFilter 6: ON HPQ Fc 40 Hz Q 1.3",
         "band 1",
         {4, 31, 120, stepOfQ(1.3)},
         0,
         0,
         false,
         0.3},
        {"Filter 7: ON AP Fc 700 Hz Q 0.7",
         "band 1",
         {6, 155, 120, stepOfQ(0.71)},
         0,
         0,
         false,
         1e-9},
        {"Filter 8: ON PK Fc 250 Hz Gain 2 dB Q 1\nFilter 7: ON AP1 Fc 700 Hz",
         "band 2",
         {5, 155, 120, 25},
         0,
         0,
         false,
         1e-9},
    };
    for (const auto& c : cases) {
        const EqImport r = importText(c.text);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        const EqPlacement& p = r.placements.back();
        EXPECT_EQ(p.where, c.where) << c.text;
        EXPECT_LE(p.maxErrorDb, c.maxDb) << c.text;
        const PresetRecord rec = applied(r);
        const ConstOutputRecord o = rec.output(out);
        if (p.where.starts_with("band")) {
            const int b = std::stoi(p.where.substr(5)) - 1;
            const PeqBand got = o.band(b);
            EXPECT_EQ(got.type, c.band.type) << c.text;
            EXPECT_EQ(got.freq, c.band.freq) << c.text;
            EXPECT_EQ(got.gain, c.band.gain) << c.text;
            EXPECT_EQ(got.q, c.band.q) << c.text;
            EXPECT_EQ(rec.bandBypassed(out, b), c.bypassed) << c.text;
        } else {
            const CrossoverSettings x = o.crossover();
            const bool hp = p.where == "high-pass";
            EXPECT_EQ(hp ? x.lowCutSlope : x.highCutSlope, c.slope) << c.text;
            EXPECT_EQ(hp ? x.lowCutFreq : x.highCutFreq, c.freq) << c.text;
        }
    }
}

TEST(EqImport, UnusedBandsAreResetAndOtherChannelsStay) {
    PresetRecord start = FactoryDefaults();
    for (int b = 0; b < kBandCount; ++b) start.output(1).setBand(b, {200, 100, 50, 2});
    start.output(0).setBand(0, {200, 100, 50, 2});
    start.output(1).setCrossover({40, 250, 10, 15});
    const EqImport r = importText("Preamp: -3.5 dB\nFilter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41");
    // Seven band edits share one command code: each must reach the unit.
    for (const ParamEdit& e : r.edits) EXPECT_TRUE(e.queued);
    const PresetRecord rec = applied(r, start);
    for (int b = 1; b < kBandCount; ++b)
        EXPECT_EQ(rec.output(1).band(b), FactoryDefaults().output(1).band(b)) << b;
    EXPECT_EQ(rec.output(0).band(0), start.output(0).band(0));
    // A list without passes leaves the crossover as it was.
    EXPECT_EQ(rec.output(1).crossover(), start.output(1).crossover());
    EXPECT_EQ(rec.output(1).gain(), 245);  // -3.5 dB
}

TEST(EqImport, RefusalsNameTheLineAndChangeNothing) {
    std::string eight;
    for (int i = 1; i <= 8; ++i)
        eight += scales::format("Filter %d: ON PK Fc %d Hz Gain -1 dB Q 2\n", i, 100 * i);
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {eight,
         "line 8: an eighth band; the unit has seven per output (lines 1, 2, 3, 4, 5, 6, 7 "
         "hold them)"},
        {"\nFilter 1: ON PK Fc 1000 Hz Gain 13 dB Q 1",
         "line 2: Gain +13.0 dB is outside the unit's -12 to +12 dB"},
        {"Filter 1: ON PK Fc 25000 Hz Gain 3 dB Q 1",
         "line 1: Fc 25000 Hz is outside the unit's 19.7 Hz to 20.16 kHz"},
        {"Filter 1: ON HS Fc 19000 Hz Gain 6 dB",
         "line 1: Fc 19000 Hz (for this high shelf the unit's frequency would be 21557 Hz) is "
         "outside the unit's 19.7 Hz to 20.16 kHz"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 0 dB Q 200",
         "line 1: Q 200 is outside what the unit's peak holds here (Q 0.4 to 128)"},
        {"Filter 1: ON PK Fc 1000 Hz Gain -12 dB Q 0.1",
         "line 1: Q 0.1 is outside what the unit's peak holds here (Q 0.2 to 64.2)"},
        {"Filter 1: ON LSC Fc 100 Hz Gain 3 dB Q 4",
         "line 1: Q 4 is outside what the unit's low shelf holds here (Q 0.4 to 3)"},
        {"Filter 1: ON LPQ Fc 1000 Hz Q 5",
         "line 1: Q 5 is outside what the unit's low-pass holds here (Q 0.4 to 3)"},
        {"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1\nPreamp: -70 dB",
         "line 2: Preamp -70.0 dB is outside the unit's gain of -60 to +12 dB"},
    };
    for (const auto& c : cases) {
        const EqImport r = importText(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_TRUE(r.edits.empty()) << c.text;
    }
}

// Numbers that read but draw no curve: refused with their line, clamping or not, never fitted
// onto an arbitrary band with an infinite difference reported.
TEST(EqImport, ValuesWithoutAFiniteResponseAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1\nFilter 2: ON PK Fc 1000 Hz Gain 1e20 dB Q 1",
         "line 2: PK Fc 1000 Hz Gain 1e+20 dB Q 1 has no finite response"},
        {"Filter 1: ON LSC Fc 100 Hz Gain -1e20 dB",
         "line 1: LSC Fc 100 Hz Gain -1e+20 dB Q 0.707107 has no finite response"},
        {"Filter 1: ON HSC Fc 8000 Hz Gain 20000 dB Q 0.7",
         "line 1: HSC Fc 8000 Hz Gain 20000 dB Q 0.7 has no finite response"},
    };
    for (const bool clamp : {false, true})
        for (const auto& c : cases) {
            const EqImport r = importText(c.text, clamp);
            EXPECT_FALSE(r.ok) << c.text;
            EXPECT_EQ(r.error, c.error) << c.text;
        }
}

TEST(EqImport, ClampingBringsOutOfRangeValuesIn) {
    const EqImport r =
        importText("Filter 1: ON PK Fc 25000 Hz Gain 13 dB Q 1\nPreamp: -70 dB", true);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.placements.size(), 2u);
    EXPECT_TRUE(r.placements[0].clamped);
    EXPECT_TRUE(r.placements[1].clamped);
    const PresetRecord rec = applied(r);
    EXPECT_EQ(rec.output(1).band(0).freq, scales::kFreqStepMax);
    EXPECT_GE(rec.output(1).band(0).gain, 239);  // +12 dB, or a step below where it fits better
    EXPECT_EQ(rec.output(1).gain(), 0);
    EXPECT_NE(EqImportReport(r).find("[clamped]"), std::string::npos);
}

// Export, import, export: the same bands, crossover and gain, and the same text.
TEST(EqImport, ImportOfAnExportIsStable) {
    PresetRecord rec = FactoryDefaults();
    const int out = 3;
    // Deterministic variety over every type and the ends of the ranges.
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    for (int round = 0; round < 12; ++round) {
        for (int b = 0; b < kBandCount; ++b) {
            PeqBand band;
            band.type = std::uint8_t(next(7));
            band.freq = std::uint16_t(round == 0 ? (b % 2) * 300 : next(301));
            band.gain = std::uint16_t(round == 0 ? (b % 2) * 240 : next(241));
            const int qMax = (band.type >= 1 && band.type <= 4) ? 35 : 100;
            band.q = std::uint8_t(round == 0 ? (b % 2) * qMax : next(qMax + 1));
            // The list holds no gain for the passes and all-passes, nor a Q for the first-order
            // all-pass: those come back as the flat band's 0 dB and Q.
            if (band.type >= 3) band.gain = 120;
            if (band.type == 5) band.q = 25;
            rec.output(out).setBand(b, band);
        }
        rec.setBandBypassMask(out, std::uint16_t(next(128)));
        // Bypassed, BUTTER-12dB, BESSEL-12dB and LINK/R-12dB sides.
        const std::uint8_t slopes[] = {0, 3, 4, 5};
        rec.output(out).setCrossover(
            {std::uint16_t(next(301)), std::uint16_t(next(301)), slopes[next(4)], slopes[next(4)]});
        rec.output(out).setGain(std::uint16_t(next(401)));

        const EqExport first = ExportFilterList(rec, out);
        EXPECT_TRUE(first.notes.empty()) << round;
        const FilterListParse p = ParseFilterList(first.text);
        ASSERT_TRUE(p.ok) << p.error;
        const EqImport r = ImportFilterList(p.list, out, false);
        ASSERT_TRUE(r.ok) << round << ": " << r.error << "\n" << first.text;
        const PresetRecord back = applied(r);
        for (int b = 0; b < kBandCount; ++b) {
            EXPECT_EQ(back.output(out).band(b), rec.output(out).band(b))
                << "round " << round << " band " << b + 1 << "\n"
                << first.text;
            EXPECT_EQ(back.bandBypassed(out, b), rec.bandBypassed(out, b));
        }
        EXPECT_EQ(back.output(out).crossover(), rec.output(out).crossover()) << round;
        EXPECT_EQ(back.output(out).gain(), rec.output(out).gain()) << round;
        EXPECT_EQ(ExportFilterList(back, out).text, first.text) << round;
        EXPECT_LT(r.maxErrorDb, 0.1) << round << "\n" << EqImportReport(r);
    }
}

TEST(EqImport, ExportNamesWhatTheTextCannotHold) {
    PresetRecord rec = FactoryDefaults();
    rec.output(0).setCrossover({60, 250, 10, 0});  // LINK/R-24dB high-pass, low-pass bypassed
    const EqExport e = ExportFilterList(rec, 0);
    ASSERT_EQ(e.notes.size(), 1u);
    EXPECT_EQ(e.notes[0],
              "the high-pass (LINK/R-24dB at 78.7Hz) has no single filter-list form; not written");
    EXPECT_EQ(e.text.find("HP"), std::string::npos);
}

TEST(EqImport, AFilterOnTheGridReportsNoError) {
    // Q 2.0 of the unit at -6 dB is the cookbook Q 2.0 / 10^(6/40).
    const std::string q = scales::format("%.6f", 2.0 / std::pow(10.0, 6.0 / 40.0));
    const EqImport r = importText("Preamp: -1.5 dB\nFilter 1: ON PK Fc 1000 Hz Gain -6 dB Q " + q +
                                  "\nFilter 2: ON HP Fc 1000 Hz\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(EqImportReport(r),
              "line   2 -> band 1    Peak 1.00KHz -6.0dB Q 2.00  (max 0.00 dB)\n"
              "line   3 -> high-pass BUTTER-12dB 1.00KHz  (max 0.00 dB)\n"
              "line   1 -> gain      -1.5dB  (max 0.00 dB)\n"
              "Quantisation, 20 Hz to 20 kHz: max 0.00 dB, RMS 0.00 dB\n");

    // Off the grid the report shows the difference and where it comes from.
    const EqImport off = importText(
        "Filter 1: ON PK Fc 1000 Hz Gain -6 dB Q 1\n"
        "Filter 2: ON PK Fc 3100 Hz Gain 9 dB Q 9\n");
    ASSERT_TRUE(off.ok) << off.error;
    EXPECT_GT(off.maxErrorDb, 0.05);
    EXPECT_EQ(off.worst, 1);
    EXPECT_NE(EqImportReport(off).find("; most from band 2 (line 2, "), std::string::npos)
        << EqImportReport(off);
}

}  // namespace
}  // namespace orv
