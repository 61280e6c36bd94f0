#pragma once
// The level readings of reply 64. Each query advances a step counter, so the readings move from
// one query to the next without depending on the clock (tests see the same sequence every run).
//
// Payload (25 bytes): for channel i = 0..7 three bytes (middle, most significant, least
// significant) of a 24-bit level whose full scale is about +24 dB; FF FF FF for silence. Byte 24:
// bit k set while the limiter of output k + 1 works.

#include <cstdint>

#include "model/preset_record.h"
#include "protocol/frame.h"

namespace orv::sim {

constexpr std::size_t kLevelPayloadSize = 25;

// The three level bytes of a level in dB (20 log10(value * 2^-19)), clamped to the 24-bit range.
void encodeLevel(double db, Byte* out);

class LevelSource {
  public:
    // Readings for the current parameters: each input follows its own slow wave (a test tone gives
    // a steady level); each output takes the louder of the inputs routed to it plus both gains; a
    // muted or unrouted channel is silent. An output's limiter works when its ratio is not 1:1 and
    // its level is above the compressor threshold.
    Bytes next(const PresetRecord& live);

  private:
    unsigned step_ = 0;
};

}  // namespace orv::sim
