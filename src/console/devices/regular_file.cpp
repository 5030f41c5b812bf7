#include "console/devices/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // One byte more than the limit tells a file that grew since fstat from one that fits.
  r.bytes.resize(limit + 1);
  size_t done = 0;
  while (done < r.bytes.size()) {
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
