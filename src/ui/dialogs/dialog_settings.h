#pragma once
// Built-in settings of the dialogs. Nothing here is read from or stored to disk.

namespace orv::dialogset {

// What the lock setup dialog offers as the new password when it opens.
inline constexpr const char* kDefaultLockPassword = "0000";

}  // namespace orv::dialogset
