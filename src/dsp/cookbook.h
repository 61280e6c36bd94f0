#pragma once
// The cookbook biquads that measurement programs write their filter lists with (bilinear
// transform pre-warped at the filter's frequency), designed at the unit's 96 kHz so that they can
// be compared point by point with the unit's own sections on the shared grid.

#include "dsp/filter_section.h"
#include "model/filter_list.h"

namespace orv {

Biquad CookbookBiquad(ListFilterType type, double freqHz, double gainDb, double q);

}  // namespace orv
