#pragma once
// Turns the unit's level reply into meter positions and limiter lamp states.

#include <array>
#include <cstdint>
#include <vector>

#include "model/unit_control.h"

namespace orv {

struct LevelReading {
    std::array<int, kChannelCount> position{};  // inputs 0..9, outputs 0..8
    std::array<int, kOutputCount> limiter{};    // 1 while the output's limiter works
    bool operator==(const LevelReading&) const = default;
};

constexpr int kInputMeterSegments = 9;
constexpr int kOutputMeterSegments = 8;

// The level of one channel in dB from its three bytes (middle, most, least significant);
// FF FF FF means no level.
double levelDb(std::uint8_t mid, std::uint8_t msb, std::uint8_t lsb);
// The meter position of a level: how many thresholds (less 38 dB) lie below it.
int meterPosition(double db, bool input);
// A payload shorter than 25 bytes is read as far as it goes; missing bytes count as 0.
// The limiter lamp lights only when the output's compressor ratio is not its first entry.
LevelReading decodeLevels(const std::vector<std::uint8_t>& payload, const LUnitControl& unit);

}  // namespace orv
