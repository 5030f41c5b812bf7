// `talvena history export`: the long CSV for a district, named or anonymised.
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "cli/spool.h"
#include "history/export.h"
#include "report/progress_report.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history export";

// The export's bytes into the spool, so that nothing reaches the output before the whole
// export has been made.
class SpoolBuffer : public std::streambuf {
 public:
  explicit SpoolBuffer(Spool& spool) : spool_(spool) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize size) override {
    spool_.Append(std::string_view(bytes, static_cast<size_t>(size)));
    return spool_.Failed() ? 0 : size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

 private:
  Spool& spool_;
};

}  // namespace

namespace {

int RunExport(Invocation& call) {
  CommandLine& line = call.line();
  history::ExportOptions options;
  std::optional<std::string> school;
  line.Flag("--anonymise", options.anonymise,
            {"--anonymise",
             "each student as a pseudonym instead of the name: a keyed hash of class,\n"
             "sex and name with a random key kept in the database. One pseudonym per\n"
             "student of a class and sex, the same in every export of one database;\n"
             "the same child in another class has another"});
  line.Value("--school", school, "a school name", {"--school NAME", "the school column (else empty)"});
  if (const int status = call.Parse(); status != kGoOn) return status;
  const std::optional<std::string> db = call.shared();
  options.school = school.value_or("");
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  Spool spool;
  SpoolBuffer buffer(spool);
  std::ostream spooled(&buffer);
  std::vector<std::string> damaged;
  try {
    report::WriteExportCsv(
        options.school,
        [&](const std::function<void(const model::ExportRow&)>& row) {
          history::ForEachExportRow(*database, options.anonymise, row,
                                    [&](const history::SessionDamaged& e) { damaged.emplace_back(e.what()); });
        },
        spooled);
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  if (!damaged.empty()) {
    for (const std::string& why : damaged) HistoryFailed(call.err, kCommand, db, history::HistoryError(why));
    call.err << kCommand << ": nothing was written\n";
    return 1;
  }
  if (!spooled || !spool.CopyTo(call.out)) {
    // A stream that refused it is named by the dispatcher.
    if (call.out) call.err << kCommand << ": the output could not be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

const Command kHistoryExport{
    .word = kHistoryExportForms.word,
    .forms = kHistoryExportForms.forms,
    .about = "Writes every measurement held as CSV, one row per site of one student on one date:\n"
             "school,student,class,sex,date,site,value,unit,composition,method,in_range\n"
             "(site abdomen, neck, height, weight, hips, forearm or wrist; unit in, or lb for the weight;\n"
             "method table; in_range yes when the program can stand behind the entry: every measurement\n"
             "above 0, a boy's height on the quarter inch within the height table (48 to 84.75), and\n"
             "the composition strictly between 0 and 100).\n"
             "\n"
             "Nothing is written when a session is damaged: each damaged session is named with its\n"
             "problem on standard error (exit status 1), so that no partial file is taken for a whole one.\n",
    .closing = {},
    .unwritten = "the output could not be written",
    .run = RunExport,
    .shared = &kHistoryDb,
};

}  // namespace cli
