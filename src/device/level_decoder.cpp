/*
 * Turns a level reply into meter positions and limiter lamps: three bytes per channel become dB,
 * then a count of thresholds passed.
 */
#include "device/level_decoder.h"

#include <cmath>

namespace orv {

namespace {
constexpr double kInputThresholds[kInputMeterSegments] = {-25, -20, -15, -10, -5, 0, 5, 10, 20};
constexpr double kOutputThresholds[kOutputMeterSegments] = {-25, -15, -10, -5, 0, 5, 10, 26};
constexpr double kThresholdOffset = 38.0;
}  // namespace

double levelDb(std::uint8_t mid, std::uint8_t msb, std::uint8_t lsb) {
    double value = 0.0;
    if (!(mid == 0xFF && msb == 0xFF && lsb == 0xFF))
        value = double((std::uint32_t(msb) << 16) | (std::uint32_t(mid) << 8) | lsb) * 256.0;
    // The small addend keeps log10() from zero: no level gives about -283 dB, below the lowest
    // threshold, so position 0.
    return 20.0 * std::log10((value + 0.000001) * std::pow(2.0, -27));
}

int meterPosition(double db, bool input) {
    const double* table = input ? kInputThresholds : kOutputThresholds;
    const int n = input ? kInputMeterSegments : kOutputMeterSegments;
    // The table must ascend, as counting stops at the first threshold not passed. An input at -40
    // dB passes -63, -58, -53, -48 and -43, giving 5.
    int pos = 0;
    while (pos < n && table[pos] - kThresholdOffset < db) ++pos;
    return pos;
}

LevelReading decodeLevels(const std::vector<std::uint8_t>& payload, const LUnitControl& unit) {
    auto at = [&](std::size_t i) -> std::uint8_t { return i < payload.size() ? payload[i] : 0; };
    LevelReading r;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const std::size_t o = std::size_t(3 * ch);
        r.position[std::size_t(ch)] =
            meterPosition(levelDb(at(o), at(o + 1), at(o + 2)), isInput(ch));
    }
    const std::uint8_t flags = at(24);
    // Bit k is output k, whose channel number is k + 2.
    for (int k = 0; k < kOutputCount; ++k)
        r.limiter[std::size_t(k)] = ((flags >> k) & 1) && unit.comp(k + 2).ratio != 0 ? 1 : 0;
    return r;
}

}  // namespace orv
