#pragma once
// The one edit path, its undo history, and the whole-record steps (a file, a recall, a copy, a
// link change, an A/B switch) that undo takes back as one.

#include <cstddef>
#include <string>
#include <vector>

#include "device/edit_history.h"
#include "device/session_parts.h"
#include "model/param_edit.h"
#include "model/protection_profile.h"

namespace orv {

// What one edit did.
struct EditResult {
    std::vector<int> channels;      // the channels it touched (empty for unit-wide values)
    std::size_t packetsQueued = 0;  // commands it put on the open link
    // Set when the edit was refused because it would give a field a value the unit does not
    // take ("out3.eq2.gain = 16248 (range 0..240)") or break the unit's protection profile
    // ("Out5: the high-pass is at 800.0Hz, below min-hpf=1200Hz"): nothing changed and nothing
    // was sent.
    std::string refused;
    // The profile's rules it would have broken, or made worse.
    std::vector<ProtectionBreach> breaches;
};

class LEditPath {
  public:
    explicit LEditPath(SessionParts& parts) : parts_(parts) {}

    // Applies `e` to the model (its link group included), sends its command unless the screen
    // is being set from the model, records the step, and tells the screen once which channels it
    // touched. An edit that would leave a field outside what the unit takes is refused whole, and
    // the screen is shown the model's values again.
    EditResult edit(const ParamEdit& e);

    // While one lives, the screen is being set from the model: edits change the model but send
    // nothing and record nothing. Scoped, so that nothing can leave it on.
    class ShowingModel {
      public:
        explicit ShowingModel(LEditPath& path) : path_(path) { ++path_.showing_; }
        ~ShowingModel() { --path_.showing_; }
        ShowingModel(const ShowingModel&) = delete;
        ShowingModel& operator=(const ShowingModel&) = delete;

      private:
        LEditPath& path_;
    };
    bool showingModel() const { return showing_ > 0; }

    // The unit's protection profile: no edit, undo or redo may break one of its rules or make
    // a broken one worse, unless the one edit after overrideOnce(). Whole-record changes go out
    // in the order that keeps the drivers safe on the way (protection_order.h).
    void setProtection(const ProtectionProfile& profile) { protection_ = profile; }
    const ProtectionProfile& protection() const { return protection_; }
    void overrideOnce() { overrideOnce_ = true; }

    // While one lives, a load judged whole against the profile (and allowed, or overridden by
    // the user) is being sent: its edits are not judged again one by one, but still go in the
    // safe order.
    class JudgedWhole {
      public:
        explicit JudgedWhole(LEditPath& path) : path_(path) { ++path_.judged_; }
        ~JudgedWhole() { --path_.judged_; }
        JudgedWhole(const JudgedWhole&) = delete;
        JudgedWhole& operator=(const JudgedWhole&) = delete;

      private:
        LEditPath& path_;
    };

    LEditHistory& history() { return history_; }
    const LEditHistory& history() const { return history_; }
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();
    // Whether the parameters were changed (an edit, an undo or redo, a copy, link or A/B switch)
    // since they were last recalled, opened from a file, stored or uploaded.
    bool changedSinceRecall() const { return changed_; }
    // The parameters are now what was stored, uploaded or read from the unit.
    void markUnchanged() { changed_ = false; }
    // `channel`: the output an EqReset step belongs to.
    void beginStep(UndoStep::Whole what, int channel = 0);
    void endStep(bool awaitUnit);
    std::size_t switchTo(const PresetRecord& to, UndoStep::Whole what);
    // Empties the history; `tell`: the user is told when there was something to undo.
    void clearHistory(bool tell);
    // The unit reported its parameters: a step waiting for them ends. True when one did.
    bool unitReported();

  private:
    EditResult applyEdit(const ParamEdit& e, bool forceAppend);
    void replay(const std::vector<ParamEdit>& edits);
    // A whole-record change from the model's parameters to `to`, in the safe order.
    std::vector<ParamEdit> changeTo(const PresetRecord& to) const;
    void stepBack(const UndoStep& s, bool undo);

    SessionParts& parts_;
    LEditHistory history_;
    int stepDepth_ = 0;
    UndoStep::Whole stepWhat_ = UndoStep::Whole::None;
    int stepChannel_ = 0;
    bool changed_ = false;
    PresetRecord stepBefore_{};
    bool replaying_ = false;
    int showing_ = 0;
    int judged_ = 0;
    ProtectionProfile protection_;
    bool overrideOnce_ = false;
};

}  // namespace orv
