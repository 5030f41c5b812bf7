#pragma once
// A printer port for tests: keeps what was printed and fails on request.
#include <string>
#include <string_view>

#include "console/devices/printer.h"

namespace console {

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
