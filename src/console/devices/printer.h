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
  // A printout (one report) is about to start; a port that groups lines into jobs may name the
  // job after the title.
  virtual void BeginPrintout(std::string_view title) { (void)title; }
  // The printout is complete or was abandoned: whatever was sent of it goes out now and nothing is
  // held for the next one. A port that has nothing to finish does nothing.
  virtual void EndPrintout() {}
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

}  // namespace console
