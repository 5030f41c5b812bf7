#include "console/devices/private_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace console::drive_fs {

namespace fs = std::filesystem;

namespace {

std::string TempName() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = ".tv-";
  for (int i = 0; i < 10; ++i) name.push_back(kChars[random() % (sizeof kChars - 1)]);
  return name;
}

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A temporary name in the directory, removed again unless it was renamed away.
struct TempEntry {
  int dirFd;
  std::string name;
  ~TempEntry() {
    if (!name.empty()) ::unlinkat(dirFd, name.c_str(), 0);
  }
};

}  // namespace

int PutWholeFile(int dirFd, const std::string& name, std::string_view bytes, mode_t mode, bool replace) {
  // An unnamed file where the file system has them (and /proc can name it for linkat): a
  // program killed while writing then leaves nothing behind. Else one under a temporary name.
  static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
  TempEntry temp{dirFd, {}};
  errno = EOPNOTSUPP;
  Fd file(procFds ? ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1);
  if (file.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (;;) {
      std::string candidate = TempName();
      file = Fd(::openat(dirFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (file.fd >= 0) {
        temp.name = std::move(candidate);
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  if (file.fd < 0) return errno;
  // The mode asked for, not the umask's (a drive on a file system without modes refuses this).
  ::fchmod(file.fd, mode);
  if (const int e = WriteAll(file.fd, bytes)) return e;
  if (::fsync(file.fd) < 0) return errno;
  if (temp.name.empty()) {
    // Linked in only now that it is whole.
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    if (!replace) {
      if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) < 0) return errno;
      ::fsync(dirFd);
      return 0;
    }
    std::string candidate = TempName();
    while (::linkat(AT_FDCWD, self.c_str(), dirFd, candidate.c_str(), AT_SYMLINK_FOLLOW) < 0) {
      if (errno != EEXIST) return errno;
      candidate = TempName();
    }
    temp.name = std::move(candidate);
  }
  if (replace) {
    if (::renameat(dirFd, temp.name.c_str(), dirFd, name.c_str()) < 0) return errno;
  } else if (::renameat2(dirFd, temp.name.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) < 0) {
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a second link, which never replaces either.
    if (::linkat(dirFd, temp.name.c_str(), dirFd, name.c_str(), 0) < 0) return errno;
    ::unlinkat(dirFd, temp.name.c_str(), 0);
  }
  temp.name.clear();
  ::fsync(dirFd);
  return 0;
}

PrivatePut PutPrivateFile(int dirFd, const std::string& name, std::string_view bytes, mode_t newMode) {
  mode_t mode = newMode;
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) return {PrivatePut::Status::NotRegular, 0};
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return {PrivatePut::Status::HostError, errno};
  }
  // Whatever takes the name from now on is replaced as an entry, never opened or followed.
  if (const int e = PutWholeFile(dirFd, name, bytes, mode, true)) return {PrivatePut::Status::HostError, e};
  return {};
}

PrivateDirectory OpenPrivateDirectory(const fs::path& path) {
  PrivateDirectory result;
  const auto failed = [&result](int e) {
    result.status = e == ENOTDIR ? PrivateDirectory::Status::NotADirectory
                                                : PrivateDirectory::Status::HostError;
    result.hostErrno = e;
    return std::move(result);
  };
  fs::path at;
  for (const fs::path& part : path) {
    at /= part;
    if (part.empty() || part == at.root_path()) continue;
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) continue;
    if (errno != ENOENT) return failed(errno);
    if (::mkdir(at.c_str(), 0700) < 0) {
      if (errno == EEXIST) continue;  // made by another program a moment ago: theirs, not changed
      return failed(errno);
    }
    // Exactly 0700 whatever the umask: this one is ours.
    const Fd made(::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.fd >= 0) ::fchmod(made.fd, 0700);
  }
  result.dir = Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (result.dir.fd < 0) return failed(errno);
  struct stat st {};
  if (::fstat(result.dir.fd, &st) < 0) return failed(errno);
  if (st.st_uid != ::geteuid()) {
    result.status = PrivateDirectory::Status::NotOwned;
  } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    result.status = PrivateDirectory::Status::OpenToOthers;
  }
  if (result.status != PrivateDirectory::Status::Ok) result.dir.reset();
  return result;
}

}  // namespace console::drive_fs
