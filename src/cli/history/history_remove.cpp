// `talvena history remove`: a session, a class's sessions or one student taken out of the history.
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

constexpr std::string_view kCommand = "talvena history remove";

std::string Sessions(size_t n) { return format::Counted(n, "session"); }

int RunRemove(Invocation& call) {
  CommandLine& line = call.line();
  std::optional<std::string> className, date, student;
  std::optional<model::Sex> sex;
  bool dryRun = false;
  line.Value("--class", className, "a class name", {"--class NAME", "the class (in upper case, as add keeps it)"});
  line.Value("--date", date, "a date, YYYY-MM-DD", {"--date YYYY-MM-DD", "only the session of this date"});
  line.OneOf("--sex", sex, kSexChoices, {"--sex male|female", "only the sessions of this sex"});
  line.Value("--student", student, "a student's name", {"--student NAME", "only this student's entries"});
  line.Flag("--dry-run", dryRun, {"--dry-run", "say what would be removed and change nothing"});
  if (const int status = call.Parse(); status != kGoOn) return status;
  const std::optional<std::string> db = call.shared();
  if (!className || className->empty()) return call.Refuse("--class NAME is needed");
  if (date && !IsIsoDate(*date))
    return call.Refuse("--date must be a day as YYYY-MM-DD, not '" + report::ShownHostText(*date) + "'");
  history::RemoveQuery query{ClassName(*className), sex, date, std::nullopt};
  if (student) {
    query.student = history::RosterName(*student);
    // A character no roster can hold: no student of the history has such a name.
    if (!query.student || !history::NameProblem(*query.student).empty()) {
      call.err << kCommand << ": no student is called \"" << report::ShownHostText(*student) << "\"\n";
      return 1;
    }
  }
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  history::EditResult result;
  try {
    result = history::Remove(*database, query, dryRun);
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  if (!result.refused.empty()) {
    call.err << kCommand << ": " << result.refused << "; nothing was removed\n";
    return 1;
  }
  std::string chosen = report::ShownHostText(query.className);
  if (query.sex) chosen += std::string(" ") + history::SexWord(*query.sex);
  if (date) chosen += " on " + *date;
  std::string text = dryRun ? "would remove " : "removed ";
  if (!student) {
    if (result.sessions.size() == 1) {
      const history::Edited& only = result.sessions.front();
      text += "the session " + report::ShownHostText(only.session.className) + " " + history::SexWord(only.session.sex) +
              " " + only.session.date +
              (only.students ? " (" + format::Counted(*only.students, "student") + ")" : " (damaged)");
    } else {
      text += Sessions(result.sessions.size()) + " of " + chosen;
    }
  } else {
    size_t emptied = 0;
    for (const history::Edited& edited : result.sessions) emptied += edited.deleted ? 1 : 0;
    text += "\"" + report::ScreenText(*query.student) + "\" from " + Sessions(result.sessions.size()) +
            " of " + chosen;
    if (emptied > 0)
      text += "; " + Sessions(emptied) + " left with no student " + (dryRun ? "would go" : "went") + " too";
  }
  call.out << text << (dryRun ? " (dry run: nothing was changed)\n" : "\n");
  return 0;
}

}  // namespace

const Command kHistoryRemove{
    .word = kHistoryRemoveForms.word,
    .forms = kHistoryRemoveForms.forms,
    .about = "Takes out of the history what was recorded by mistake, or a student at the family's\n"
             "request: with --date the session of that day (of both sexes unless --sex is given);\n"
             "without it every session of the class; with --student only that student's entries\n"
             "(matched as add matches them), in every session of the class or in the one of --date. A\n"
             "session left with no student goes as well. A session that cannot be read (damaged) can\n"
             "be removed whole. Prints one line saying what was removed; nothing matching is refused.\n"
             "A removed student's number within the class is never given to anyone else.\n",
    .closing = "Exit status: 0 when it was removed (or would be); 1 when nothing matches or the database\n"
               "could not be used (nothing is changed then); 2 for a usage error.\n",
    .unwritten = "the output could not be written",
    .run = RunRemove,
    .shared = &kHistoryDb,
};

}  // namespace cli
