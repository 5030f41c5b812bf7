#pragma once
// What the history subcommands share: where the database is, opening it, their messages.
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/history_declared.h"
#include "history/database.h"
#include "history/recording.h"
#include "model/roster.h"

namespace cli {


// The database opened, or null after a message on `err`: "COMMAND: PATH: why", or "COMMAND: no
// history database at PATH" when it is missing and `opening` may not make it. Only the commands
// that record make it (mode 0600), and the default place's directories, 0700.
std::unique_ptr<history::Database> OpenHistory(const std::optional<std::string>& db, history::Opening opening,
                                               std::string_view command, std::ostream& err);

// The students the screens could not record yet, recorded first when `path` is the database the
// screens record into (its log lines to talvena.log); every history command that opens one does.
void DrainScreensPending(const std::string& path);
// "pending: CLASS SEX DATE NAME" for each student still kept, when `path` is that database.
std::vector<std::string> ScreensPendingLines(const std::string& path);

// How a recording into `path` goes: through the screens' pending file and talvena.log when
// `path` is the database they record into and they have a state directory, else keeping nothing.
history::Recorder RecorderFor(const std::string& path);

// The default place's directories made for the user alone (0700) when `db` and TALVENA_HISTORY
// name none: a named database's directory must be there.
void MakeDefaultPlace(const std::optional<std::string>& db, const std::string& path);

// One message line "COMMAND: PATH: why" for a failure while the database was in use; returns 1.
int HistoryFailed(std::ostream& err, std::string_view command, const std::optional<std::string>& db,
                  const history::HistoryError& e);

// A class as the history keeps it: in upper case.
std::string ClassName(std::string_view given);

// The subcommands, each in its own file.
extern const Command kHistoryAdd, kHistoryList, kHistoryReport, kHistoryExport, kHistoryStudents, kHistoryRemove,
    kHistoryRename, kHistoryBackup;

// YYYY-MM-DD of a day of the calendar.
bool IsIsoDate(std::string_view text);

}  // namespace cli
