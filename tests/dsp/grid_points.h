#pragma once
// Points of the response grid that several curve tests read.

namespace orv::test {

// The grid point nearest 1 kHz (1000.15 Hz).
constexpr int k1kHzIndex = 2625;

}  // namespace orv::test
