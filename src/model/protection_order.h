#pragma once
// The order in which a load's edits reach a unit that has a protection profile. A preset file,
// an A/B switch or several settings at once go out one command at a time, and the unit plays
// every state on the way: a high-pass written after the gain that relies on it, or an output
// unmuted before its crossover arrives, lets a driver hear what it cannot stand. So what eases a
// heard breach or mutes goes first, what unmutes goes last, an edit that would expose a driver
// waits until another makes it safe, and only where no safe order exists is the output muted for
// the rest of the load.

#include <vector>

#include "model/param_edit.h"
#include "model/protection_profile.h"

namespace orv {

// The breaches of the outputs that are heard: a muted output endangers nothing until unmuted.
std::vector<ProtectionBreach> audibleBreaches(const ProtectionProfile& profile,
                                              const PresetRecord& rec);

struct ProtectedOrder {
    std::vector<ParamEdit> edits;
    // Outputs (0..5) muted on the way because no order kept them safe; unmuted at the end when
    // the load leaves them so.
    std::vector<int> mutedOnTheWay;
};

// `edits` as applied in order to a unit holding `from` (each following the link groups of the
// moment), reordered so that no state on the way lets an output be heard breaking a rule worse
// than it is heard at the start or than it is heard in `to`, and followed by whatever still
// differs from `to` there, so that the unit ends holding `to`. Without rules, `edits` keep
// their order.
ProtectedOrder protectedOrder(const ProtectionProfile& profile, const PresetRecord& from,
                              std::vector<ParamEdit> edits, const PresetRecord& to);

// Mutes for every output that breaks a rule of `profile` in `live` and is not muted yet: what
// makes a unit safe when a load cannot be finished.
std::vector<ParamEdit> muteBrokenEdits(const ProtectionProfile& profile, const PresetRecord& live);

}  // namespace orv
