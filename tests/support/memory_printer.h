#pragma once
// A printer port for tests: keeps what was printed and fails on request.
#include <string>
#include <string_view>
#include <vector>

#include "console/devices/printer.h"

namespace console {

// Collects what was printed; can be told to fail, for tests of the error dialogs.
class MemoryPrinterPort : public PrinterPort {
 public:
  void Send(std::string_view bytes) override;
  // The next `times` sends raise `error` and print nothing.
  void FailNext(int error, int times = 1) { FailAfter(0, error, times); }
  // After `goodSends` more sends have gone through, the `times` sends after them raise `error`.
  void FailAfter(int goodSends, int error, int times = 1) {
    goodSends_ = goodSends;
    failError_ = error;
    failTimes_ = times;
  }
  void BeginPrintout(std::string_view title) override { titles_.emplace_back(title); }
  void EndPrintout() override { ++ends_; }
  const std::string& printed() const { return printed_; }
  // Every call of Send, failed ones included.
  int sends() const { return sends_; }
  // The titles BeginPrintout gave, and how often EndPrintout came.
  const std::vector<std::string>& titles() const { return titles_; }
  int ends() const { return ends_; }

 private:
  std::string printed_;
  int failError_ = 0;
  int failTimes_ = 0;
  int sends_ = 0;
  int goodSends_ = 0;
  std::vector<std::string> titles_;
  int ends_ = 0;
};

// Keeps each failure a port told of: its number and reason.
class MemoryPrinterLog : public PrinterLog {
 public:
  struct Entry {
    int number;
    std::string reason;
  };
  void Note(const PrinterFailure& f) override { entries_.push_back({f.number(), f.reason()}); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace console
