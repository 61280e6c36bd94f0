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

ProtectedOrder protectedOrder(const ProtectionProfile& profile, const PresetRecord& from,
                              std::vector<ParamEdit> edits) {
    ProtectedOrder out;
    if (profile.empty() || edits.empty()) {
        out.edits = std::move(edits);
        return out;
    }
    RecordStepper step;
    PresetRecord target = from;
    for (const ParamEdit& e : edits) target = step.after(target, e);

    // What may be heard on the way: a breach as bad as it is heard at the start, or as it is
    // heard where the load ends (judged, or overridden, by the caller), and nothing beyond.
    const std::vector<ProtectionBreach> heardAtStart = audibleBreaches(profile, from);
    std::vector<ProtectionBreach> tolerated = heardAtStart;
    for (const ProtectionBreach& b : audibleBreaches(profile, target))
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

    // What tightens first (a mute, an edit that eases a heard breach), what unmutes last, the
    // rest in its own order between them.
    std::vector<std::pair<int, ParamEdit>> ranked;
    for (ParamEdit& e : edits) {
        const int rank = e.kind == ParamKind::Mute    ? (e.value ? 0 : 2)
                         : eases(step.after(from, e)) ? 0
                                                      : 1;
        ranked.emplace_back(rank, std::move(e));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ParamEdit> pending;
    for (auto& r : ranked) pending.push_back(std::move(r.second));

    PresetRecord state = from;
    const auto take = [&](const ParamEdit& e) {
        state = step.after(state, e);
        out.edits.push_back(e);
    };
    while (!pending.empty()) {
        // The first edit that exposes nothing goes next.
        auto safe = std::find_if(pending.begin(), pending.end(), [&](const ParamEdit& e) {
            return exposed(step.after(state, e)).empty();
        });
        if (safe != pending.end()) {
            take(*safe);
            pending.erase(safe);
            continue;
        }
        // Nothing can go without exposing a driver. An unmute waits for the end, where what
        // differs from the load's end is sent; anything else goes with the outputs it exposes
        // muted first. Each turn sends an edit, drops an unmute or mutes another output, so the
        // loop ends.
        const ParamEdit first = pending.front();
        if (unmutes(first)) {
            pending.erase(pending.begin());
            continue;
        }
        bool muted = false;
        for (const ProtectionBreach& b : exposed(step.after(state, first))) {
            if (outputMutedIn(state, b.output)) continue;
            take(ParamEdit::mute(kInputCount + b.output, true));
            if (std::find(out.mutedOnTheWay.begin(), out.mutedOnTheWay.end(), b.output) ==
                out.mutedOnTheWay.end())
                out.mutedOnTheWay.push_back(b.output);
            muted = true;
        }
        // An edit that exposes an output the mute cannot hold (none is known) still goes, so
        // that the load is never cut short.
        if (!muted) {
            take(first);
            pending.erase(pending.begin());
        }
    }
    // Whatever still differs from where the edits in their own order end (the mutes above, an
    // unmute that waited, a link group's values met in another order), unmutes last.
    std::vector<ParamEdit> rest = recordDiff(state, target);
    std::stable_partition(rest.begin(), rest.end(), [](const ParamEdit& e) { return !unmutes(e); });
    for (const ParamEdit& e : rest) take(e);
    return out;
}

}  // namespace orv
