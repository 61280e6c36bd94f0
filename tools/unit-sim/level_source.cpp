/*
 * Produces synthetic meter readings from the live parameters. Input levels are worked out first,
 * outputs then pick the louder of those routed to them, and each audible level is packed into
 * three bytes. Levels stay in dB until packing, so gains simply add and the limiter test sees the
 * level before the clamp. The step counter is the one state kept between queries.
 */
#include "level_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "model/scales.h"

namespace orv::sim {

namespace {
// The meters compare a level with their scale values less this offset.
constexpr double kMeterOffsetDb = 38.0;
constexpr double kMaxDb = 24.1;          // just above the 24-bit limit; the clamp takes the rest
constexpr double kFullScaleBits = 19.0;  // value 2^19 reads as 0 dB

// Mute is tested before the test tone, so a muted input stays silent in either mode. Without a
// tone the level swings between -55 and -5 dB before gain.
std::optional<double> inputLevel(const PresetRecord& live, int k, unsigned step) {
    if ((live.inputMuteMask() >> k) & 1) return std::nullopt;
    if (live.testToneMode() != 0) return -6.0 - kMeterOffsetDb;
    const double period = k == 0 ? 37.0 : 53.0;
    const double wave = std::sin(2.0 * std::numbers::pi * step / period + k);
    return -30.0 + 25.0 * wave + scales::channelGainDb(live.input(k).gain());
}
}  // namespace

void encodeLevel(double db, Byte* out) {
    const double v = std::pow(2.0, kFullScaleBits) * std::pow(10.0, std::min(db, kMaxDb) / 20.0);
    // The floor of 1 keeps very low levels above zero. The ceiling packs as FF 7F FF, so no level
    // can be mistaken for the silence marker; 0 dB is 0x080000 and packs as 00 08 00.
    const auto value = std::uint32_t(std::clamp(std::lround(v), 1L, 0x7FFFFFL));
    out[0] = Byte(value >> 8);
    out[1] = Byte(value >> 16);
    out[2] = Byte(value);
}

Bytes LevelSource::next(const PresetRecord& live) {
    Bytes out(kLevelPayloadSize, 0xFF);
    std::optional<double> in[kInputCount];
    for (int k = 0; k < kInputCount; ++k) {
        in[k] = inputLevel(live, k, step_);
        if (in[k]) encodeLevel(*in[k], out.data() + 3 * k);
    }
    Byte limiter = 0;
    for (int k = 0; k < kOutputCount; ++k) {
        const ConstOutputRecord o = live.output(k);
        std::optional<double> loudest;
        for (int i = 0; i < kInputCount; ++i)
            if (((o.matrix() >> i) & 1) && in[i])
                loudest = std::max(loudest.value_or(-200.0), *in[i]);
        if (!loudest || ((live.outputMuteMask() >> k) & 1)) continue;
        const double db = *loudest + scales::channelGainDb(o.gain());
        encodeLevel(db, out.data() + 3 * (kInputCount + k));
        const CompSettings c = o.comp();
        // The offset puts the level on the threshold's scale: -44 dB is compared as -6 dB.
        if (c.ratio != 0 && db + kMeterOffsetDb > scales::thresholdDb(c.threshold))
            limiter |= Byte(1u << k);
    }
    out[24] = limiter;
    ++step_;
    return out;
}

}  // namespace orv::sim
