/*
 * Opens an existing path beneath a drive root in two passes. The path is first resolved and
 * compared with the root, then walked again from a root descriptor, so the walk holds the result
 * to what the comparison approved.
 */
#include "console/devices/open_inside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace console::drive_fs {

namespace fs = std::filesystem;

int OpenInside(const fs::path& rootCanonical, const fs::path& path, int flags, mode_t mode) {
  std::error_code ec;
  // Resolving needs every component to exist, so a missing name fails here and no new file can be
  // created.
  const fs::path target = fs::canonical(path, ec);
  if (ec) {
    errno = ec.value();
    return -1;
  }
  // Compared by whole components: root /srv/c does not match /srv/cd, while /srv/c/X/A leaves X
  // and A to walk.
  const auto [rootEnd, targetAt] =
      std::mismatch(rootCanonical.begin(), rootCanonical.end(), target.begin(), target.end());
  if (rootEnd != rootCanonical.end()) {
    errno = EXDEV;
    return -1;
  }
  std::vector<std::string> parts;
  for (auto it = targetAt; it != target.end(); ++it)
    if (!it->empty()) parts.push_back(it->string());
  Fd at(::open(rootCanonical.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) return -1;
  if (parts.empty()) return ::openat(at.fd, ".", flags | O_CLOEXEC, mode);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Fd next(::openat(at.fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0) return -1;
    // The move closes the parent, so one directory is held between steps.
    at = std::move(next);
  }
  return ::openat(at.fd, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool SameEntry(int fd, int otherFd) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::fstat(otherFd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace console::drive_fs
