#include "cli/spool.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace cli {

namespace {

// Large enough that a write costs little per byte, small enough to keep memory flat.
constexpr size_t kFlushAt = 256 * 1024;

}  // namespace

int OpenUnlinkedFile(const std::string& dir) {
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = dir + "/talvena-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure, since retrying it could loop forever.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string SpoolDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

Spool::Spool() : fd_(OpenUnlinkedFile(SpoolDirectory())) { buffer_.reserve(kFlushAt + 4096); }

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

bool Spool::Drain() {
  // With no file this reports success and leaves the bytes in the buffer, where CopyTo finds them.
  if (fd_ < 0 || buffer_.empty() || failed_) return !failed_;
  if (!WriteAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
  return !failed_;
}

bool Spool::Written() {
  if (buffer_.size() < kFlushAt) return !failed_;
  return Drain();
}

bool Spool::CopyToDescriptor(int to) {
  off_t offset = 0;
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  while (offset < size) {
    // sendfile may send less than asked and advances `offset` itself, so the pread loop below can
    // take over exactly where it stopped.
    const ssize_t n = ::sendfile(to, fd_, &offset, static_cast<size_t>(size - offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EINVAL || errno == ENOSYS)) break;  // a descriptor sendfile cannot write
    if (n <= 0) return false;
  }
  std::vector<char> chunk(kFlushAt);
  while (offset < size) {
    const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(to, chunk.data(), static_cast<size_t>(n))) return false;
    offset += n;
  }
  return true;
}

bool Spool::CopyToStream(std::ostream& out) {
  std::vector<char> chunk(kFlushAt);
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!out.write(chunk.data(), n)) return false;
    offset += n;
  }
}

bool Spool::CopyTo(std::ostream& out) {
  if (fd_ < 0) return !(out << buffer_).fail();
  if (!Drain()) return false;
  if (&out != &std::cout) return CopyToStream(out);
  // The copy bypasses the stream's buffer, so earlier output has to leave first to keep its place.
  if (!std::cout.flush()) return false;
  return CopyToDescriptor(STDOUT_FILENO);
}

}  // namespace cli
