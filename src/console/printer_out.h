#pragma once
// The first parallel printer as an Output: printed lines go to the port at their line end, and a
// failed line is sent again on Retry. Printing is a step boundary, as every console call.
#include <string_view>

#include "console/devices/printer.h"
#include "format/paper.h"

namespace console {

class Console;

class PrinterOut : public format::PrinterPaper {
 public:
  PrinterOut(Console& c, PrinterPort& port) : c_(c), port_(port) {}
  PrinterOut(const PrinterOut&) = delete;
  PrinterOut& operator=(const PrinterOut&) = delete;

  void Write(std::string_view bytes) override;
  void LineEnd() override;
  void PrinterWrite(std::string_view bytes);
  // One printout (one report): Begin names it (the roster file), End comes after its last form
  // feed. Abandon ends one that was left half way.
  void BeginPrintout(std::string_view title);
  void EndPrintout();

 protected:
  void Emit(std::string_view line) override;

 private:
  friend class Console;
  // What a left printout had sent comes out now; half a line does not.
  void Abandon();
  template <class F>
  void DropIfAbandoned(F&& f);

  Console& c_;
  PrinterPort& port_;
};

}  // namespace console
