#pragma once
// What the history subcommands share: where the database is, opening it, their messages.
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "history/database.h"
#include "model/roster.h"

namespace cli {

// How a subcommand is called: its argv from its own word on, and the --db given before it.
struct HistoryCall {
  int argc;
  char** argv;
  int first;  // index of the first word after the subcommand's
  std::optional<std::string> db;
  std::ostream& out;
  std::ostream& err;
};

// The database named by --db, else TALVENA_HISTORY, else $XDG_DATA_HOME/talvena/history.db
// (~/.local/share when XDG_DATA_HOME is not set). Empty when none can be named.
std::string HistoryPath(const std::optional<std::string>& db);

// The database opened, or null after a message on `err`: "COMMAND: PATH: why", or "COMMAND: no
// history database at PATH" when it is missing and `opening` may not make it. Only the commands
// that record make it (mode 0600), and the default place's directories, 0700.
std::unique_ptr<history::Database> OpenHistory(const std::optional<std::string>& db, history::Opening opening,
                                               std::string_view command, std::ostream& err);

// One message line "COMMAND: PATH: why" for a failure while the database was in use; returns 1.
int HistoryFailed(std::ostream& err, std::string_view command, const std::optional<std::string>& db,
                  const history::HistoryError& e);

// Adds --help and --db to the subcommand's own options on `line`, reads its words and prints
// `help` when asked. kGoOn when the command is to run; else its exit status (0 after the help,
// 2 after a usage error). `db` ends up as the --db given before or after the subcommand.
inline constexpr int kGoOn = -1;
int ParseSubcommand(CommandLine& line, const HistoryCall& call, std::string_view help, std::optional<std::string>& db);

// Output that did not arrive (a full disk, a closed pipe) is a failure; returns the status.
int HistoryDelivered(std::ostream& out, std::ostream& err, std::string_view command);

// A class as the history keeps it: in upper case.
std::string ClassName(std::string_view given);

int RunHistoryAdd(const HistoryCall& call);
int RunHistoryList(const HistoryCall& call);
int RunHistoryReport(const HistoryCall& call);
int RunHistoryExport(const HistoryCall& call);
int RunHistoryStudents(const HistoryCall& call);
int RunHistoryRemove(const HistoryCall& call);
int RunHistoryRename(const HistoryCall& call);

// --sex male|female into `sex` (left empty when not given); false for another word.
bool ParseSex(const std::optional<std::string>& given, std::optional<model::Sex>& sex);

// Today in local time, YYYY-MM-DD.
std::string IsoToday();

// YYYY-MM-DD of a day of the calendar.
bool IsIsoDate(std::string_view text);

}  // namespace cli
