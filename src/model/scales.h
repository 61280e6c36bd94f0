#pragma once
// Step numbers and what they stand for: every parameter travels and is stored as a step. These are
// the conversions to physical values, the display texts, and the conversions of typed or computed
// physical values back to steps. Steps that come from the unit or from a file may be out of range:
// the table look-ups clamp them instead of reading past their tables.

#include <string>
#include <string_view>

#include "model/band_types.h"

namespace orv::scales {

constexpr int kFreqStepMax = 300;
constexpr int kQStepMax = 100;
constexpr int kBandGainStepMax = 240;
constexpr int kChannelGainStepMax = 400;
constexpr int kChannelGainZero = 280;  // the step of 0 dB
constexpr int kRatioStepMax = 15;
constexpr int kKneeStepMax = 12;
constexpr int kDelayMaxSamples = 32640;
constexpr int kSlopeCount = 20;  // slope codes 1..20; 0 is bypassed
constexpr int kPeqTypeCount = kBandTypeCount;
constexpr int kToneFreqCount = 31;
constexpr double kSamplesPerMs = 48.0;
constexpr double kSpeedOfSound = 343.5;              // m/s
constexpr double kFeetPerMetre = 3.2808;             // display
constexpr double kMetresPerFoot = 0.30480370641307;  // typed input

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

int clampStep(int step, int lo, int hi);

// Frequency: 1/30 octave per step, step 170 = 1000 Hz.
double stepToHz(int step);
int hzToStep(double hz);          // unclamped; the caller clamps to 0..300
std::string freqText(double hz);  // "19.7Hz", "1.00KHz"
std::string freqStepText(int step);
std::string eqPageFreqText(double hz);  // " 977.2Hz" below 1 kHz, "%4.2fKHz" above

// Q: the 101-entry table, index = step.
double qFromStep(int step);  // clamps the step to 0..100
int qToStep(double q);       // unclamped; the caller clamps

// PEQ band gain: 0.1 dB steps, 120 = 0 dB.
double bandGainDb(int step);
int bandGainToStep(double db);
std::string eqPageGainText(double db);  // "-3.0dB" / "+3.0dB"

// Channel gain: 0.5 dB steps below step 80, 0.1 dB steps from there, 280 = 0 dB.
double channelGainDb(int step);
std::string channelGainText(int step);  // "+0.0dB", "-60.0dB"
// The nearest step of a gain in dB; unclamped, the caller checks 0..400.
int channelGainToStep(double db);

// Gate and compressor thresholds: dB = (step - kThresholdZero) / 2. Their controls and typed
// entries work in positions, the step less kThresholdZero (position 0 is 0 dB).
constexpr int kThresholdZero = 180;  // the step of 0 dB
constexpr int thresholdPosition(int step) {
    return step - kThresholdZero;
}
constexpr int thresholdFromPosition(int position) {
    return position + kThresholdZero;
}
double thresholdDb(int step);
std::string thresholdText(int step);  // "%+1.1fdB"

// Times: milliseconds = step + 1.
int timeMs(int step);
std::string gateTimeText(int step);  // "%dms"
std::string compTimeText(int step);  // "%3dms"
std::string kneeText(int step);      // "%ddB"

// Compressor ratio.
std::string ratioText(int step);  // "1:2.0", "Limit"
double ratioValue(int step);      // for the transfer curve; limiter is 20.1

// Delay: samples at 48 kHz; unit 0 ms, 1 metres, 2 feet.
double delayMs(int samples);
double delayInUnit(int samples, int unit);
std::string delayText(int samples, int unit);  // "%4.3f ms" / " m" / " ft"
int delayToSamples(double value, int unit);    // unclamped; any other unit gives 0

// Texts of PEQ types (12 characters each) and of a bypassed band.
std::string peqTypeText(int type, bool bypassed);
extern const char* const kBypassText;

// Crossover slope list entries 1..20; code 0 (bypassed) and unknown codes give "".
std::string slopeName(int code);
// The steepness of slope entry `code` in dB per octave (its name's figure); 0 for bypassed and
// unknown codes.
int slopeDbPerOctave(int code);

// Test-tone sine frequencies, index 0..30.
std::string toneFreqText(int index);

// Typed numbers of times and delays: every character one of "0123456789." (empty passes).
bool isNumberText(std::string_view text);

}  // namespace orv::scales
