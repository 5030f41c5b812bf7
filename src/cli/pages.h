#pragma once
// `talvena pages [--out DIR] [--open] [--title TEXT]`: the teacher's pages of the data folder,
// written where a desktop entry can open them.
#include <iosfwd>

#include "cli/command.h"

namespace cli {

// argv as main received it, argv[1] being "pages". Exit status 0 when every page and the index
// were written (and opened, with --open); 1 otherwise; 2 for a usage error.
int RunPagesCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
// Its declaration, for the program's usage.
const Command& PagesCommand();

}  // namespace cli
