#pragma once
// The unit memory to and from a unit file (.unt), the same file the editor's whole-unit upload
// writes and its download reads, so tests can compare the unit before and after a round trip.

#include <string>

#include "model/file_codec.h"
#include "unit_memory.h"

namespace orv::sim {

// Takes the information block and every stored record of a unit file; each stored record goes
// to the slot its number byte names (records naming no slot 1..30 are skipped). Slots the file
// does not store are left empty. The image's last byte is not in the file and becomes 0.
FileResult loadUnitFile(const std::string& path, UnitMemory& memory);

// The unit file of the memory: information block, stored slots, filler for empty ones.
Bytes unitFileOf(const UnitMemory& memory);
bool dumpUnitFile(const std::string& path, const UnitMemory& memory);

}  // namespace orv::sim
