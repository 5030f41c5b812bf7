#pragma once
// Paths inside a drive: host entries looked up by DOS name without regard to case, directory
// parts followed from the drive's root or current directory and never above the root, and what
// the program may see there (no link that leads out of the drive, no pipe or device).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices/device_error.h"
#include "console/devices/dos_name.h"

namespace console::drive_fs {

namespace fs = std::filesystem;

// The canonical form of p, or p itself when it has none (it is missing).
fs::path Canonical(const fs::path& p);
// A drive whose directory is there.
bool IsReady(const fs::path& root);

// What a host entry is to the program: true a directory, false a file, nullopt nothing (absent,
// a device or pipe, a broken link, or a link that leads out of the drive).
std::optional<bool> Kind(const fs::path& p, const fs::path& rootCanonical);

struct HostEntry {
  std::string name;  // as the host spells it
  bool isDirectory;
};

// Looks a checked DOS name up without regard to case: the host's exact spelling first, else the
// first entry in name order that differs only in case.
std::optional<HostEntry> Find(const fs::path& dir, const std::string& wanted, const fs::path& rootCanonical);

fs::path Join(const fs::path& root, const std::vector<std::string>& parts);

// Follows directory parts from `at`, never above the root; nullopt when one is missing or is
// not a name.
std::optional<std::vector<std::string>> Walk(const fs::path& root, const fs::path& rootCanonical,
                                             std::vector<std::string> at, const std::vector<std::string>& parts);

// Where a name's directory is on the host.
struct Place {
  fs::path directory;
  fs::path rootCanonical;
};

// The directory of a name's parts, from the root or from current; 76 when a directory on the
// way is missing.
Place DirectoryOf(const fs::path& root, const std::vector<std::string>& current, const dos::NameParts& parts);

// A file name resolved the way every file operation resolves it: a name DOS would refuse is 64,
// then the drive must be ready, then a name that is only an extension gives `emptyError`, then
// the directories on the way must be there (76).
struct Resolved {
  dos::NameParts parts;
  std::string leaf;  // the name as an 8.3 name
  fs::path root;
  Place place;
};

// ready(letter) gives the drive of a letter (0 for the default) with its root and current
// directory parts, or raises.
template <class ReadyDrive>
Resolved Resolve(std::string_view name, bool wildcards, int emptyError, ReadyDrive ready) {
  Resolved r;
  r.parts = dos::Split(name);
  const dos::NameStatus status = dos::CheckName(r.parts.leaf, wildcards, &r.leaf);
  if (status == dos::NameStatus::Bad) Raise(err::kBadFileName);
  const auto& drive = ready(r.parts.letter);
  if (status == dos::NameStatus::Empty) Raise(emptyError);
  r.root = drive.root;
  r.place = DirectoryOf(drive.root, drive.current, r.parts);
  return r;
}

// A directory that may not be written is a write-protected disk (70). Its mode bits decide, so
// a program run by root sees the protection too.
void RefuseIfWriteProtected(const fs::path& directory);

// A host entry the program does not show (a pipe, a device, a socket, a link leading out of the
// drive or nowhere) stands under the name: it is never replaced by a save.
bool HiddenEntryThere(int dirFd, const std::string& name, const fs::path& directory, const fs::path& rootCanonical);

// Anything at all under the name, in any spelling: a file, a directory, a pipe, a link, a link
// to nowhere.
bool NameTaken(const fs::path& directory, const std::string& name);

}  // namespace console::drive_fs
