#include "roster/printing.h"

#include "report/printout.h"

namespace roster {

namespace {

report::PrintClock ConsoleClock(console::Console& con) {
  return {[&con] { return con.DateText(); }, [&con] { return con.TimeText(); }};
}

}  // namespace

void PrintAll(console::Console& con, model::Sex sex, model::Roster& roster) {
  con.BeginPrintout(report::PrintoutTitle(sex, roster));
  report::WritePrintAll(con.printer(), sex, roster, ConsoleClock(con));
  con.EndPrintout();
}

void PrintOne(console::Console& con, model::Sex sex, model::Roster& roster, int k) {
  report::RequireStudent(roster, k);
  con.BeginPrintout(report::PrintoutTitle(sex, roster));
  report::WritePrintOne(con.printer(), sex, roster, k, ConsoleClock(con));
  con.EndPrintout();
}

}  // namespace roster
