/*
 * Keeps steps on two stacks, newest at the back: recording clears the redo stack and goes through
 * push, while takeUndo and takeRedo move one step across for the caller to replay. A step awaiting
 * the unit has a provisional end until unitReported fills it in.
 */
#include "device/edit_history.h"

#include <iterator>
#include <utility>

namespace orv {

void LEditHistory::recordEdit(const ParamEdit& e, const std::vector<int>& channels,
                              std::vector<ParamEdit> before, std::vector<ParamEdit> after) {
    const Clock::time_point t = now();
    redo_.clear();
    if (!undo_.empty()) {
        UndoStep& top = undo_.back();
        const bool sameControl = top.whole == UndoStep::Whole::None && top.kind == e.kind &&
                                 top.channel == e.channel && top.band == e.band &&
                                 top.channels == channels;
        // The gap runs from the last joined edit, so edits at 0, 700 and 1400 ms make one step.
        // oldValues stays as the first edit left it.
        if (!top.sealed && sameControl && t - top.last <= kJoinGap) {
            top.newValues = std::move(after);
            top.last = t;
            return;
        }
    }
    UndoStep s;
    s.kind = e.kind;
    s.channel = e.channel;
    s.band = e.band;
    s.channels = channels;
    s.oldValues = std::move(before);
    s.newValues = std::move(after);
    s.last = t;
    push(std::move(s));
}

void LEditHistory::recordWhole(UndoStep::Whole what, const PresetRecord& before,
                               const PresetRecord& after, bool awaitingUnit, int channel) {
    // An unchanged record is still kept while awaiting the unit, since unitReported needs a step
    // to complete.
    if (before == after && !awaitingUnit) return;
    redo_.clear();
    UndoStep s;
    s.whole = what;
    s.channel = channel;
    s.before = before;
    s.after = after;
    s.awaitingUnit = awaitingUnit;
    s.sealed = true;
    s.last = now();
    push(std::move(s));
}

bool LEditHistory::unitReported(const PresetRecord& live) {
    // Edits made while the unit was being read may stand above the waiting step.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (!it->awaitingUnit) continue;
        it->awaitingUnit = false;
        it->after = live;
        // A reverse iterator's base is one element further on, hence the next.
        if (it->before == it->after) undo_.erase(std::next(it).base());
        return true;
    }
    return false;
}

bool LEditHistory::awaitingUnit() const {
    for (const UndoStep& s : undo_)
        if (s.awaitingUnit) return true;
    return false;
}

void LEditHistory::seal() {
    if (!undo_.empty()) undo_.back().sealed = true;
}

// The undo stack must not be empty; check canUndo first.
UndoStep LEditHistory::takeUndo() {
    UndoStep s = std::move(undo_.back());
    undo_.pop_back();
    s.sealed = true;
    redo_.push_back(s);
    return s;
}

// Needs a non-empty redo stack. takeUndo already sealed the step, and moving it back cannot exceed
// kDepth, so push is not needed.
UndoStep LEditHistory::takeRedo() {
    UndoStep s = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(s);
    return s;
}

void LEditHistory::clear() {
    undo_.clear();
    redo_.clear();
}

void LEditHistory::push(UndoStep s) {
    // Sealing the previous top stops later edits joining it once the new step is undone.
    seal();
    undo_.push_back(std::move(s));
    while (undo_.size() > kDepth) undo_.pop_front();
}

}  // namespace orv
