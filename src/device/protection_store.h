#pragma once
// Each unit's protection profile kept in the user's configuration folder, one file per unit
// named by its link and ID, so that the editor and the command line guard the same drivers:
//   ~/.config/orvanta/protection/tcp-127.0.0.1-9761-id1.protect
// The folder follows XDG_CONFIG_HOME.

#include <QString>
#include <string>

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

}  // namespace orv
