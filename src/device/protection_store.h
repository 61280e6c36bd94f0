#pragma once
// Each unit's protection profile (and the journal of a protected load under way) kept in the
// user's configuration folder, one file per unit named by its link and ID, so that the editor
// and the command line guard the same drivers:
//   ~/.config/orvanta/protection/tcp-127.0.0.1-9761-id1.protect
//   ~/.config/orvanta/journal/tcp-127.0.0.1-9761-id1.load
// The folder follows XDG_CONFIG_HOME.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "device/connection.h"
#include "model/protection_profile.h"

namespace orv {

// The file that holds the profile of the unit at `target` with `unitId`.
QString protectionProfilePath(const LinkTarget& target, int unitId);

// The profile in the file at `path`; an empty one when there is no such file and `mustExist` is
// false. False, with "PATH: reason" in `error`, when the file is there but cannot be read or is
// no profile: a unit whose profile cannot be read must not be treated as one without rules.
bool loadProtectionProfile(const QString& path, ProtectionProfile& out, std::string& error,
                           bool mustExist = false);

// Writes `text` as the profile at `path` once it reads as one (into `out`); false with the reason.
bool saveProtectionProfile(const QString& path, const std::string& text, ProtectionProfile& out,
                           std::string& error);

// A protected load under way (a preset file, several settings, a resumed load), kept in the
// configuration folder until the unit has answered all of it: when the link drops in between,
// the next connect finds it and can finish the load or mute what is unsafe.
struct LoadJournal {
    std::string what;  // "apply show.prs"
    PresetRecord target{};
    bool targetKnown = true;
    std::vector<int> mutedOnTheWay;  // outputs 0..5 the load mutes for a while
};

QString loadJournalPath(const LinkTarget& target, int unitId);
bool writeLoadJournal(const QString& path, const LoadJournal& journal, std::string& error);
// The journal at `path`; nothing when there is none.
std::optional<LoadJournal> readLoadJournal(const QString& path);
void clearLoadJournal(const QString& path);

}  // namespace orv
