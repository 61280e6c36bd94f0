/*
 * Converts the unit's stored integer steps to physical values and display texts, and typed values
 * back to steps. The functions keep no state and share only constant tables; the numeric texts are
 * built by `format`. The conversions from a typed value do not limit their result to the valid
 * steps, and answer input beyond their arithmetic with a number far outside the range, so a caller
 * has to clamp before storing. Lookups by step either clamp or return an empty text.
 */
#include "model/scales.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "model/band_types.h"

namespace orv::scales {

namespace {

// Rounded values growing by roughly 6% a step. qToStep works from the logarithm, not from this
// table, so a changed entry must still land on its own index there.
constexpr double kQTable[kQStepMax + 1] = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56,  0.59,  0.63,  0.67,  0.71, 0.75, 0.79, 0.84, 0.89,
    0.94, 1.0,  1.06, 1.12, 1.19, 1.26, 1.3,   1.4,   1.5,   1.6,   1.7,  1.8,  1.9,  2.0,  2.1,
    2.2,  2.4,  2.5,  2.7,  2.8,  3.0,  3.2,   3.4,   3.6,   3.8,   4.0,  4.2,  4.5,  4.8,  5.0,
    5.3,  5.7,  6.0,  6.3,  6.7,  7.1,  7.6,   8.0,   8.5,   9.0,   9.5,  10.1, 10.7, 11.3, 12.0,
    12.7, 13.5, 14.0, 15.0, 16.0, 17.0, 18.0,  19.0,  20.0,  21.0,  23.0, 24.0, 25.0, 27.0, 29.0,
    30.0, 32.0, 34.0, 36.0, 38.0, 40.0, 43.0,  45.0,  48.0,  51.0,  54.0, 57.0, 60.0, 64.0, 68.0,
    72.0, 76.0, 81.0, 85.0, 91.0, 96.0, 102.0, 108.0, 114.0, 121.0, 128.0};

// Shares its index with kRatioValues. "Limit" pairs with 20.1, a finite value just above 1:20, so
// the values keep rising.
const char* const kRatioTexts[kRatioStepMax + 1] = {
    "1:1.0", "1:1.1", "1:1.3", "1:1.5", "1:1.7", "1:2.0", "1:2.5", "1:3.0",
    "1:3.5", "1:4.0", "1:5.0", "1:6.0", "1:8.0", "1:10",  "1:20",  "Limit"};
constexpr double kRatioValues[kRatioStepMax + 1] = {1.0, 1.1, 1.3, 1.5, 1.7, 2.0,  2.5,  3.0,
                                                    3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 20.0, 20.1};

// slopeDbPerOctave reads the number after the first '-', so a name must hold no earlier dash.
const char* const kSlopeNames[kSlopeCount] = {
    "BUTTER-06dB", "BESSEL-06dB", "BUTTER-12dB", "BESSEL-12dB", "LINK/R-12dB",
    "BUTTER-18dB", "BESSEL-18dB", "BUTTER-24dB", "BESSEL-24dB", "LINK/R-24dB",
    "BUTTER-30dB", "BESSEL-30dB", "BUTTER-36dB", "BESSEL-36dB", "LINK/R-36dB",
    "BUTTER-42dB", "BESSEL-42dB", "BUTTER-48dB", "BESSEL-48dB", "LINK/R-48dB"};

const char* const kToneFreqs[kToneFreqCount] = {
    "20Hz",  "25Hz",   "31.5Hz",  "40Hz",   "50Hz",    "63Hz",   "80Hz",    "100Hz",
    "125Hz", "160Hz",  "200Hz",   "250Hz",  "315Hz",   "400Hz",  "500Hz",   "630Hz",
    "800Hz", "1KHz",   "1.25KHz", "1.6KHz", "2KHz",    "2.5KHz", "3.15KHz", "4KHz",
    "5KHz",  "6.3KHz", "8KHz",    "10KHz",  "12.5KHz", "16KHz",  "20KHz"};

}  // namespace

const char* const kBypassText = "   BYPASS   ";

std::string format(const char* fmt, ...) {
    // Most texts fit the small buffer; a longer one (a quoted name, a whole band list) is
    // formatted again at its full length, never cut.
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    // The first vsnprintf uses up `ap`, so a second pass needs its own copy, taken beforehand.
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::string out;
    // `n` is the full length without the terminator, even when the text was cut: 127 characters
    // fit, 128 do not. A negative `n` is a formatting error and gives an empty text.
    if (n >= 0 && std::size_t(n) < sizeof buf) {
        out.assign(buf, std::size_t(n));
    } else if (n >= 0) {
        out.resize(std::size_t(n));
        // The extra one is room for the terminator, which falls on the string's own.
        std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    }
    va_end(again);
    return out;
}

int clampStep(int step, int lo, int hi) {
    return std::clamp(step, lo, hi);
}

// Thirty steps make an octave and step 170 is 1 kHz, so step 200 is 2 kHz and step 140 is 500 Hz.
double stepToHz(int step) {
    return 1000.0 * std::pow(2.0, (step - 170) / 30.0);
}

int hzToStep(double hz) {
    // Typed text can be anything; keep the arithmetic inside int before the caller clamps.
    if (!(hz > 1e-3)) return -10000;
    if (hz > 1e9) return 10000;
    // The inverse of stepToHz: 1200 Hz gives about 177.89, which is cut to 177 and raised to 178
    // because the rest exceeds one half.
    const double a = std::log(hz * 0.001) / std::log(std::pow(2.0, 1.0 / 30.0)) + 170.0;
    const int whole = int(a);  // truncates towards zero
    return (a - whole > 0.5) ? whole + 1 : whole;
}

std::string freqText(double hz) {
    // Comparing as float lets a value that falls short of 1000 only by double rounding show as
    // 1.00KHz.
    if (float(hz) < 1000.0f) return format("%4.1f", hz) + "Hz";
    return format("%4.2f", hz / 1000.0) + "KHz";
}

std::string freqStepText(int step) {
    return freqText(stepToHz(step));
}

std::string eqPageFreqText(double hz) {
    if (float(hz) < 1000.0f) return format(" %4.1f", hz) + "Hz";
    return format("%4.2f", hz / 1000.0) + "KHz";
}

double qFromStep(int step) {
    return kQTable[clampStep(step, 0, kQStepMax)];
}

int qToStep(double q) {
    // Written negated so that NaN is caught along with zero and negatives.
    if (!(q > 1e-6)) return -10000;
    if (q > 1e9) return 10000;
    // Counts steps down from Q 128 at step 100. Q 1.0 lies about 83.8 steps below, rounded to 84,
    // which gives step 16, where the table holds 1.0.
    const double c = std::log(128.0 / q) / std::log(1.0596);
    const double whole = std::floor(c);
    const int rounded = int(whole) + ((c - whole) >= 0.5 ? 1 : 0);
    return 100 - rounded;
}

double bandGainDb(int step) {
    return (step - 120) * 0.1;
}

int bandGainToStep(double db) {
    if (!(std::fabs(db) < 1e6)) return db > 0 ? 10000 : -10000;
    // The cast cuts towards zero: 3.27 dB gives 32 and so step 152. channelGainToStep rounds
    // instead.
    return int(db * 10.0) + 120;
}

std::string eqPageGainText(double db) {
    return (db < 0 ? format("%4.1f", db) : format("+%3.1f", db)) + "dB";
}

double channelGainDb(int step) {
    const int p = step - kChannelGainZero;
    if (p >= 0) return p * 0.1;
    const int e = -p;
    // Past 200 steps below zero each step is worth 0.5 dB: 210 steps down is 10 * 0.5 + 20, or -25
    // dB.
    return -(e > 200 ? (e - 200) * 0.5 + 20.0 : e * 0.1);
}

int channelGainToStep(double db) {
    if (!(std::fabs(db) < 1e6)) return db > 0 ? 10000 : -10000;
    // 0.1 dB steps down to -20 dB (step 80), 0.5 dB steps below.
    if (db >= -20.0) return kChannelGainZero + int(std::lround(db * 10.0));
    // Step 80 is where both branches meet, at -20 dB; -25 dB gives 80 - 10 = 70. It has to move
    // along with channelGainDb if the scale changes.
    return 80 - int(std::lround((-20.0 - db) * 2.0));
}

std::string channelGainText(int step) {
    const double db = channelGainDb(step);
    // The sign comes from the step, so zero gain reads "+0.0dB".
    if (step >= kChannelGainZero) return format("+%3.1fdB", db);
    return format("-%3.1fdB", -db);
}

double thresholdDb(int step) {
    return thresholdPosition(step) * 0.5;
}
std::string thresholdText(int step) {
    return format("%+1.1fdB", thresholdDb(step));
}

int timeMs(int step) {
    return step + 1;
}
std::string gateTimeText(int step) {
    return format("%dms", timeMs(step));
}
std::string compTimeText(int step) {
    return format("%3dms", timeMs(step));
}
std::string kneeText(int step) {
    return format("%ddB", step);
}

std::string ratioText(int step) {
    // Clamped just as in ratioValue, so text and value always refer to the same entry.
    return kRatioTexts[clampStep(step, 0, kRatioStepMax)];
}
double ratioValue(int step) {
    return kRatioValues[clampStep(step, 0, kRatioStepMax)];
}

double delayMs(int samples) {
    return samples / kSamplesPerMs;
}

double delayInUnit(int samples, int unit) {
    switch (unit) {
        case 1:
            // Milliseconds times metres per second, scaled by 0.001, gives metres.
            return samples * kSpeedOfSound / kSamplesPerMs * 0.001;
        case 2:
            return samples * kSpeedOfSound / kSamplesPerMs * kFeetPerMetre * 0.001;
        default:
            return delayMs(samples);
    }
}

std::string delayText(int samples, int unit) {
    static const char* const kFormats[] = {"%4.3f ms", "%4.3f m", "%4.3f ft"};
    // An unknown unit becomes 0, which keeps the index inside kFormats and agrees with
    // delayInUnit's fallback to milliseconds.
    const int u = (unit >= 1 && unit <= 2) ? unit : 0;
    return format(kFormats[u], delayInUnit(samples, u));
}

int delayToSamples(double value, int unit) {
    if (!(std::fabs(value) < 1e6)) return value > 0 ? 1000000 : -1000000;
    switch (unit) {
        case 0:
            return int(value * kSamplesPerMs);
        case 1:
            return int(value * kSamplesPerMs * 1000.0 / kSpeedOfSound);
        case 2:
            return int(value * kSamplesPerMs * 1000.0 / kSpeedOfSound * kMetresPerFoot);
        default:
            // Unlike the way back to text, an unknown unit is not taken as milliseconds here but
            // gives no delay.
            return 0;
    }
}

std::string peqTypeText(int type, bool bypassed) {
    if (bypassed) return kBypassText;
    const BandTypeInfo* info = bandTypeInfo(type);
    // Twelve blanks are as wide as kBypassText.
    return info ? info->text : std::string(12, ' ');
}

std::string slopeName(int code) {
    // Codes start at 1, so code 0 has no name.
    if (code < 1 || code > kSlopeCount) return {};
    return kSlopeNames[code - 1];
}

int slopeDbPerOctave(int code) {
    const std::string name = slopeName(code);
    const auto dash = name.find('-');
    // Code 10 is "LINK/R-24dB": atoi reads 24 and stops at the 'd'. No name means no dash and
    // gives 0, which the protection rules read as a bypassed filter.
    return dash == std::string::npos ? 0 : std::atoi(name.c_str() + dash + 1);
}

std::string toneFreqText(int index) {
    if (index < 0 || index >= kToneFreqCount) return {};
    return kToneFreqs[index];
}

bool isNumberText(std::string_view text) {
    // Looks at single characters only: empty text and "1.2.3" both pass, a sign does not.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace orv::scales
