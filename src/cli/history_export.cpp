// `talvena history export`: the long CSV for a district, named or anonymised.
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/history_parts.h"
#include "history/export.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history export";

constexpr std::string_view kHelp =
    "usage: talvena history export [--anonymise] [--school NAME] [--db PATH]\n"
    "\n"
    "Writes every measurement held as CSV, one row per site of one student on one date:\n"
    "school,student,class,sex,date,site,value,unit,composition,method,in_range\n"
    "(site abdomen, neck, height, weight, hips, forearm or wrist; unit in, or lb for the weight;\n"
    "method table; in_range yes when the composition lies strictly between 0 and 100).\n"
    "\n"
    "  --anonymise    each student as a pseudonym instead of the name: a keyed hash of class,\n"
    "                 sex and name with a random key kept in the database, the same in every\n"
    "                 export of one database\n"
    "  --school NAME  the school column (else empty)\n"
    "  --db PATH      the database\n"
    "  --help         this text\n";

}  // namespace

int RunHistoryExport(const HistoryCall& call) {
  CommandLine line{std::string(kCommand)};
  history::ExportOptions options;
  std::optional<std::string> school;
  std::optional<std::string> db;
  line.Flag("--anonymise", options.anonymise);
  line.Value("--school", school, "a school name");
  if (const int status = ParseSubcommand(line, call, kHelp, db); status != kGoOn) return status;
  options.school = school.value_or("");
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  try {
    history::WriteExport(*database, options, call.out);
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  return HistoryDelivered(call.out, call.err, kCommand);
}

}  // namespace cli
