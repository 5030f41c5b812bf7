#pragma once
// When the program is told to end (Ctrl+C, a closed terminal, a shutdown), a roster holding
// entries that were never saved is written to a recovery file of its own instead of being lost.
#include <string>
#include <vector>

#include "console/devices/disk.h"
#include "flow/state.h"

namespace shell {

// Writes each roster with unsaved entries to the first free RECOVER1.MAL, RECOVER2.MAL, ...
// (.FML for the female roster) in the current directory of the default drive, in the roster
// file's record form and with the same crash-safe save; never over an existing file. Returns one
// line per roster for the user: where it went, or why it could not be written.
std::vector<std::string> WriteRecoveryFiles(console::Disk& disk, const flow::State& state);

}  // namespace shell
