#include "device/edit_path.h"

#include <utility>

#include "device/device_screen.h"
#include "device/procedure_events.h"
#include "device/session_link.h"
#include "model/param_catalogue.h"
#include "model/protection_order.h"
#include "model/record_diff.h"
#include "model/unit_control.h"
#include "protocol/edit_command.h"

namespace orv {

namespace {
// The values `e` would write, as they stand now on each channel it touches.
std::vector<ParamEdit> valuesOn(const LUnitControl& model, const ParamEdit& e,
                                const std::vector<int>& channels) {
    if (channels.empty()) return {model.current(e)};
    std::vector<ParamEdit> out;
    for (int c : channels) {
        ParamEdit one = e;
        one.channel = c;
        out.push_back(model.current(one));
    }
    return out;
}
}  // namespace

EditResult LEditPath::edit(const ParamEdit& e) {
    return applyEdit(e, false);
}

EditResult LEditPath::applyEdit(const ParamEdit& e, bool forceAppend) {
    LUnitControl& model = parts_.model;
    EditResult done{model.touched(e), 0, {}, {}};
    const PresetRecord after = recordAfter(model.live, e);
    if (const auto faults = changedRangeFaults(model.live, after); !faults.empty()) {
        // Whatever made it (a page, a file, a command), the unit would take the value as some
        // other one; the control that asked goes back to what the model holds.
        done.refused = faults.front().text();
        parts_.screens.model.ParamEdited(model.current(e), done.channels);
        return done;
    }
    // Showing the model sends nothing, so it endangers nothing.
    if (!showingModel() && judged_ == 0 && !protection_.empty() &&
        !std::exchange(overrideOnce_, false)) {
        done.breaches = protectionWorsened(protection_, model.live, after);
        if (!done.breaches.empty()) {
            done.refused = done.breaches.front().text;
            parts_.screens.model.ParamEdited(model.current(e), done.channels);
            return done;
        }
    }
    // The test tone is the unit's generator, not a parameter; an edit that changes nothing, or
    // one made while the screen is being set from the model, is not the user's and leaves no step.
    const bool record = !replaying_ && !showingModel() && stepDepth_ == 0 && editChanges(model, e);
    std::vector<ParamEdit> before;
    if (record) before = valuesOn(model, e, done.channels);
    model.apply(e);
    if (!showingModel())
        if (auto c = commandFor(parts_.link.id(), e))
            if (parts_.link.send(c->record, c->forceAppend || forceAppend)) done.packetsQueued = 1;
    if (record) {
        history_.recordEdit(e, done.channels, std::move(before), valuesOn(model, e, done.channels));
        changed_ = true;
    }
    parts_.screens.model.ParamEdited(e, done.channels);
    if (record) parts_.screens.model.HistoryChanged();
    return done;
}

// ---------------------------------------------------------------- undo and redo

bool LEditPath::canUndo() const {
    return history_.canUndo() && stepDepth_ == 0 &&
           parts_.events->transferStep() == TransferStep::None && !history_.awaitingUnit();
}

bool LEditPath::canRedo() const {
    return history_.canRedo() && stepDepth_ == 0 &&
           parts_.events->transferStep() == TransferStep::None && !history_.awaitingUnit();
}

void LEditPath::replay(const std::vector<ParamEdit>& edits) {
    replaying_ = true;
    for (const ParamEdit& e : edits)
        if (editChanges(parts_.model, e)) applyEdit(e, true);
    replaying_ = false;
}

bool LEditPath::undo() {
    if (!canUndo()) return false;
    stepBack(history_.takeUndo(), true);
    return true;
}

bool LEditPath::redo() {
    if (!canRedo()) return false;
    stepBack(history_.takeRedo(), false);
    return true;
}

// Puts the model and the unit where the step started (undo) or ended (redo).
void LEditPath::stepBack(const UndoStep& s, bool undo) {
    if (s.whole == UndoStep::Whole::None) {
        replay(undo ? s.oldValues : s.newValues);
    } else {
        replay(changeTo(undo ? s.before : s.after));
        parts_.screens.model.ModelReplaced();
    }
    changed_ = true;
    parts_.screens.model.HistoryChanged();
}

void LEditPath::beginStep(UndoStep::Whole what, int channel) {
    if (stepDepth_++ > 0) return;
    stepWhat_ = what;
    stepChannel_ = channel;
    stepBefore_ = parts_.model.live;
}

void LEditPath::endStep(bool awaitUnit) {
    if (stepDepth_ == 0 || --stepDepth_ > 0) return;
    // A recall or an opened file starts afresh; any other step is a change of its own.
    if (stepWhat_ == UndoStep::Whole::Recall || stepWhat_ == UndoStep::Whole::File)
        changed_ = false;
    else if (!(stepBefore_ == parts_.model.live))
        changed_ = true;
    history_.recordWhole(stepWhat_, stepBefore_, parts_.model.live, awaitUnit, stepChannel_);
    parts_.screens.model.HistoryChanged();
}

std::vector<ParamEdit> LEditPath::changeTo(const PresetRecord& to) const {
    return protectedOrder(protection_, parts_.model.live, recordDiff(parts_.model.live, to), to)
        .edits;
}

std::size_t LEditPath::switchTo(const PresetRecord& to, UndoStep::Whole what) {
    const std::vector<ParamEdit> edits = changeTo(to);
    if (edits.empty()) return 0;
    beginStep(what);
    replay(edits);
    endStep(false);
    parts_.screens.model.ModelReplaced();
    return edits.size();
}

void LEditPath::clearHistory(bool tell) {
    const bool had = history_.canUndo() || history_.canRedo();
    history_.clear();
    parts_.screens.model.HistoryChanged();
    if (tell && had) parts_.screens.model.HistoryCleared();
}

bool LEditPath::unitReported() {
    return history_.unitReported(parts_.model.live);
}

}  // namespace orv
