#include "console/printer_out.h"

#include "console/console.h"

namespace console {

// A line left by a hot key or an Abort is dropped, so it cannot start the next printout.
template <class F>
void PrinterOut::DropIfAbandoned(F&& f) {
  try {
    f();
  } catch (...) {
    DropLine();
    throw;
  }
}

void PrinterOut::Write(std::string_view bytes) {
  DropIfAbandoned([&] {
    c_.Step();
    format::PrinterPaper::Write(bytes);
  });
}

void PrinterOut::LineEnd() {
  DropIfAbandoned([&] {
    c_.Step();
    format::PrinterPaper::LineEnd();
  });
}

// The line goes whole (at its line end, or at column 80), so Retry resends just that line.
void PrinterOut::Emit(std::string_view line) {
  c_.Device([&] { port_.Send(line); });
}

void PrinterOut::PrinterWrite(std::string_view bytes) {
  c_.Step();
  c_.Device([&] { port_.Send(bytes); });
}

void PrinterOut::BeginPrintout(std::string_view title) {
  c_.Step();
  // A printout some path never ended is let go before the next starts.
  DropLine();
  c_.Device([&] { port_.EndPrintout(); });
  port_.BeginPrintout(title);
}

void PrinterOut::EndPrintout() {
  c_.Step();
  c_.Device([&] { port_.EndPrintout(); });
}

void PrinterOut::Abandon() {
  DropLine();
  try {
    port_.EndPrintout();
  } catch (const DeviceError&) {
    // Leaving anyway: a job the printer cannot finish is not the next activity's business.
  }
}

}  // namespace console
