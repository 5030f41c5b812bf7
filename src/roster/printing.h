#pragma once
// Printed class reports on the console's printer; the printout's text is the report library's.
#include "console/clock.h"
#include "console/printer_out.h"
#include "model/roster.h"

namespace roster {

// On the console's printer as one printout named after the roster file: errors go to the error
// handler line by line (Retry resends the failed line, a handler that leaves abandons the
// printout, and what was printed stays printed). A roster without a file name prints with the
// file name's place blank, as a job that says the class is unsaved.
void PrintAll(console::PrinterOut& printer, console::Clock& clock, model::Sex sex, model::Roster& roster);
// Slot k, 1 to count: the Printer Menu asks for it and refuses anything else; PrintOne throws
// std::out_of_range for a k outside the roster rather than print a slot that is not a student.
void PrintOne(console::PrinterOut& printer, console::Clock& clock, model::Sex sex, model::Roster& roster, int k);

}  // namespace roster
