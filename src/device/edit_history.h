#pragma once
// The undo and redo history of the edit path. Every edit that goes through the edit path is
// recorded once, as the kind, the channels it touched and their values before and after; a burst
// of edits on one control (a slider or curve drag, a held key) joins into one step. Loading a
// file, recalling a preset, copying or linking channels and switching A/B are one step each,
// kept as the whole record before and after, so that undoing them sends only what differs.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "model/param_edit.h"
#include "model/preset_record.h"

namespace orv {

struct UndoStep {
    // What a whole-record step was; None for a step of single edits. EqReset puts one output's
    // seven bands back to their factory values; its output is `channel`.
    enum class Whole { None, File, Recall, Copy, Link, AB, EqReset };
    Whole whole = Whole::None;

    // A step of single edits: the control (kind, channel, band), the channels written and the
    // values there before the first edit and after the last, one edit per channel (one for the
    // unit-wide kinds).
    ParamKind kind = ParamKind::Gain;
    int channel = 0;
    int band = 0;
    std::vector<int> channels;
    std::vector<ParamEdit> oldValues, newValues;

    // A whole-record step: the live record before and after.
    PresetRecord before{}, after{};
    // The unit is still to report the record this step ends with (after a recall, a copy or a
    // link on line, the editor reads the unit's parameters back).
    bool awaitingUnit = false;

    // Nothing joins a step once it has been undone, redone or followed by another.
    bool sealed = false;
    std::chrono::steady_clock::time_point last{};
};

class LEditHistory {
  public:
    using Clock = std::chrono::steady_clock;
    // Edits of one control closer together than this are one step.
    static constexpr std::chrono::milliseconds kJoinGap{800};
    // Steps kept; the oldest go first.
    static constexpr std::size_t kDepth = 200;

    // The time source (tests set their own).
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    // One edit that changed something: `before` and `after` are the values on `channels`.
    void recordEdit(const ParamEdit& e, const std::vector<int>& channels,
                    std::vector<ParamEdit> before, std::vector<ParamEdit> after);
    // One whole-record step. Nothing is kept when the record did not change and nothing more is
    // awaited.
    void recordWhole(UndoStep::Whole what, const PresetRecord& before, const PresetRecord& after,
                     bool awaitingUnit, int channel = 0);
    // The unit reported its parameters: the step waiting for them takes `live` as its end (and
    // goes when that is where it began). False when no step was waiting.
    bool unitReported(const PresetRecord& live);
    bool awaitingUnit() const;
    // Ends the current step: the next edit starts a new one even on the same control.
    void seal();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const UndoStep* nextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
    const UndoStep* nextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
    // Moves the next step from one list to the other and returns it.
    UndoStep takeUndo();
    UndoStep takeRedo();

    void clear();
    std::size_t size() const { return undo_.size(); }

  private:
    void push(UndoStep s);

    std::deque<UndoStep> undo_;
    std::vector<UndoStep> redo_;
};

}  // namespace orv
