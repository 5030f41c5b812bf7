/*
 * Runs the report writers between one begin and one end of a printout, handing them the console's
 * date and time.
 */
#include "roster/printing.h"

#include "report/printout.h"

namespace roster {

namespace {

// The lambdas hold the clock by reference, so it must outlive them.
report::PrintClock ConsoleClock(console::Clock& clock) {
  return {[&clock] { return clock.DateText(); }, [&clock] { return clock.TimeText(); }};
}

}  // namespace

void PrintAll(console::PrinterOut& printer, console::Clock& clock, model::Sex sex, model::Roster& roster) {
  printer.BeginPrintout(report::PrintoutTitle(sex, roster));
  report::WritePrintAll(printer, sex, roster, ConsoleClock(clock));
  printer.EndPrintout();
}

void PrintOne(console::PrinterOut& printer, console::Clock& clock, model::Sex sex, model::Roster& roster,
              int k) {
  // Checked first, so a bad k throws before a printout is begun.
  report::RequireStudent(roster, k);
  printer.BeginPrintout(report::PrintoutTitle(sex, roster));
  report::WritePrintOne(printer, sex, roster, k, ConsoleClock(clock));
  printer.EndPrintout();
}

}  // namespace roster
