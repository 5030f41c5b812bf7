#pragma once
// `talvena history`: the measurement sessions of each class kept in a database over the year,
// with progress reports, a page per student for the family and a long export for a district.
#include <iosfwd>
#include <string_view>

#include "cli/command.h"

namespace cli {

// argv as main received it, argv[1] being "history". Exit status 0 on success, 1 when a file
// or the database could not be used (nothing changed then), 2 for a usage error.
int RunHistoryCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// One subcommand ("add", ...) called as the program's group hands it on: `call.first` is the
// index of the first word after WORD, `call.shared` the --db given before it. 2 after a message
// for a word this library does not have.
int RunHistorySubcommand(std::string_view word, const Call& call);

}  // namespace cli
