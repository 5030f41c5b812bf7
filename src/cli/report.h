#pragma once
// `talvena report FILE [--format csv|text|printout]`: a roster file's students with their compositions
// computed again, printed without the screens.
#include <iosfwd>

#include "roster/printing.h"

namespace cli {

// argv as main received it, argv[1] being "report". Exit status 0 when the file was read whole,
// 1 when it could not be or `out` refused the report, 2 for a usage error. Nothing reaches `out`
// unless the file read cleanly; messages and warnings go to `err`.
int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
// The same with the clock the printout's page headers read (the local time above).
int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                     const roster::PrintClock& clock);

}  // namespace cli
