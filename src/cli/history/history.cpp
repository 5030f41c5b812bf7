#include "cli/history/history.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/command_line.h"
#include "cli/history/history_parts.h"
#include "console/devices/state_dir.h"
#include "history/session_read.h"
#include "history/store.h"
#include "report/csv_report.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history";

constexpr std::string_view kHelp =
    "usage: talvena history [--db PATH] add FILE... [--class NAME] [--date YYYY-MM-DD] [--replace]\n"
    "       talvena history [--db PATH] list\n"
    "       talvena history [--db PATH] report [--class NAME]... [--student NAME] [--format text|csv|html]\n"
    "       talvena history [--db PATH] students --out DIR [--class NAME]...\n"
    "       talvena history [--db PATH] export [--anonymise] [--school NAME]\n"
    "       talvena history [--db PATH] remove --class NAME [--date YYYY-MM-DD] [--sex male|female]\n"
    "                                          [--student NAME] [--dry-run]\n"
    "       talvena history [--db PATH] rename --class OLD [--student OLD] --to NEW [--sex male|female]\n"
    "                                          [--dry-run]\n"
    "\n"
    "Keeps each class's measurement sessions (one class, sex and date each) in a database, to\n"
    "follow every student's body-fat composition over the year; remove and rename correct\n"
    "what was recorded by mistake. See talvena history SUBCOMMAND --help for each.\n"
    "\n"
    "  --db PATH   the database (also after the subcommand); else $TALVENA_HISTORY, else\n"
    "              $XDG_DATA_HOME/talvena/history.db (~/.local/share/talvena/history.db);\n"
    "              add makes it (for the user alone) when it is missing\n"
    "  --help      this text\n"
    "\n"
    "Exit status: 0 on success; 1 when a file or the database could not be used (nothing is\n"
    "changed then); 2 for a usage error.\n";

struct Sub {
  std::string_view word;
  int (*run)(const HistoryCall& call);
};
constexpr Sub kSubs[] = {{"add", RunHistoryAdd},         {"list", RunHistoryList},         {"report", RunHistoryReport},
                         {"export", RunHistoryExport},   {"students", RunHistoryStudents}, {"remove", RunHistoryRemove},
                         {"rename", RunHistoryRename}};

}  // namespace

std::string HistoryPath(const std::optional<std::string>& db) {
  if (db) return *db;
  if (const char* named = std::getenv("TALVENA_HISTORY"); named && *named) return named;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
    return std::string(data) + "/talvena/history.db";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/talvena/history.db";
  return {};
}

std::unique_ptr<history::Database> OpenHistory(const std::optional<std::string>& db, history::Opening opening,
                                               std::string_view command, std::ostream& err) {
  const std::string path = HistoryPath(db);
  if (path.empty()) {
    err << command << ": no database: give --db PATH, or set TALVENA_HISTORY or HOME\n";
    return nullptr;
  }
  const bool named = db || (std::getenv("TALVENA_HISTORY") && *std::getenv("TALVENA_HISTORY"));
  if (!named && opening == history::Opening::mayCreate) {
    // The default place is ours to make, for the user alone; a named one's directory must be there.
    console::MakePrivateDirectories(std::filesystem::path(path).parent_path());
  }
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

int ParseSubcommand(CommandLine& line, const HistoryCall& call, std::string_view help, std::optional<std::string>& db) {
  bool helpAsked = false;
  line.Flag("-h,--help", helpAsked);
  line.Value("--db", db, "a database file");
  if (const std::string problem = line.Parse(call.argc, call.argv, call.first); !problem.empty())
    return line.Refuse(call.err, problem);
  if (helpAsked) {
    call.out << help;
    return HistoryDelivered(call.out, call.err, "talvena history");
  }
  if (db && call.db) return line.Refuse(call.err, "--db is given twice");
  if (!db) db = call.db;
  return kGoOn;
}

int HistoryDelivered(std::ostream& out, std::ostream& err, std::string_view command) {
  if (out.flush()) return 0;
  err << command << ": the output could not be written\n";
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
  CommandLine line{std::string(kCommand)};
  bool help = false;
  bool version = false;
  std::optional<std::string> db;
  line.Flag("-h,--help", help);
  line.Flag("--version", version);
  line.Value("--db", db, "a database file");
  std::array<bool, std::size(kSubs)> chosen{};
  for (size_t i = 0; i < std::size(kSubs); ++i) line.Subcommand(std::string(kSubs[i].word), chosen[i]);
  line.OptionsBeforeSubcommand();
  if (const std::string problem = line.Parse(argc, argv, 2); !problem.empty()) return line.Refuse(err, problem);
  if (help || version) {
    out << (help ? std::string(kHelp) : VersionLine());
    return HistoryDelivered(out, err, kCommand);
  }
  for (size_t i = 0; i < std::size(kSubs); ++i) {
    if (chosen[i]) return kSubs[i].run({argc, argv, line.SubcommandAt() + 1, db, out, err});
  }
  return line.Refuse(err, "no subcommand: add, list, report, students, export, remove or rename");
}

int RunHistoryList(const HistoryCall& call) {
  constexpr std::string_view command = "talvena history list";
  CommandLine line{std::string(command)};
  std::optional<std::string> db;
  constexpr std::string_view kListHelp =
      "usage: talvena history list [--db PATH]\n"
      "\n"
      "One line per session held: class, sex, date and the number of students, by class,\n"
      "sex and date, separated by tabs (the class in double quotes). A damaged session is\n"
      "named on standard error with its problem and the others are listed (exit status 1).\n"
      "\n"
      "  --db PATH   the database\n"
      "  --help      this text\n";
  if (const int status = ParseSubcommand(line, call, kListHelp, db); status != kGoOn) return status;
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
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, command, db, e);
  }
  if (const int delivered = HistoryDelivered(call.out, call.err, command); delivered != 0) return delivered;
  return status;
}

}  // namespace cli
