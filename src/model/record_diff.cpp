#include "model/record_diff.h"

#include "model/unit_control.h"

namespace orv {

namespace {
// Every value a command can carry, in the order the unit takes a whole record.
std::vector<ParamEdit> everyValue(const PresetRecord& rec) {
    std::vector<ParamEdit> out = recordEdits(rec);
    out.push_back(ParamEdit::delayUnit(rec.delayUnit()));
    for (int k = 0; k < kOutputCount; ++k)
        out.push_back(ParamEdit::eqBypass(k + 2, (rec.eqBypassMask() >> k) & 1));
    return out;
}
}  // namespace

bool editChanges(const LUnitControl& model, const ParamEdit& e) {
    if (e.kind == ParamKind::TestTone) return false;  // the generator, not a stored value
    std::vector<int> channels = model.touched(e);
    const bool unitWide = e.kind == ParamKind::DelayUnit || e.kind == ParamKind::PresetName;
    if (unitWide) channels = {e.channel};
    for (int c : channels) {
        ParamEdit mine = e;
        mine.channel = c;
        mine.dragged = false;
        if (model.current(mine) != mine) return true;
    }
    return false;
}

std::vector<ParamEdit> recordDiff(const PresetRecord& from, const PresetRecord& to) {
    LUnitControl unit;
    unit.live = from;
    std::vector<ParamEdit> out;
    const std::vector<ParamEdit> wanted = everyValue(to);
    // A value can only be set through the link group of its moment; when the groups change on the
    // way, a second pass sets what the first one could not reach. More passes never help.
    for (int pass = 0; pass < 2 && unit.live != to; ++pass) {
        for (const ParamEdit& e : wanted) {
            if (!editChanges(unit, e)) continue;
            unit.apply(e);
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace orv
