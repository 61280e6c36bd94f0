#pragma once
// The band table's value rules, apart from its widgets: the spin position ranges, the texts each
// field shows for a position, the conversions the setters apply, and the rules for typed entries.
// Typed text is outside input: a rule returns no value when the text is refused, and every value
// it does return is already within its range.

#include <optional>
#include <string>
#include <string_view>

namespace orv::peq {

// Spin positions. The frequency position is the frequency index less 170 (1000 Hz at 0).
constexpr int kFreqPosMin = -170;
constexpr int kFreqPosMax = 130;
constexpr int kFreqIndexOffset = 170;
constexpr int kQPosMin = 0;
constexpr int kQPosMax = 100;
constexpr int kQPosStart = 20;
constexpr int kGainPosMin = -120;  // tenths of a dB
constexpr int kGainPosMax = 120;

// Peak and the all-passes (types 0, 5, 6) take every Q; a shelf or cut keeps its Q at 3.0
// (position 35) or below, and a band that becomes one starts at Q 0.71 (position 10).
constexpr int kShelfQPosMax = 35;
constexpr int kShelfQPosStart = 10;
bool keepsItsQ(int type);
// The highest Q position a band of `type` takes.
int qPosMaxOfType(int type);

// Field texts for a position (positions out of range are clamped first).
std::string freqPosText(int pos);       // "19.7Hz", "1.52KHz"
std::string qPosText(int pos);          // "1.26"
std::string gainPosText(int pos);       // "0dB", "-3.5dB", "12dB"
std::string shortestDbText(double db);  // the shortest decimal form of db, then "dB"

double freqPosHz(int pos);
double qPosValue(int pos);

// Setter conversions, each clamped to its position range.
int freqPosFromHz(double hz);         // rounded on three significant digits of the step count
int gainPosFromDb(double db);         // integer part of db x 10
int gainPosRoundedFromDb(double db);  // from hundredths, same magnitude for +g and -g

// Typed entries. The frequency rule returns the frequency index 0..300; Q and gain return their
// spin positions.
std::optional<int> freqEntryIndex(std::string_view text);
std::optional<int> qEntryPos(std::string_view text);
std::optional<int> gainEntryPos(std::string_view text);

}  // namespace orv::peq
