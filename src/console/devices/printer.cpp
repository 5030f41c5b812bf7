#include "console/devices/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/devices/device_error.h"
#include "console/devices/sigpipe_hold.h"

namespace console {

namespace {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { ::close(fd_); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// Why a write stopped short: nothing (every byte went), or the error with its reason.
struct WriteOutcome {
  int error = 0;
  std::string reason;
};

WriteOutcome WriteAll(int fd, const std::string& path, std::string_view bytes, int timeoutMs) {
  SigpipeHold hold;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A busy device: wait for it as a printer's time-out would.
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, timeoutMs);
      if (r > 0 || (r < 0 && errno == EINTR)) continue;
      return {err::kPrinterNotReady, path + " took no byte for " + std::to_string(timeoutMs) + " ms"};
    }
    const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
    // A reader that went away is a printer switched off; anything else is a fault.
    if (n < 0 && errno == EPIPE) return {err::kPrinterNotReady, path + ": nothing reads it any more (" + why + ")"};
    return {err::kPrinterFault, "cannot write to " + path + ": " + why};
  }
  return {};
}

}  // namespace

void NoPrinterPort::Send(std::string_view) {
  Logged([] { RaisePrinter(err::kPrinterNotReady, "no printer is attached"); });
}

PathPrinterPort::PathPrinterPort(std::string path, int timeoutMs)
    : path_(std::move(path)), timeoutMs_(timeoutMs) {}

void PathPrinterPort::Send(std::string_view bytes) {
  Logged([&] { SendLine(bytes); });
}

void PathPrinterPort::SendLine(std::string_view bytes) {
  struct stat st {};
  const bool device = ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  // A device must not hold the program up at open (a pipe with no reader, a port off line).
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device ? O_NONBLOCK : O_CREAT);
  const int fd = ::open(path_.c_str(), flags, 0666);
  if (fd < 0) RaisePrinter(err::kPrinterNotReady, "cannot open " + path_ + ": " + std::strerror(errno));
  FdCloser closer(fd);

  off_t start = -1;
  if (!device && ::fstat(fd, &st) == 0) start = st.st_size;
  WriteOutcome failure = WriteAll(fd, path_, bytes, timeoutMs_);
  if (failure.error == 0) return;
  // A file keeps no part of a failed line, so Retry does not print its start twice.
  if (start >= 0) {
    while (::ftruncate(fd, start) < 0 && errno == EINTR) {
    }
  }
  RaisePrinter(failure.error, std::move(failure.reason));
}

}  // namespace console
