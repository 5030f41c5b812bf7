// `talvena history report`: each student's sessions with the change since the one before.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "history/asked.h"
#include "history/names.h"
#include "history/progress.h"
#include "report/progress_html.h"
#include "report/progress_report.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history report";

enum class Format { text, csv, html };

struct Options {
  Format format = Format::text;
  std::vector<std::string> classes;
  std::optional<std::string> student;
  std::optional<std::string> db;
};

constexpr Choice<Format> kFormats[] = {
    {"text", Format::text, "a block per class and student (the default)"},
    {"csv", Format::csv,
     "one row per student and date: class,sex,student,date, the measurements\n"
     "of every sex present, composition,change,change_since_first,in_range"},
    {"html", Format::html,
     "one page to view or print: per class a table of students by date and a\n"
     "line chart per student (values out of range marked, not drawn)"},
};

int Parse(Invocation& call, Options& o) {
  CommandLine& line = call.line();
  std::optional<Format> format;
  line.Values("--class", o.classes, "a class name", {"--class NAME", "only this class (given again for more)"});
  line.Value("--student", o.student, "a student's name",
             {"--student NAME", "only the students of this name, matched as add matches them"});
  line.OneOf("--format", format, kFormats);
  if (const int status = call.Parse(); status != kGoOn) return status;
  o.db = call.shared();
  o.format = format.value_or(Format::text);
  for (std::string& name : o.classes) name = ClassName(name);
  return kGoOn;
}

int RunReport(Invocation& call) {
  Options o;
  if (const int status = Parse(call, o); status != kGoOn) return status;
  history::ProgressQuery query{o.classes, std::nullopt};
  if (o.student) {
    // A name no roster can hold matches nobody.
    query.student = history::RosterName(*o.student).value_or(std::string("\x01", 1) + *o.student);
  }
  const std::unique_ptr<history::Database> db = OpenHistory(o.db, history::Opening::mustExist, kCommand, call.err);
  if (!db) return 1;
  try {
    if (const std::string missing = history::NotHeld(*db, query, o.student.value_or("")); !missing.empty()) {
      call.err << kCommand << ": " << report::ShownHostText(HistoryPath(o.db)) << ": " << missing << '\n';
      return 1;
    }
    const history::ReadTransaction snapshot(*db);  // the header's columns and the rows from one state of the file
    const model::ProgressRows rows = history::ProgressRowsOf(*db, query);
    if (o.format == Format::csv) report::WriteProgressCsv(history::SexesPresent(*db, query), rows, call.out);
    else if (o.format == Format::text) report::WriteProgressText(rows, call.out);
    else call.out << report::ProgressHtml(rows);
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, o.db, e);
  }
  return 0;
}

}  // namespace

const Command kHistoryReport{
    .word = kHistoryReportForms.word,
    .forms = kHistoryReportForms.forms,
    .about = "Per class and student, every session held in date order: the measurements, the\n"
             "composition (computed again from the measurements held), the change since the student's\n"
             "previous session and since the first. A change is left empty for a first session and to\n"
             "or from an entry out of range: a measurement of 0 or less, a boy's height between two\n"
             "quarter inches of the height table (48 to 84.75), or a composition not strictly between\n"
             "0 and 100.\n",
    .closing = {},
    .unwritten = "the output could not be written",
    .run = RunReport,
    .shared = &kHistoryDb,
};

}  // namespace cli
