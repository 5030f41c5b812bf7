#pragma once
// The line printer port. Send raises 24 (not ready), 25 (write fault) or 27 (out of paper).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices/device_error.h"

namespace console {

// A printer error with what lay behind it. The screen shows only the number; the reason is for
// whoever has to get the printer going.
class PrinterFailure : public DeviceError {
 public:
  PrinterFailure(int number, std::string reason) : DeviceError(number), reason_(std::move(reason)) {}
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

[[noreturn]] inline void RaisePrinter(int number, std::string reason) {
  throw PrinterFailure(number, std::move(reason));
}

// Where a port tells of each failure.
class PrinterLog {
 public:
  virtual ~PrinterLog() = default;
  virtual void Note(const PrinterFailure& failure) = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Each later failure is told to `log` (null: to nobody), which must outlive the port.
  void SetLog(PrinterLog* log) { log_ = log; }
  // Bytes of one whole printed line, CR LF included. Either all of it goes or it raises.
  virtual void Send(std::string_view bytes) = 0;
  // A printout (one report) is about to start; a port that groups lines into jobs may name the
  // job after the title.
  virtual void BeginPrintout(std::string_view title) { (void)title; }
  // The printout is complete or was abandoned: whatever was sent of it goes out now and nothing is
  // held for the next one. A port that has nothing to finish does nothing.
  virtual void EndPrintout() {}

 protected:
  // Runs `step`; a failure it raises is told to the log on its way to the error trap.
  template <class Step>
  void Logged(Step&& step) {
    try {
      step();
    } catch (const PrinterFailure& f) {
      if (log_) log_->Note(f);
      throw;
    }
  }

 private:
  PrinterLog* log_ = nullptr;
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
  void SendLine(std::string_view bytes);
  std::string path_;
  int timeoutMs_;
};

}  // namespace console
