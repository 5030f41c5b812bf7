#include "console/devices/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace console {

namespace {

RegularFileRead Refusal(const struct stat& st, size_t limit) {
  RegularFileRead r;
  if (S_ISDIR(st.st_mode))
    r.status = RegularFileRead::Status::Directory;
  else if (!S_ISREG(st.st_mode))
    r.status = RegularFileRead::Status::NotRegular;
  else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit)
    r.status = RegularFileRead::Status::TooLarge;
  return r;
}

RegularFileRead HostError(int e) {
  RegularFileRead r;
  r.status = RegularFileRead::Status::HostError;
  r.hostErrno = e;
  return r;
}

}  // namespace

RegularFileRead ReadRegularFile(int fd, size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return HostError(errno);
  RegularFileRead r = Refusal(st, limit);
  if (r.status != RegularFileRead::Status::Ok) return r;
  // Room for the size fstat gave and one byte more, which tells a file that grew since from one
  // that has ended; a growing file gets more room, up to one byte past the limit.
  const size_t most = limit + 1;
  r.bytes.resize(std::min(most, static_cast<size_t>(st.st_size) + 1));
  size_t done = 0;
  for (;;) {
    if (done == r.bytes.size()) {
      if (done == most) break;
      r.bytes.resize(std::min(most, done * 2));
    }
    const ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return HostError(errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > limit) {
    r.status = RegularFileRead::Status::TooLarge;
    r.bytes.clear();
    return r;
  }
  r.bytes.resize(done);
  r.modified = st.st_mtime;
  return r;
}

RegularFileRead ReadRegularFile(const std::filesystem::path& path, size_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return HostError(errno);
  if (RegularFileRead r = Refusal(st, limit); r.status != RegularFileRead::Status::Ok) return r;
  // Non-blocking and without taking a terminal: should the entry change into a pipe or a device
  // between stat and open, opening it neither waits nor adopts it; fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return HostError(errno);
  RegularFileRead r = ReadRegularFile(fd, limit);
  ::close(fd);
  return r;
}

}  // namespace console
