#pragma once
// The bytes of a lock password as they travel to the unit.

#include <QString>
#include <string>

namespace orv {

// At most the first four characters, one byte each; a character outside ASCII, which the unit's
// keypad-style password cannot hold, becomes '?'. Shorter passwords are padded by the command.
std::string PasswordBytes(const QString& text);

}  // namespace orv
