// `talvena history report`: each student's sessions with the change since the one before.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/history_parts.h"
#include "history/asked.h"
#include "history/names.h"
#include "history/progress.h"
#include "report/progress_html.h"
#include "report/progress_report.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history report";

constexpr std::string_view kHelp =
    "usage: talvena history report [--class NAME]... [--student NAME] [--format text|csv|html] [--db PATH]\n"
    "\n"
    "Per class and student, every session held in date order: the measurements, the\n"
    "composition (computed again from the measurements held), the change since the student's\n"
    "previous session and since the first. A change is left empty for a first session and to\n"
    "or from an entry out of range: a measurement of 0 or less, a boy's height between two\n"
    "quarter inches of the height table (48 to 84.75), or a composition not strictly between\n"
    "0 and 100.\n"
    "\n"
    "  --class NAME    only this class (given again for more)\n"
    "  --student NAME  only the students of this name, matched as add matches them\n"
    "  --format text   a block per class and student (the default)\n"
    "  --format csv    one row per student and date: class,sex,student,date, the measurements\n"
    "                  of every sex present, composition,change,change_since_first,in_range\n"
    "  --format html   one page to view or print: per class a table of students by date and a\n"
    "                  line chart per student (values out of range marked, not drawn)\n"
    "  --db PATH       the database\n"
    "  --help          this text\n";

// The words for these on the command line are in the table in Parse; a new format needs an entry
// there and a branch in RunHistoryReport.
enum class Format { text, csv, html };

struct Options {
  Format format = Format::text;
  std::vector<std::string> classes;
  std::optional<std::string> student;
  std::optional<std::string> db;
};

int Parse(const HistoryCall& call, Options& o) {
  CommandLine line{std::string(kCommand)};
  // Kept as text until ParseSubcommand is done, so that an unknown word can be quoted in the
  // refusal.
  std::optional<std::string> format;
  line.Values("--class", o.classes, "a class name");
  line.Value("--student", o.student, "a student's name");
  line.Value("--format", format, "text, csv or html");
  if (const int status = ParseSubcommand(line, call, kHelp, o.db); status != kGoOn) return status;
  // Without --format the default in Options stands.
  if (format) {
    constexpr struct {
      std::string_view word;
      Format format;
    } kFormats[] = {{"text", Format::text}, {"csv", Format::csv}, {"html", Format::html}};
    bool known = false;
    // The comparison is exact, so "csv" is taken and "CSV" is refused.
    for (const auto& f : kFormats) {
      if (f.word == *format) o.format = f.format, known = true;
    }
    if (!known) return line.Refuse(call.err, "--format must be text, csv or html, not '" + report::ShownHostText(*format) + "'");
  }
  // add stores classes through the same ClassName, so --class 7a has to become 7A here to find
  // them.
  for (std::string& name : o.classes) name = ClassName(name);
  return kGoOn;
}

}  // namespace

int RunHistoryReport(const HistoryCall& call) {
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
  return HistoryDelivered(call.out, call.err, kCommand);
}

}  // namespace cli
