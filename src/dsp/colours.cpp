/*
 * Maps a channel or marker slot number to its fixed curve colour through two constant tables, each
 * behind a range check that falls back to white.
 */
#include "dsp/colours.h"

#include <array>

namespace orv {

Rgb channelColour(int channel) {
    using namespace colour;
    static constexpr std::array<Rgb, 8> kChannel = {kPurple, kOlive, kRed,     kLime,
                                                    kYellow, kBlue,  kFuchsia, kAqua};
    // The signed test runs before the cast: -1 turned into size_t would be a huge subscript.
    return channel >= 0 && channel < int(kChannel.size()) ? kChannel[std::size_t(channel)] : kWhite;
}

Rgb markerColour(int slot) {
    using namespace colour;
    static constexpr std::array<Rgb, 14> kMarker = {kRed,   kYellow,  kFuchsia, kAqua, kLime,
                                                    kBlue,  kSkyBlue, kPurple,  kTeal, kMaroon,
                                                    kCream, kOlive,   kGray,    kNavy};
    return slot >= 0 && slot < int(kMarker.size()) ? kMarker[std::size_t(slot)] : kWhite;
}

}  // namespace orv
