/*
 * Keeps two copies of the session's live record and moves the unit between them. Taking or
 * selecting a snapshot makes its slot the active one, and drift is a diff of the live record
 * against that slot.
 */
#include "device/ab_compare.h"

#include <cctype>

#include "device/device_session.h"
#include "device/file_save.h"
#include "model/file_codec.h"
#include "model/record_diff.h"

namespace orv {

void LAbCompare::set(Slot slot) {
    snaps_[slot] = session_.model().live;
    active_ = slot;
}

std::size_t LAbCompare::select(Slot slot) {
    if (!snaps_[slot]) return 0;
    active_ = slot;
    return session_.SwitchTo(*snaps_[slot], UndoStep::Whole::AB);
}

std::size_t LAbCompare::toggle() {
    return select(active_ == A ? B : A);
}

bool LAbCompare::drifted() const {
    if (!active_ || !snaps_[*active_]) return false;
    return !recordDiff(session_.model().live, *snaps_[*active_]).empty();
}

bool LAbCompare::save(const std::string& base, std::string* written) const {
    if (!snaps_[A] || !snaps_[B]) return false;
    std::string stem = base;
    if (stem.size() >= 4) {
        // The ending is compared in lower case, so "Mix.PRS" is cut to "Mix" and gives "Mix_A.prs"
        // and "Mix_B.prs".
        std::string tail = stem.substr(stem.size() - 4);
        for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".prs") stem.resize(stem.size() - 4);
    }
    if (written) written->clear();
    for (Slot s : {A, B}) {
        const std::string path = stem + (s == A ? "_A.prs" : "_B.prs");
        if (!saveFile(path, buildPresetFile(*snaps_[s]))) return false;
        // The names are joined with line breaks, without one after the last.
        if (written) *written += (written->empty() ? "" : "\n") + path;
    }
    return true;
}

}  // namespace orv
