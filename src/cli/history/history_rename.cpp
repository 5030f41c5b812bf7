// `talvena history rename`: a class or a student given its right name in every session.
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/history/history_parts.h"
#include "history/edit.h"
#include "history/names.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history rename";

constexpr std::string_view kHelp =
    "usage: talvena history rename --class OLD --to NEW [--sex male|female] [--dry-run] [--db PATH]\n"
    "       talvena history rename --class NAME --student OLD --to NEW [--sex male|female]\n"
    "                              [--dry-run] [--db PATH]\n"
    "\n"
    "Gives a class, or a student of a class, its right name in every session held (of both\n"
    "sexes unless --sex is given). The students keep their numbers, so their family pages keep\n"
    "their numbers too. A class is not renamed onto one that holds sessions of the same sex,\n"
    "nor a student onto another student of the class (matched as add matches names): a\n"
    "rename never merges. In a session that holds OLD in two spellings an older version kept\n"
    "apart (a Greek sigma or phi, small and capital), only the one spelled as OLD is renamed\n"
    "there, and it becomes a student of its own with a new number. Prints one line saying what\n"
    "was renamed; nothing matching is refused.\n"
    "\n"
    "  --class NAME       the class (in upper case, as add keeps it)\n"
    "  --student OLD      the student to rename, as add matches names\n"
    "  --to NEW           the new name of the class, or of the student with --student\n"
    "  --sex male|female  only the sessions of this sex\n"
    "  --dry-run          say what would be renamed and change nothing\n"
    "  --db PATH          the database\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 when it was renamed (or would be); 1 when nothing matches, the rename is\n"
    "refused or the database could not be used (nothing is changed then); 2 for a usage error.\n";

std::string Sessions(size_t n) { return std::to_string(n) + (n == 1 ? " session" : " sessions"); }

std::string Quoted(const std::string& cp437) {
  std::string name = cp437;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "\"" + report::ScreenText(name) + "\"";
}

}  // namespace

int RunHistoryRename(const HistoryCall& call) {
  CommandLine line{std::string(kCommand)};
  std::optional<std::string> className, to, sexWord, student, db;
  bool dryRun = false;
  line.Value("--class", className, "a class name");
  line.Value("--student", student, "a student's name");
  line.Value("--to", to, "the new name");
  line.Value("--sex", sexWord, "male or female");
  line.Flag("--dry-run", dryRun);
  if (const int status = ParseSubcommand(line, call, kHelp, db); status != kGoOn) return status;
  if (!className || className->empty()) return line.Refuse(call.err, "--class NAME is needed");
  if (!to) return line.Refuse(call.err, "--to NEW is needed");
  std::optional<model::Sex> sex;
  if (!ParseSex(sexWord, sex))
    return line.Refuse(call.err, "--sex must be male or female, not '" + report::ShownHostText(*sexWord) + "'");
  const std::string from = ClassName(*className);
  std::optional<std::string> oldName, newName;
  if (student) {
    newName = history::RosterName(*to);
    if (!newName) return line.Refuse(call.err, "--to: a name cannot hold a character that no roster can");
    if (const std::string problem = history::NameProblem(*newName); !problem.empty())
      return line.Refuse(call.err, "--to: " + problem);
    oldName = history::RosterName(*student);
    if (!oldName || !history::NameProblem(*oldName).empty()) {
      call.err << kCommand << ": no student is called \"" << report::ShownHostText(*student) << "\"\n";
      return 1;
    }
  } else if (to->empty()) {
    return line.Refuse(call.err, "--to needs a class name");
  }
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  history::EditResult result;
  try {
    result = student ? history::RenameStudent(*database, from, sex, *oldName, *newName, dryRun)
                     : history::RenameClass(*database, from, ClassName(*to), sex, dryRun);
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  if (!result.refused.empty()) {
    call.err << kCommand << ": " << result.refused << "; nothing was renamed\n";
    return 1;
  }
  std::string where = report::ShownHostText(from);
  if (sex) where += std::string(" ") + history::SexWord(*sex);
  std::string text = dryRun ? "would rename " : "renamed ";
  if (student) text += Quoted(*oldName) + " to " + Quoted(*newName) + " in " + where;
  else text += "the class " + where + " to " + report::ShownHostText(ClassName(*to));
  text += " (" + Sessions(result.sessions.size()) + ")";
  call.out << text << (dryRun ? " (dry run: nothing was changed)\n" : "\n");
  return HistoryDelivered(call.out, call.err, kCommand);
}

}  // namespace cli
