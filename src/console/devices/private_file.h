#pragma once
// Files written whole into a directory held open: a new file made exclusively there, synced,
// and only then given its name, so a reader never sees half a file and a failure leaves the old
// one as it was. The drive's save and the history's family pages both write this way.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "console/devices/open_inside.h"

namespace console::drive_fs {

// Writes `bytes` to a new file of exactly `mode` in dirFd and gives it `name`. replace true
// renames it over whatever entry holds the name (the entry itself, never what a link leads to);
// false links it in only under a free name (EEXIST when taken). 0, or the errno of the step
// that failed, with nothing left behind.
int PutWholeFile(int dirFd, const std::string& name, std::string_view bytes, mode_t mode, bool replace);

// A file of the program's own under `name`: anything there that is not a regular file (a link,
// a pipe, a directory, a device) is never opened, followed or replaced. A file it replaces keeps
// its mode; a new one gets `newMode`.
struct PrivatePut {
  enum class Status { Written, NotRegular, HostError };
  Status status = Status::Written;
  int hostErrno = 0;  // for HostError
};
PrivatePut PutPrivateFile(int dirFd, const std::string& name, std::string_view bytes, mode_t newMode = 0600);

// A directory for files that other accounts must neither read nor plant links in. A missing one
// is made with its missing parents, each 0700; one that is there must be owned by the user and
// not writable by group or others, and is never changed.
struct PrivateDirectory {
  enum class Status { Ok, NotADirectory, NotOwned, OpenToOthers, HostError };
  Status status = Status::Ok;
  int hostErrno = 0;  // for HostError
  Fd dir;             // for Ok
};
PrivateDirectory OpenPrivateDirectory(const std::filesystem::path& path);

}  // namespace console::drive_fs
