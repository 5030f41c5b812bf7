#pragma once
// The program's own state directory on the host, where files that belong to no class live
// (recovery files when the drive cannot take them, the printer log).
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace console {

// A variable lookup: the value, or null when it is unset.
using EnvLookup = std::function<const char*(const char*)>;

// A variable's value worth using as a directory: set, not empty, absolute; normalised.
std::optional<std::filesystem::path> AbsolutePathFrom(const char* value);

// $XDG_STATE_HOME/talvena, then ~/.local/state/talvena (HOME, else the user's home from the
// password database). Unset, empty or relative variables are passed over.
std::vector<std::filesystem::path> StateDirectories(const EnvLookup& env);

// Makes the directory and those above it that are missing, each for the user alone (0700).
// 0, or the errno of the first that could not be made.
int MakePrivateDirectories(const std::filesystem::path& dir);

}  // namespace console
