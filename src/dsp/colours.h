#pragma once
// Colours of curves and markers. The tables are written in the 0x00BBGGRR form the original
// colour constants of the unit's tools use, so they can be compared at a glance.

#include <cstdint>

namespace orv {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb rgbFromBgr(std::uint32_t bgr) {
    return Rgb{std::uint8_t(bgr & 0xFF), std::uint8_t((bgr >> 8) & 0xFF),
               std::uint8_t((bgr >> 16) & 0xFF)};
}

namespace colour {
constexpr Rgb kPurple = rgbFromBgr(0x800080);
constexpr Rgb kOlive = rgbFromBgr(0x008080);
constexpr Rgb kRed = rgbFromBgr(0x0000FF);
constexpr Rgb kLime = rgbFromBgr(0x00FF00);
constexpr Rgb kYellow = rgbFromBgr(0x00FFFF);
constexpr Rgb kBlue = rgbFromBgr(0xFF0000);
constexpr Rgb kFuchsia = rgbFromBgr(0xFF00FF);
constexpr Rgb kAqua = rgbFromBgr(0xFFFF00);
constexpr Rgb kTeal = rgbFromBgr(0x808000);
constexpr Rgb kMaroon = rgbFromBgr(0x000080);
constexpr Rgb kGray = rgbFromBgr(0x808080);
constexpr Rgb kNavy = rgbFromBgr(0x800000);
constexpr Rgb kWhite = rgbFromBgr(0xFFFFFF);
constexpr Rgb kSkyBlue = rgbFromBgr(0xF0CAA6);
constexpr Rgb kCream = rgbFromBgr(0xF0FBFF);
}  // namespace colour

// Curve colour of channel 0 (InA) ... 7 (Out6); white for anything else.
Rgb channelColour(int channel);
// Marker colour of Plot slot 0 ... 13; white for anything else.
Rgb markerColour(int slot);

}  // namespace orv
