#include "model/protection_order.h"

#include <algorithm>
#include <utility>

#include "model/record_diff.h"
#include "model/unit_control.h"

namespace orv {

namespace {

bool outputMutedIn(const PresetRecord& rec, int output) {
    return (rec.outputMuteMask() >> output) & 1;
}

bool unmutes(const ParamEdit& e) {
    return e.kind == ParamKind::Mute && e.value == 0;
}

double amountOf(const std::vector<ProtectionBreach>& list, const ProtectionBreach& b) {
    for (const ProtectionBreach& w : list)
        if (w.output == b.output && w.rule == b.rule) return w.amount;
    return 0;
}

// Applies edits to a record as the unit would, keeping one model for the whole ordering: a fresh
// one per step would clear the stored slots' room each time.
class RecordStepper {
  public:
    PresetRecord after(const PresetRecord& rec, const ParamEdit& e) {
        model_.live = rec;
        model_.apply(e);
        return model_.live;
    }

  private:
    LUnitControl model_;
};

}  // namespace

std::vector<ProtectionBreach> audibleBreaches(const ProtectionProfile& profile,
                                              const PresetRecord& rec) {
    std::vector<ProtectionBreach> out = protectionBreaches(profile, rec);
    std::erase_if(out, [&](const ProtectionBreach& b) { return outputMutedIn(rec, b.output); });
    return out;
}

namespace {

std::uint16_t linkMaskOf(const PresetRecord& rec, int ch) {
    return isInput(ch) ? rec.input(ch).linkMask() : rec.output(ch - kInputCount).linkMask();
}

void setLinkMaskOf(PresetRecord& rec, int ch, std::uint16_t mask) {
    if (isInput(ch))
        rec.input(ch).setLinkMask(mask);
    else
        rec.output(ch - kInputCount).setLinkMask(mask);
}

}  // namespace

std::vector<ParamEdit> muteBrokenEdits(const ProtectionProfile& profile, const PresetRecord& live) {
    std::vector<ParamEdit> out;
    PresetRecord state = live;
    for (const ProtectionBreach& b : protectionBreaches(profile, live)) {
        if (outputMutedIn(state, b.output)) continue;
        out.push_back(ParamEdit::mute(kInputCount + b.output, true));
        state = recordAfter(state, out.back());
    }
    return out;
}

ProtectedOrder protectedOrder(const ProtectionProfile& profile, const PresetRecord& from,
                              std::vector<ParamEdit> edits, const PresetRecord& to) {
    ProtectedOrder out;
    RecordStepper step;
    PresetRecord state = from;
    const auto take = [&](const ParamEdit& e) {
        state = step.after(state, e);
        out.edits.push_back(e);
    };

    // What may be heard on the way: a breach as bad as it is heard at the start, or as it is
    // heard where the load ends (judged, or overridden, by the caller), and nothing beyond.
    const std::vector<ProtectionBreach> heardAtStart = audibleBreaches(profile, from);
    std::vector<ProtectionBreach> tolerated = heardAtStart;
    for (const ProtectionBreach& b : audibleBreaches(profile, to))
        if (b.amount > amountOf(tolerated, b)) tolerated.push_back(b);
    const auto exposed = [&](const PresetRecord& rec) {
        std::vector<ProtectionBreach> over = audibleBreaches(profile, rec);
        std::erase_if(
            over, [&](const ProtectionBreach& b) { return b.amount <= amountOf(tolerated, b); });
        return over;
    };
    const auto eases = [&](const PresetRecord& rec) {
        const std::vector<ProtectionBreach> now = audibleBreaches(profile, rec);
        return std::any_of(heardAtStart.begin(), heardAtStart.end(),
                           [&](const ProtectionBreach& b) { return amountOf(now, b) < b.amount; });
    };

    // Places `batch` from the state reached so far: what tightens first (a mute, an edit that
    // eases a heard breach), what unmutes last, the rest in its own order between them; each
    // goes once it exposes nothing. Without rules, in its own order.
    const auto place = [&](std::vector<ParamEdit> batch) {
        if (profile.empty()) {
            for (const ParamEdit& e : batch) take(e);
            return;
        }
        std::vector<std::pair<int, ParamEdit>> ranked;
        for (ParamEdit& e : batch) {
            const int rank = e.kind == ParamKind::Mute     ? (e.value ? 0 : 2)
                             : eases(step.after(state, e)) ? 0
                                                           : 1;
            ranked.emplace_back(rank, std::move(e));
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<ParamEdit> pending;
        for (auto& r : ranked) pending.push_back(std::move(r.second));
        while (!pending.empty()) {
            auto safe = std::find_if(pending.begin(), pending.end(), [&](const ParamEdit& e) {
                return exposed(step.after(state, e)).empty();
            });
            if (safe != pending.end()) {
                take(*safe);
                pending.erase(safe);
                continue;
            }
            // Nothing can go without exposing a driver. An unmute waits for a later round,
            // once the output is safe; anything else goes with the outputs it exposes muted
            // first. Each turn sends an edit, drops an unmute or mutes another output, so the
            // loop ends.
            const ParamEdit first = pending.front();
            pending.erase(pending.begin());
            if (unmutes(first)) continue;
            bool muted = false;
            for (const ProtectionBreach& b : exposed(step.after(state, first))) {
                if (outputMutedIn(state, b.output)) continue;
                take(ParamEdit::mute(kInputCount + b.output, true));
                if (std::find(out.mutedOnTheWay.begin(), out.mutedOnTheWay.end(), b.output) ==
                    out.mutedOnTheWay.end())
                    out.mutedOnTheWay.push_back(b.output);
                muted = true;
            }
            // An edit that exposes an output a mute cannot hold (none is known) still goes,
            // so that the load is never cut short.
            if (muted)
                pending.insert(pending.begin(), first);
            else
                take(first);
        }
    };
    // Places what still differs from `target` until nothing does: a round or two settle an
    // unmute that waited or a mute put in on the way.
    const auto settle = [&](const PresetRecord& target) {
        for (int round = 0; round < 3 && !(state == target); ++round)
            place(recordDiff(state, target));
        return state == target;
    };

    place(std::move(edits));
    if (settle(to)) return out;
    // A linked channel's edit writes its whole group as the group stands at that moment, so
    // values that differ within a group, or groups that change, cannot always be reached
    // through the groups. Then every channel stands alone while the values are set, and the
    // groups of `to` come last.
    PresetRecord alone = to;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const auto own = std::uint16_t(1u << (ch - firstOfKind(ch)));
        setLinkMaskOf(alone, ch, own);
        if (linkMaskOf(state, ch) != own) take(ParamEdit::linkMask(ch, own));
    }
    // Alone, each edit writes its own channel and nothing can undo another; what an override
    // leaves unsafe is sent as it is, so that the unit ends where the load does.
    if (!settle(alone))
        for (const ParamEdit& e : recordDiff(state, alone)) take(e);
    for (int ch = 0; ch < kChannelCount; ++ch)
        if (linkMaskOf(state, ch) != linkMaskOf(to, ch))
            take(ParamEdit::linkMask(ch, linkMaskOf(to, ch)));
    return out;
}

}  // namespace orv
