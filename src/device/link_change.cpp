#include "device/link_change.h"

#include "device/device_session.h"

namespace orv {

namespace {

// The leader channel ch follows, itself when the choice names no channel that can lead it.
int checkedLeader(const LinkLeaders& leaders, int ch) {
    const int leader = leaders[std::size_t(ch)];
    if (leader < firstOfKind(ch) || leader > ch) return ch;
    return leaders[std::size_t(leader)] == leader ? leader : ch;
}

}  // namespace

LinkMasks linkMasksFor(const LinkLeaders& leaders) {
    LinkMasks masks{};
    for (int k = 0; k < kChannelCount; ++k) {
        const int leader = checkedLeader(leaders, k);
        masks[std::size_t(leader)] |= std::uint16_t(1u << (k - firstOfKind(k)));
    }
    return masks;
}

bool ChangeLinks(LDeviceSession& session, const LinkLeaders& leaders) {
    const LinkMasks masks = linkMasksFor(leaders);
    const LUnitControl& model = session.model();
    bool changed = false;
    session.BeginStep(UndoStep::Whole::Link);
    for (int m = 0; m < kChannelCount; ++m) {
        const int first = firstOfKind(m);
        const std::uint16_t mask = masks[std::size_t(m)];
        const std::uint16_t current = model.linkMask(m);
        for (int k = m + 1; k <= lastOfKind(m); ++k)
            if (((mask & ~current) >> (k - first)) & 1) session.CopyChannel(m, k, false);
        if (mask != current) {
            session.SetLinkMask(m, mask);
            changed = true;
        }
    }
    session.EndStep(changed && session.identified());
    // Off line the model is already what the unit will hold; nothing is read back.
    if (changed) session.ReloadAfterLinks();
    return changed;
}

}  // namespace orv
