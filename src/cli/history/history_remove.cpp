// `talvena history remove`: a session, a class's sessions or one student taken out of the history.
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

constexpr std::string_view kCommand = "talvena history remove";

constexpr std::string_view kHelp =
    "usage: talvena history remove --class NAME [--date YYYY-MM-DD] [--sex male|female]\n"
    "                              [--student NAME] [--dry-run] [--db PATH]\n"
    "\n"
    "Takes out of the history what was recorded by mistake, or a student at the family's\n"
    "request: with --date the session of that day (of both sexes unless --sex is given);\n"
    "without it every session of the class; with --student only that student's entries\n"
    "(matched as add matches them), in every session of the class or in the one of --date. A\n"
    "session left with no student goes as well. A session that cannot be read (damaged) can\n"
    "be removed whole. Prints one line saying what was removed; nothing matching is refused.\n"
    "A removed student's number within the class is never given to anyone else.\n"
    "\n"
    "  --class NAME       the class (in upper case, as add keeps it)\n"
    "  --date YYYY-MM-DD  only the session of this date\n"
    "  --sex male|female  only the sessions of this sex\n"
    "  --student NAME     only this student's entries\n"
    "  --dry-run          say what would be removed and change nothing\n"
    "  --db PATH          the database\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 when it was removed (or would be); 1 when nothing matches or the database\n"
    "could not be used (nothing is changed then); 2 for a usage error.\n";

std::string Count(size_t n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }
std::string Sessions(size_t n) { return Count(n, "session"); }

}  // namespace

bool ParseSex(const std::optional<std::string>& given, std::optional<model::Sex>& sex) {
  if (!given) return true;
  sex = model::SexOfWord(*given);
  return sex.has_value();
}

int RunHistoryRemove(const HistoryCall& call) {
  CommandLine line{std::string(kCommand)};
  std::optional<std::string> className, date, sexWord, student, db;
  bool dryRun = false;
  line.Value("--class", className, "a class name");
  line.Value("--date", date, "a date, YYYY-MM-DD");
  line.Value("--sex", sexWord, "male or female");
  line.Value("--student", student, "a student's name");
  line.Flag("--dry-run", dryRun);
  if (const int status = ParseSubcommand(line, call, kHelp, db); status != kGoOn) return status;
  if (!className || className->empty()) return line.Refuse(call.err, "--class NAME is needed");
  if (date && !IsIsoDate(*date))
    return line.Refuse(call.err, "--date must be a day as YYYY-MM-DD, not '" + report::ShownHostText(*date) + "'");
  history::RemoveQuery query{ClassName(*className), std::nullopt, date, std::nullopt};
  if (!ParseSex(sexWord, query.sex))
    return line.Refuse(call.err, "--sex must be male or female, not '" + report::ShownHostText(*sexWord) + "'");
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
              (only.students ? " (" + Count(*only.students, "student") + ")" : " (damaged)");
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
  return HistoryDelivered(call.out, call.err, kCommand);
}

}  // namespace cli
