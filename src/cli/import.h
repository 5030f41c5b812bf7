#pragma once
// `talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--units in|cm] [--force]`: a
// class from a spreadsheet's CSV export, through the rules of typed entry, into a roster file.
#include <iosfwd>

#include "cli/command.h"

namespace cli {

// argv as main received it, argv[1] being "import". Exit status 0 when the file was written,
// 1 when the CSV has problems or no student, or the file or the output could not be written
// (the old file then stays), 2 for a usage error.
int RunImportCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// Its declaration, for the program's usage.
const Command& ImportCommand();

}  // namespace cli
