#include "console/devices/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "console/format/error.h"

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

// A printer pipe whose reader has gone must give an error number, not end the program.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHold() {
    if (!wasPending_) {
      const timespec zero{0, 0};
      sigtimedwait(&pipe_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool wasPending_ = false;
};

// 0 when every byte went, else the error number.
int WriteAll(int fd, std::string_view bytes, int timeoutMs) {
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
      return err::kPrinterNotReady;
    }
    // A reader that went away is a printer switched off; anything else is a fault.
    if (n < 0 && errno == EPIPE) return err::kPrinterNotReady;
    return err::kPrinterFault;
  }
  return 0;
}

}  // namespace

void NoPrinterPort::Send(std::string_view) { Raise(err::kPrinterNotReady); }

PathPrinterPort::PathPrinterPort(std::string path, int timeoutMs)
    : path_(std::move(path)), timeoutMs_(timeoutMs) {}

void PathPrinterPort::Send(std::string_view bytes) {
  struct stat st {};
  const bool device = ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  // A device must not hold the program up at open (a pipe with no reader, a port off line).
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device ? O_NONBLOCK : O_CREAT);
  const int fd = ::open(path_.c_str(), flags, 0666);
  if (fd < 0) Raise(err::kPrinterNotReady);
  FdCloser closer(fd);

  off_t start = -1;
  if (!device && ::fstat(fd, &st) == 0) start = st.st_size;
  const int failure = WriteAll(fd, bytes, timeoutMs_);
  if (failure == 0) return;
  // A file keeps no part of a failed line, so Retry does not print its start twice.
  if (start >= 0) {
    while (::ftruncate(fd, start) < 0 && errno == EINTR) {
    }
  }
  Raise(failure);
}

}  // namespace console
