// `talvena history rename`: a class or a student given its right name in every session.
#include <ostream>
#include <string>

#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "cli/sex_choice.h"
#include "format/counted.h"
#include "history/edit.h"
#include "history/names.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history rename";

std::string Sessions(size_t n) { return format::Counted(n, "session"); }

std::string Quoted(const std::string& cp437) {
  std::string name = cp437;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "\"" + report::ScreenText(name) + "\"";
}

int RunRename(Invocation& call) {
  CommandLine& line = call.line();
  std::optional<std::string> className, to, student;
  std::optional<model::Sex> sex;
  bool dryRun = false;
  line.Value("--class", className, "a class name", {"--class NAME", "the class (in upper case, as add keeps it)"});
  line.Value("--student", student, "a student's name",
             {"--student OLD", "the student to rename, as add matches names"});
  line.Value("--to", to, "the new name", {"--to NEW", "the new name of the class, or of the student with --student"});
  line.OneOf("--sex", sex, kSexChoices, {"--sex male|female", "only the sessions of this sex"});
  line.Flag("--dry-run", dryRun, {"--dry-run", "say what would be renamed and change nothing"});
  if (const int status = call.Parse(); status != kGoOn) return status;
  const std::optional<std::string> db = call.shared();
  if (!className || className->empty()) return call.Refuse("--class NAME is needed");
  if (!to) return call.Refuse("--to NEW is needed");
  const std::string from = ClassName(*className);
  std::optional<std::string> oldName, newName;
  if (student) {
    newName = history::RosterName(*to);
    if (!newName) return call.Refuse("--to: a name cannot hold a character that no roster can");
    if (const std::string problem = history::NameProblem(*newName); !problem.empty())
      return call.Refuse("--to: " + problem);
    oldName = history::RosterName(*student);
    if (!oldName || !history::NameProblem(*oldName).empty()) {
      call.err << kCommand << ": no student is called \"" << report::ShownHostText(*student) << "\"\n";
      return 1;
    }
  } else if (to->empty()) {
    return call.Refuse("--to needs a class name");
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
  return 0;
}

}  // namespace

const Command kHistoryRename{
    .word = kHistoryRenameForms.word,
    .forms = kHistoryRenameForms.forms,
    .about = "Gives a class, or a student of a class, its right name in every session held (of both\n"
             "sexes unless --sex is given). The students keep their numbers, so their family pages keep\n"
             "their numbers too. A class is not renamed onto one that holds sessions of the same sex,\n"
             "nor a student onto another student of the class (matched as add matches names): a\n"
             "rename never merges. In a session that holds OLD in two spellings an older version kept\n"
             "apart (a Greek sigma or phi, small and capital), only the one spelled as OLD is renamed\n"
             "there, and it becomes a student of its own with a new number. Prints one line saying what\n"
             "was renamed; nothing matching is refused.\n",
    .closing = "Exit status: 0 when it was renamed (or would be); 1 when nothing matches, the rename is\n"
               "refused or the database could not be used (nothing is changed then); 2 for a usage error.\n",
    .unwritten = "the output could not be written",
    .run = RunRename,
    .shared = &kHistoryDb,
};

}  // namespace cli
