#pragma once
// A change of the link groups as one procedure: the masks a choice of leaders makes, each leader's
// settings copied onto its new followers, one undo step, and on line the unit's parameters read
// back. The link window only collects the choice.

#include <array>
#include <cstdint>

#include "model/preset_record.h"

namespace orv {

class LDeviceSession;

// For every channel, the channel it follows: itself when it leads or stands alone. A leader is of
// the channel's own kind (inputs 0..1, outputs 2..7) and not after it.
using LinkLeaders = std::array<int, kChannelCount>;
using LinkMasks = std::array<std::uint16_t, kChannelCount>;

// The masks `leaders` make: a leader's mask holds itself and its followers, counted from the
// first channel of its kind; a follower's mask is 0. A leader out of range, or one that follows
// another channel itself, leaves its channel standing alone.
LinkMasks linkMasksFor(const LinkLeaders& leaders);

// Sets the link groups `leaders` make. Inputs first, then outputs, each leader in ascending order;
// a channel that joins a leader takes the leader's settings first, so the group starts out alike.
// The copies and masks are one undo step; on line it ends with the parameters the unit reports
// afterwards, which are asked for here. Returns whether any mask changed.
bool ChangeLinks(LDeviceSession& session, const LinkLeaders& leaders);

}  // namespace orv
