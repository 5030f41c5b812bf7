#pragma once
// `talvena report FILE... [--format csv|text|printout|html] [--print]`: roster files' students with
// their compositions computed again, printed without the screens.
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "report/printout.h"
#include "report/roster_read.h"

namespace cli {

// argv as main received it, argv[1] being "report". Exit status 0 when the file was read whole,
// 1 when it could not be or `out` refused the report, 2 for a usage error. Nothing reaches `out`
// unless the file read cleanly; messages and warnings go to `err`.
int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
// Its declaration, for the program's usage.
const Command& ReportCommand();
// The same with the clock the printout's page headers read (the local time above).
int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                     const report::PrintClock& clock);

// The reader behind `talvena report`. Status 0 with `read` filled; 1 when the file cannot be
// read or is not a roster (more than 100 records, a record cut short); 2 when the name is not a
// roster file's (.MAL or .FML). Messages go to `err`, each after `command` ("talvena report")
// and a colon.
int ReadRosterForReport(const std::string& file, report::RosterRead& read, std::ostream& err,
                        std::string_view command = "talvena report");

}  // namespace cli
