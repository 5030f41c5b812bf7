#pragma once
// Opening a path inside a drive so that no link, not even one swapped in a moment ago, leads
// outside it.
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

namespace console::drive_fs {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Opens what a path inside the drive leads to, one directory at a time from the root and never
// through a link: the path is made canonical and checked to stay inside first, so a link put in
// its place after that check makes the open fail instead of leading out of the drive.
// -1 with errno set (EXDEV when the path leads outside the drive).
int OpenInside(const std::filesystem::path& rootCanonical, const std::filesystem::path& path, int flags,
               mode_t mode = 0);

// The same directory (device and inode) as the descriptor holds.
bool SameEntry(int fd, int otherFd);

}  // namespace console::drive_fs
