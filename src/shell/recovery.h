#pragma once
// When the program is told to end (Ctrl+C, a closed terminal, a shutdown), a roster holding
// entries that were never saved is written to a recovery file of its own instead of being lost.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/devices/disk.h"
#include "flow/state.h"

namespace shell {

// Where recovery files go when the data directory cannot take them, in this order:
// $XDG_STATE_HOME/talvena, ~/.local/state/talvena, the temporary directory ($TMPDIR, else /tmp).
// Unset, empty or relative variables are passed over; env looks a variable up (null: unset).
std::vector<std::filesystem::path> RecoveryFallbacks(const std::function<const char*(const char*)>& env);

// Writes each roster with unsaved entries to the first free RECOVER1.MAL, RECOVER2.MAL, ...
// (.FML for the female roster) in the current directory of the default drive, in the roster
// file's record form and with the same crash-safe save. A name held by anything (a file of any
// spelling, a directory, a pipe, a link) is passed over; nothing is replaced and no link is
// followed. When the drive cannot take the file (full, read-only, gone), each fallback directory
// is tried in turn, made (mode 0700) when missing; a file there is readable by the user alone.
// Returns one line per roster for the user: where it went, or why it could not be written.
// A roster written is passed to the state's recorder, if any, as pending.
std::vector<std::string> WriteRecoveryFiles(console::Disk& disk, const flow::State& state,
                                            const std::vector<std::filesystem::path>& fallbacks = {});

}  // namespace shell
