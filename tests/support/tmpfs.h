#pragma once
// A small tmpfs of its own, for a full or read-only disk, unmounted at the end. Mounting needs
// root or CAP_SYS_ADMIN: where it is not allowed, mounted() is false and problem() says why, and
// each test chooses whether it skips or fails.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class Tmpfs {
 public:
  // On a fresh directory of its own.
  explicit Tmpfs(const std::string& size, const std::string& mode = "0777") : own_(std::in_place) {
    point_ = own_->path();
    Mount(size, mode);
  }
  // On a directory the caller already has and keeps (a fixture's drive).
  Tmpfs(std::filesystem::path point, const std::string& size, const std::string& mode) : point_(std::move(point)) {
    Mount(size, mode);
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  // Why it could not be mounted (the system's words), empty once mounted.
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& path() const { return point_; }

  uint64_t FreeBytes() const {
    struct statvfs st {};
    ::statvfs(point_.c_str(), &st);
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  }
  // Both leave errno set when they fail.
  bool MakeReadOnly() { return Remount(MS_RDONLY); }
  bool MakeWritable() { return Remount(0); }

 private:
  void Mount(const std::string& size, const std::string& mode) {
    const std::string options = "size=" + size + ",mode=" + mode;
    if (::mount("tmpfs", point_.c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
    else problem_ = std::strerror(errno);
  }
  bool Remount(unsigned long flags) {
    return ::mount("tmpfs", point_.c_str(), "tmpfs", MS_REMOUNT | flags, nullptr) == 0;
  }

  std::optional<TempDir> own_;
  std::filesystem::path point_;
  bool mounted_ = false;
  std::string problem_;
};

}  // namespace testing_support
