#pragma once
// The line printer port. Send raises 24 (not ready), 25 (write fault) or 27 (out of paper).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Bytes of one whole printed line, CR LF included. Either all of it goes or it raises.
  virtual void Send(std::string_view bytes) = 0;
};

// No printer attached: every write is "not ready".
class NoPrinterPort : public PrinterPort {
 public:
  void Send(std::string_view bytes) override;
};

// A file or device path given on the command line; opened for appending at each line so a
// printer switched off and on again is found again on Retry. A path that cannot be opened is
// "not ready" (24); a failed write is a write fault (25), and a regular file gets none of the
// failed line. A device that takes no byte for timeoutMs is "not ready".
class PathPrinterPort : public PrinterPort {
 public:
  static constexpr int kDefaultTimeoutMs = 10000;
  explicit PathPrinterPort(std::string path, int timeoutMs = kDefaultTimeoutMs);
  void Send(std::string_view bytes) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int timeoutMs_;
};

// Collects what was printed; can be told to fail, for tests of the error dialogs.
class MemoryPrinterPort : public PrinterPort {
 public:
  void Send(std::string_view bytes) override;
  // The next `times` sends raise `error` and print nothing.
  void FailNext(int error, int times = 1) {
    failError_ = error;
    failTimes_ = times;
  }
  const std::string& printed() const { return printed_; }
  // Every call of Send, failed ones included.
  int sends() const { return sends_; }

 private:
  std::string printed_;
  int failError_ = 0;
  int failTimes_ = 0;
  int sends_ = 0;
};

}  // namespace console
