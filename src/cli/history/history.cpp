#include "cli/history/history.h"

#include <array>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "console/devices/printer_log.h"
#include "console/devices/state_dir.h"
#include "history/recording.h"
#include "history/session_read.h"
#include "history/store.h"
#include "report/csv_report.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr const Command* kSubs[] = {&kHistoryAdd,      &kHistoryList,   &kHistoryReport, &kHistoryStudents,
                                    &kHistoryExport,   &kHistoryRemove, &kHistoryRename, &kHistoryBackup};

// The same group as the program's (cli/history_declared.h), with the subcommands' runs.
const Command kHistory = HistoryGroup(kSubs);

}  // namespace

namespace {

// The state directory the screens keep their pending students in, with talvena.log.
std::optional<std::filesystem::path> ScreensStateDir() {
  const std::vector<std::filesystem::path> dirs = console::StateDirectories([](const char* n) { return std::getenv(n); });
  if (dirs.empty()) return std::nullopt;
  return dirs.front();
}

// Whether `path` is the database the screens record into (the one named without --db): their
// pending students belong there and in no other.
bool IsScreensDatabase(const std::string& path) {
  const std::string screens = HistoryPath(std::nullopt);
  if (screens.empty()) return false;
  if (screens == path) return true;
  std::error_code failed;
  return std::filesystem::equivalent(screens, path, failed) && !failed;
}

}  // namespace

void DrainScreensPending(const std::string& path) {
  const std::optional<std::filesystem::path> state = ScreensStateDir();
  if (!state || !IsScreensDatabase(path)) return;
  const history::RecordingResult drained = history::DrainPending({HistoryPath(std::nullopt), *state});
  const std::time_t now = std::time(nullptr);
  for (const std::string& line : drained.logLines) console::AppendToLog(*state, now, line);
}

history::Recorder RecorderFor(const std::string& path) {
  const std::optional<std::filesystem::path> state = ScreensStateDir();
  if (!state || !IsScreensDatabase(path)) return {path, {}, false};
  return {path, *state, true};
}

void MakeDefaultPlace(const std::optional<std::string>& db, const std::string& path) {
  const bool named = db || (std::getenv("TALVENA_HISTORY") && *std::getenv("TALVENA_HISTORY"));
  if (!named) console::MakePrivateDirectories(std::filesystem::path(path).parent_path());
}

std::vector<std::string> ScreensPendingLines(const std::string& path) {
  const std::optional<std::filesystem::path> state = ScreensStateDir();
  if (!state || !IsScreensDatabase(path)) return {};
  return history::PendingLines(*state);
}

std::unique_ptr<history::Database> OpenHistory(const std::optional<std::string>& db, history::Opening opening,
                                               std::string_view command, std::ostream& err) {
  const std::string path = HistoryPath(db);
  if (path.empty()) {
    err << command << ": no database: give --db PATH, or set TALVENA_HISTORY or HOME\n";
    return nullptr;
  }
  DrainScreensPending(path);
  if (opening == history::Opening::mayCreate) MakeDefaultPlace(db, path);
  try {
    return std::make_unique<history::Database>(path, opening);
  } catch (const history::MissingDatabase&) {
    err << command << ": no history database at " << report::ShownHostText(path) << '\n';
    return nullptr;
  } catch (const history::HistoryError& e) {
    HistoryFailed(err, command, db, e);
    return nullptr;
  }
}

int HistoryFailed(std::ostream& err, std::string_view command, const std::optional<std::string>& db,
                  const history::HistoryError& e) {
  err << command << ": " << report::ShownHostText(HistoryPath(db)) << ": " << e.what() << '\n';
  return 1;
}

std::string ClassName(std::string_view given) {
  std::string name(given);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

bool IsIsoDate(std::string_view text) {
  const std::optional<std::chrono::year_month_day> day = history::CalendarDate(text);
  return day && day->year() >= std::chrono::year(1);
}

int RunHistoryCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return Dispatch(kHistory, "talvena", {argc, argv, 2, out, err, std::nullopt});
}

int RunHistorySubcommand(std::string_view word, const Call& call) {
  for (const Command* sub : kSubs) {
    if (sub->word == word) return Dispatch(*sub, "talvena history", call);
  }
  call.err << "talvena history: the history module has no subcommand " << word << '\n';
  return 2;
}

namespace {

int RunList(Invocation& call) {
  if (const int status = call.Parse(); status != kGoOn) return status;
  const std::optional<std::string>& db = call.shared();
  const std::string& command = call.name();
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, command, call.err);
  if (!database) return 1;
  int status = 0;
  try {
    std::string table = "class\tsex\tdate\tstudents\n";
    for (const history::HeldSession& held : history::HeldSessions(*database)) {
      // A damaged session is named with its problem; the others are listed all the same.
      if (!held.damaged.empty()) {
        status = HistoryFailed(call.err, command, db, history::HistoryError(held.damaged));
        continue;
      }
      // The class as a spreadsheet should take it: quoted, never a formula. The date is a day.
      report::AppendCsvText(table, held.session.className, report::TextOrigin::host);
      table += '\t';
      table += history::SexWord(held.session.sex);
      table += '\t';
      table += held.session.date;
      table += '\t';
      table += std::to_string(held.students);
      table += '\n';
    }
    call.out << table;
    for (const std::string& line : ScreensPendingLines(HistoryPath(db))) call.err << line << '\n';
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, command, db, e);
  }
  return status;
}

}  // namespace

const Command kHistoryList{
    .word = kHistoryListForms.word,
    .forms = kHistoryListForms.forms,
    .about = "One line per session held: class, sex, date and the number of students, by class,\n"
             "sex and date, separated by tabs (the class in double quotes). A damaged session is\n"
             "named on standard error with its problem and the others are listed (exit status 1).\n",
    .closing = {},
    .unwritten = "the output could not be written",
    .run = RunList,
    .shared = &kHistoryDb,
};

}  // namespace cli
