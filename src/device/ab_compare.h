#pragma once
// A/B comparison on the unit: two snapshots of the live parameters, each taken by one click, and a
// switch that brings the unit to the other one by sending only the parameters that differ (one
// undo step each time). It knows which snapshot is active and whether the live parameters have
// moved away from it since.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "model/preset_record.h"

namespace orv {

class LDeviceSession;

class LAbCompare {
  public:
    enum Slot { A = 0, B = 1 };

    explicit LAbCompare(LDeviceSession& session) : session_(session) {}

    // Takes the live parameters as snapshot `slot`, which becomes the active one.
    void set(Slot slot);
    bool has(Slot slot) const { return bool(snaps_[slot]); }
    const std::optional<PresetRecord>& snapshot(Slot slot) const { return snaps_[slot]; }
    // The snapshot the unit was last brought to or taken from; nothing before the first.
    std::optional<Slot> active() const { return active_; }

    // Brings the live parameters to snapshot `slot` (sending only what differs) and makes it the
    // active one. Returns the number of parameters sent; nothing happens without that snapshot.
    std::size_t select(Slot slot);
    // Selects the snapshot that is not active (A when none is).
    std::size_t toggle();
    // The live parameters differ from the active snapshot.
    bool drifted() const;

    // Writes both snapshots as preset files: `base` + "_A.prs" and + "_B.prs" (a ".prs" ending
    // of `base` is dropped first). False when a snapshot is missing or a file cannot be written;
    // `written` then names what was written so far.
    bool save(const std::string& base, std::string* written = nullptr) const;

  private:
    LDeviceSession& session_;
    std::array<std::optional<PresetRecord>, 2> snaps_;
    std::optional<Slot> active_;
};

}  // namespace orv
