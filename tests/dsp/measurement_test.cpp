// Measurement and target text as measurement programs export it: the formats read, the refusals
// (each naming its line), files read whole or refused, and the curve on the response grid.
#include "dsp/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv {
namespace {

// `n` data rows from 20 Hz up in thirds of an octave: level 70 + k / 2, phase -10 k.
std::string rows(const char* sep, bool comma, bool phase, int n = 12, const char* eol = "\n") {
    // Twelve rows by default, two more than the parser's minimum of ten, so a refusal in a test
    // comes from the line added to them and not from a short curve.
    std::string out;
    for (int k = 0; k < n; ++k) {
        std::string row =
            std::to_string(20.0 * std::pow(2.0, k / 3.0)) + sep + std::to_string(70 + k / 2.0);
        if (phase) row += sep + std::to_string(-10.0 * k);
        // Runs over the finished row and turns only points into commas, so the separator stays as
        // it was. A comma separator together with decimal commas would leave columns that cannot
        // be told apart.
        if (comma)
            for (char& c : row)
                if (c == '.') c = ',';
        out += row + eol;
    }
    return out;
}

// ASCII text as UTF-16, with or without its byte-order mark.
std::string utf16(const std::string& ascii, bool bigEndian, bool mark) {
    // The marks are FE FF for big-endian and FF FE for little-endian. For ASCII the high byte of
    // each unit is zero, so 'A' becomes 00 41 or 41 00. The zeros are appended as single
    // characters, because a C string would end at them.
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

TEST(Measurement, FormatsRead) {
    // The phase flag is what the parser should report, not whether a third column exists. Without
    // a header naming the columns a third one is read as phase; under the header
    // "frequency,raw,error" it is ignored.
    const struct {
        std::string name, text;
        bool phase;
    } cases[] = {
        {"REW text export",
         "* Measurement data measured by REW V5.20.13\n* Source: Out2 woofer\n* Format: 1/3 "
         "octave\n* Freq(Hz) SPL(dB) Phase(degrees)\n" +
             rows(" ", false, true),
         true},
        {"AutoEQ csv", "frequency,raw\n" + rows(",", false, false), false},
        {"named header, tabs", "Freq(Hz)\tSPL(dB)\tPhase(degrees)\n" + rows("\t", false, true),
         true},
        {"header naming no phase: third column left",
         "frequency,raw,error\n" + rows(",", false, true), false},
        {"comma and blank", "# exported\n" + rows(", ", false, true), true},
        {"semicolons, decimal commas", "\"Frequency\";\"Level\"\n" + rows(";", true, false), false},
        {"tabs, decimal commas", rows("\t", true, true), true},
        {"blanks, decimal commas", "// note\n" + rows(" ", true, false), false},
        {"CRLF and a byte-order mark", "\xEF\xBB\xBF" + rows("  ", false, false, 12, "\r\n"),
         false},
        // Windows programs save UTF-16 as often as 8-bit text.
        {"UTF-16 LE with its mark", utf16("* REW\r\n" + rows("\t", false, true), false, true),
         true},
        {"UTF-16 BE without a mark", utf16(rows(" ", false, false), true, false), false},
    };
    for (const auto& c : cases) {
        const MeasurementParse p = ParseMeasurement(c.text);
        // These two are fatal because the lines below index into the vectors, which may be empty
        // or short after a failed parse.
        ASSERT_TRUE(p.ok) << c.name << ": " << p.error;
        ASSERT_EQ(p.m.freqHz.size(), 12u) << c.name;
        EXPECT_NEAR(p.m.freqHz[0], 20.0, 1e-6) << c.name;
        EXPECT_NEAR(p.m.freqHz[11], 20.0 * std::pow(2.0, 11 / 3.0), 1e-4) << c.name;
        // Row 3 has level 70 + 3 / 2 = 71.5 and row 5 has phase -50, so a wrong column or a
        // misread decimal comma shows up here.
        EXPECT_NEAR(p.m.levelDb[3], 71.5, 1e-6) << c.name;
        EXPECT_EQ(p.m.phaseDeg.empty(), !c.phase) << c.name;
        if (c.phase) {
            EXPECT_NEAR(p.m.phaseDeg[5], -50.0, 1e-6) << c.name;
        }
    }
}

TEST(Measurement, RefusedNamingTheLine) {
    const std::string good = rows(" ", false, false);  // lines 1..12
    const struct {
        std::string name, text, error;
    } cases[] = {
        {"too few points", rows(" ", false, false, 9), "9 points; a curve needs at least 10"},
        {"header only", "frequency,raw\n", "0 points; a curve needs at least 10"},
        {"falling frequency", good + "100 70\n",
         "line 13: the frequency does not rise above line 12's"},
        {"repeated frequency", "20 70\n20 71\n" + good,
         "line 2: the frequency does not rise above line 1's"},
        {"not a number", good + "30000 abc\n", "line 13: \"abc\" is not a number"},
        {"NaN", "* REW\n" + good + "30000 nan\n", "line 14: \"nan\" is not a finite value"},
        {"infinity", good + "inf 70\n", "line 13: \"inf\" is not a finite value"},
        {"overflow", good + "30000 1e999\n", "line 13: \"1e999\" is not a finite value"},
        // Finite, but no sound level: a damaged or foreign column.
        {"far too loud", good + "30000 1e+300\n",
         "line 13: the level \"1e+300\" lies outside -300 to +300 dB"},
        {"far too quiet", "20 -300.5\n" + good,
         "line 1: the level \"-300.5\" lies outside -300 to +300 dB"},
        {"UTF-16 cut in half a character", utf16(good, false, true) + "x",
         "the file reads as UTF-16 but ends in half a character"},
        {"no level", good + "30000\n", "line 13: a frequency without a level"},
        {"zero frequency", "0 70\n" + good, "line 1: the frequency must be above 0 Hz"},
        {"text after the data", good + "end of data\n", "line 13: \"end\" is not a number"},
    };
    for (const auto& c : cases) {
        const MeasurementParse p = ParseMeasurement(c.text);
        EXPECT_FALSE(p.ok) << c.name;
        EXPECT_EQ(p.error, c.error) << c.name;
        // A refusal hands back no points at all, not even the good rows read before the offending
        // line.
        EXPECT_TRUE(p.m.freqHz.empty()) << c.name;
    }
}

TEST(Measurement, OnTheGridBetweenItsPointsOnly) {
    Measurement m;
    for (int k = 0; k <= 10; ++k) {
        m.freqHz.push_back(100.0 * std::pow(2.0, k));  // 100 Hz .. 102.4 kHz
        m.levelDb.push_back(k % 2 ? 6.0 : 0.0);
    }
    m.freqHz.back() = 40000;
    const GridCurve g = MeasurementOnGrid(m);
    const auto& grid = ResponseGrid::instance();
    // Together these two pin lo as the first grid point at or above the measurement's lowest
    // frequency, so nothing is extrapolated below it.
    EXPECT_GE(grid.freqHz(g.lo), 100.0);
    EXPECT_LT(grid.freqHz(g.lo - 1), 100.0);
    EXPECT_LE(grid.freqHz(g.hi), 40000.0);
    // Halfway between 100 and 200 Hz on a log scale: halfway between 0 and 6 dB.
    const int mid = int(std::lround(ResponseGrid::indexOfHz(100.0 * std::sqrt(2.0))));
    // Rounding to the nearest point moves the reading by at most half a grid step. With about 263
    // points an octave and 6 dB an octave that is some 0.011 dB, inside the tolerance.
    EXPECT_NEAR(g.db[std::size_t(mid)], 3.0, 0.05);
}

// A file is read and parsed as a whole; a refusal gives the cause without the file's name, so
// that the editor and the command line can each name the file their own way.
TEST(Measurement, FilesReadOrRefusedWithTheirCause) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("orvanta-measurement-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // Binary mode keeps the line ends exactly as given on each platform. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before its path is
    // returned.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    // The files are written while this table is being initialised. missing.txt is never created,
    // and the last case passes the directory itself as the file.
    const struct {
        std::string path;
        bool ok;
        const char* says;
    } cases[] = {
        {write("good.txt", rows(" ", false, true)), true, ""},
        {write("falling.txt", "100 80\n50 80\n" + rows(" ", false, false)), false, "line 2"},
        {write("short.txt", rows(" ", false, false, 3)), false, "3 points"},
        {(dir / "missing.txt").string(), false, "no such file"},
        {dir.string(), false, "is a directory"},
    };
    for (const auto& c : cases) {
        const MeasurementParse p = ReadMeasurementFile(c.path);
        EXPECT_EQ(p.ok, c.ok) << c.path << ": " << p.error;
        // Only a part of the message is looked for here; the exact wording of the parser's
        // refusals is compared in the test above.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.path << ": " << p.error;
        EXPECT_EQ(p.error.find(c.path), std::string::npos) << p.error;
        if (c.ok) {
            EXPECT_EQ(p.m.freqHz.size(), 12u);
        }
    }
    // Reached even when a case fails, because the loop uses only EXPECT checks, which do not leave
    // the test early.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv
