#include "cli/import.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/clock.h"
#include "cli/command.h"
#include "cli/history_declared.h"
#include "cli/host_file.h"
#include "cli/progress.h"
#include "cli/sex_choice.h"
#include "console/devices/device_error.h"
#include "console/devices/disk.h"
#include "console/devices/history_module.h"
#include "format/counted.h"
#include "import/import_sheet.h"
#include "model/roster_file.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

using import::ImportedStudent;
using import::ImportProblem;
using import::SheetRead;
using import::UnmarkedUnits;
using model::Sex;
using model::StudentEntry;
using report::ShownHostText;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCommand = "talvena import";
constexpr std::string_view kPrefix = "talvena import: ";

struct Options {
  bool force = false;
  bool shorten = false;
  std::optional<std::string> csv;
  std::optional<Sex> sex;
  std::optional<std::string> out;
  std::optional<UnmarkedUnits> units;
  std::optional<Sex> templateSex;
  bool history = false;
  std::optional<std::string> date;  // checked: a day, not after today
  std::optional<std::string> db;
  std::string today;                // YYYY-MM-DD, local, read once
};

// The option texts as given on the command line, before they are checked.
struct Given {
  std::vector<std::string> words;
  std::optional<std::string> out;
  std::optional<std::string> date;
};

constexpr Choice<UnmarkedUnits> kUnits[] = {{"in", UnmarkedUnits::inches}, {"cm", UnmarkedUnits::metric}};

void DeclareOptions(CommandLine& line, Options& o, Given& given) {
  line.OneOf("--sex", o.sex, kSexChoices,
             {"--sex male|female", "which measurements to read and which computation to use"});
  line.Value("--out", given.out, "a file name",
             {"--out FILE", "the roster file to write: .MAL for males, .FML for females"});
  line.OneOf("--units", o.units, kUnits,
             {"--units in|cm",
              "what columns without a unit hold: inches and pounds (the default),\n"
              "or centimetres and kilograms"});
  line.Flag("--shorten", o.shorten,
            {"--shorten",
             "cut a name over 15 characters to its first 15, as the name field\n"
             "cuts what is typed, each cut named on standard error with its row;\n"
             "two students whose names would become one are refused"});
  line.Flag("--force", o.force, {"--force", "replace FILE when it exists"});
  line.Flag("--history", o.history,
            {"--history",
             "once FILE is written, record its students in the history (as talvena\n"
             "history finds it) in the class FILE names, as a save in the screens does"});
  line.Value("--date", given.date, "a date, YYYY-MM-DD",
             {"--date YYYY-MM-DD", "with --history: the day they were measured (else today, local time)"});
  line.Value("--db", o.db, "a database file",
             {"--db PATH",
              "with --history: the database (else $TALVENA_HISTORY, else the place\n"
              "talvena history uses by default)"});
  line.OneOf("--template", o.templateSex, kSexChoices,
             {"--template male|female",
              "print the header row of a class sheet on standard output, with the\n"
              "units of --units; fill it in in a spreadsheet and import it back"});
  line.Words(given.words);
}

// An empty text when every option's value is one the command takes, the problem otherwise.
std::string TakeValues(const Given& given, Options& o) {
  if (given.words.size() > 1) return "one CSV file at a time";
  if (!given.words.empty()) o.csv = given.words.front();
  if (given.out) {
    if (given.out->empty()) return "--out needs a file name";
    o.out = *given.out;
  }
  if (given.date) {
    if (!o.history) return "--date is for --history";
    if (const std::string problem = SessionDateProblem(*given.date, o.today); !problem.empty()) return problem;
    o.date = *given.date;
  }
  if (o.db && !o.history) return "--db is for --history";
  return {};
}

// What is wrong with the roster file's name, if anything.
std::string OutProblem(const std::string& out, Sex sex) {
  const std::string_view want = model::ConstantsFor(sex).extension;
  if (model::SexOfFileName(out) != sex)
    return "--out must end in " + std::string(want) + " for --sex " + std::string(model::ConstantsFor(sex).word);
  const std::string leaf = fs::path(out).filename().string();
  // The drive reads these as a directory or a drive letter: the file would not be the one named.
  if (leaf.find_first_of("\\:") != std::string::npos)
    return "--out: a roster file name cannot hold '\\' or ':'; give directories with '/'";
  // The drive would cut a longer name to 8 characters.
  const size_t base = leaf.size() - want.size();
  if (base == 0 || base > 8 || leaf.find('.') != base)
    return "--out: a roster file name has 1 to 8 characters before " + std::string(want);
  return {};
}

// What the command cannot go without, or what is wrong with the roster file's name.
std::string MissingOrWrong(const Options& o) {
  if (o.templateSex) {
    if (o.csv || o.sex || o.out || o.force || o.shorten || o.history)
      return "--template prints a header row: give it no CSV, --sex, --out, --shorten, --force or --history";
    return "";
  }
  if (!o.csv) return "no CSV file named";
  if (!o.sex) return "--sex male or --sex female is needed";
  if (!o.out) return "--out names the roster file to write";
  return OutProblem(*o.out, *o.sex);
}

// kGoOn to go on, else the status (after the help, the version or a usage error).
int ParseArguments(Invocation& call, Options& o) {
  Given given;
  o.today = TodayIsoText();
  DeclareOptions(call.line(), o, given);
  if (const int status = call.Parse(); status != kGoOn) return status;
  std::string problem = TakeValues(given, o);
  if (problem.empty()) problem = MissingOrWrong(o);
  return problem.empty() ? kGoOn : call.Refuse(problem);
}

// The wording has to fit after a file name and a colon, as both CheckOut and WriteRoster print it.
// A number not listed is shown as it is.
std::string DiskErrorText(int number) {
  switch (number) {
    case console::err::kDiskFull: return "the disk is full";
    case console::err::kPermissionDenied: return "the disk is write-protected";
    case console::err::kPathFileAccessError: return "it is read-only or a directory";
    case console::err::kBadFileName: return "not a file name the program can use";
    case console::err::kDiskNotReady: return "its directory does not exist";
    case console::err::kPathNotFound: return "a directory on its path does not exist";
    default: return "error " + std::to_string(number);
  }
}

// The students written, listed as `talvena report --format text` lists the file.
std::string Listing(Sex sex, const std::vector<StudentEntry>& entries) {
  std::vector<model::RosterRecord> records;
  for (const StudentEntry& e : entries) records.push_back({e, e.composition});
  return report::ListingText(sex, records);
}


// 0 when the roster file may be written, else the exit status (the message given).
int CheckOut(console::Disk& disk, const std::string& leaf, const Options& o, std::ostream& err) {
  const std::string named = std::string(kPrefix) + ShownHostText(*o.out) + ": ";
  try {
    // Opening for reading is the test for existence: success means that the file is there, and
    // what was opened is not kept.
    disk.OpenForInput(leaf);
    if (o.force) return 0;
    err << named << "the file exists; give --force to replace it\n";
    return 1;
  } catch (const console::DeviceError& e) {
    // The one error that is good news: the name can be used and nothing would be replaced.
    if (e.number() == console::err::kFileNotFound) return 0;
    // A name the drive cannot take is the caller's mistake, so it goes out as a usage error and
    // not with status 1.
    if (e.number() == console::err::kBadFileName) {
      return UsageError(err, kCommand, ShownHostText(*o.out) + ": " + DiskErrorText(e.number()));
    }
    // What is left, such as a directory of that name or a missing path, stops the call even with
    // --force.
    err << named << DiskErrorText(e.number()) << '\n';
    return 1;
  }
}

// With hostReasons off, the message for a CSV is "no such file" or "cannot be read", without the
// system's reason.
constexpr HostFileTexts kCsvFileTexts{
    .directory = "not a CSV file",
    .notRegular = "",
    .tooLargeFor = "a class list can be",
    .hostReasons = false,
};

// The CSV file's bytes, or nullopt with the message given.
std::optional<std::string> CsvBytes(const std::string& csv, std::ostream& err) {
  return ReadHostFile(csv, std::string(kPrefix) + ShownHostText(csv) + ": ", kCsvFileTexts, err);
}

void ReportRows(const std::vector<ImportProblem>& rows, std::ostream& err) {
  for (const ImportProblem& p : rows) {
    if (p.row > 0) err << "row " << p.row << ": ";
    err << p.message << '\n';
  }
}

}  // namespace

namespace {

// The sheet's students, or nullopt when a row has a problem (each one reported).
std::optional<std::vector<StudentEntry>> StudentsOfSheet(const std::string& csv, const Options& o, std::ostream& err) {
  const std::optional<std::string> bytes = CsvBytes(csv, err);
  if (!bytes) return std::nullopt;
  const SheetRead sheet = import::ReadSheetBytes(*bytes, *o.sex, o.units.value_or(UnmarkedUnits::inches),
                                                 o.shorten ? import::LongNames::shorten : import::LongNames::refuse);
  ReportRows(sheet.notes, err);
  ReportRows(sheet.cuts, err);
  ReportRows(sheet.leftOut, err);
  if (!sheet.problems.empty()) {
    ReportRows(sheet.problems, err);
    err << kPrefix << ShownHostText(csv) << ": " << format::Counted(sheet.problems.size(), "problem")
        << "; nothing written\n";
    return std::nullopt;
  }
  std::vector<StudentEntry> entries;
  for (const ImportedStudent& s : sheet.students) entries.push_back(s.entry);
  return entries;
}

// Written through the drive as the program's own save writes; 0, or 1 with the message given.
int WriteRoster(console::Disk& disk, const std::string& leaf, const Options& o,
                const std::vector<StudentEntry>& entries, std::ostream& err) {
  try {
    // Opening for output comes after the sheet has passed, as it is the first step that can touch
    // an old file.
    std::unique_ptr<console::OutputFile> f = disk.OpenForOutput(leaf);
    for (const StudentEntry& e : entries) model::WriteRosterRecord(*f, *o.sex, e);
    // Closed inside the try, so that an error in finishing the file is reported too, and 0 is
    // returned just when the close went through.
    f->Close();
    return 0;
  } catch (const console::DeviceError& e) {
    err << kPrefix << ShownHostText(*o.out) << ": cannot be written: " << DiskErrorText(e.number())
        << "; nothing was changed\n";
    return 1;
  }
}

void ListWritten(const Options& o, const std::vector<StudentEntry>& entries, std::ostream& out) {
  out << Listing(*o.sex, entries);
  out << format::Counted(entries.size(), "student") << " written to " << ShownHostText(*o.out) << '\n';
}

// The class the written file names, as the screens name a file's class: its name without
// directory and extension (which OutProblem made sure of), upper case.
std::string ClassOfOut(const std::string& leaf, Sex sex) {
  std::string name = leaf.substr(0, leaf.size() - model::ConstantsFor(sex).extension.size());
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The history module for --history, or null with the message given: nothing is written when the
// history cannot be had at all.
const console::HistoryModule* HistoryFor(const Options& o, std::ostream& err) {
  if (HistoryPath(o.db).empty()) {
    err << kPrefix << "no history database: give --db PATH, or set TALVENA_HISTORY or HOME; nothing written\n";
    return nullptr;
  }
  std::string problem;
  const console::HistoryModule* module = console::OpenHistoryModule(problem);
  if (!module) err << kPrefix << problem << "; nothing written\n";
  return module;
}

// The students written recorded in the history as a save in the screens records them; 0 when
// they were recorded or kept pending, 1 when they were not (the file stays written).
int RecordInHistory(const console::HistoryModule& module, const Options& o, const std::string& leaf,
                    const std::vector<StudentEntry>& entries, std::ostream& out, std::ostream& err) {
  std::vector<console::HistoryStudentC> students;
  for (const StudentEntry& e : entries)
    students.push_back({e.name.data(), e.name.size(), e.abdomen, e.neck, e.height, e.weight, e.hips, e.forearm,
                        e.wrist, e.composition, nullptr, 0});
  const std::string className = ClassOfOut(leaf, *o.sex);
  const std::string date = o.date.value_or(o.today);
  const console::HistoryRecordingC recording{className.c_str(), *o.sex == Sex::female ? 1 : 0,
                                             date.c_str(),      students.data(),
                                             students.size(),   nullptr,
                                             0,                 "",
                                             nullptr,           nullptr};
  struct Streams {
    std::ostream& out;
    std::ostream& err;
  } streams{out, err};
  const auto told = [](void* context, int standardError, const char* line) {
    Streams& s = *static_cast<Streams*>(context);
    if (standardError) {
      s.err << kPrefix << line << '\n';
    } else {
      s.out << line << '\n';
    }
  };
  const int outcome = module.recordImport(&recording, o.db ? o.db->c_str() : nullptr, &streams, told);
  if (outcome != console::kImportNotRecorded) return 0;
  err << kPrefix << ShownHostText(*o.out)
      << " is written; import the sheet again with --force --history to record its students\n";
  return 1;
}

int RunImport(Invocation& call) {
  Options o;
  if (const int status = ParseArguments(call, o); status != kGoOn) return status;
  std::ostream& out = call.out;
  std::ostream& err = call.err;
  if (o.templateSex) {
    const UnmarkedUnits units = o.units.value_or(UnmarkedUnits::inches);
    call.Unwritten("the template could not be written to standard output");
    out << import::TemplateHeader(*o.templateSex, units);
    return 0;
  }

  const console::HistoryModule* history = nullptr;
  if (o.history && !(history = HistoryFor(o, err))) return 1;

  // The output's directory becomes drive C:, so the program's own save writes the file.
  const fs::path outPath(*o.out);
  const fs::path directory = outPath.has_parent_path() ? outPath.parent_path() : fs::path(".");
  const std::string leaf = outPath.filename().string();
  console::Disk disk({{'C', directory}});
  if (const int status = CheckOut(disk, leaf, o, err); status != 0) return status;

  std::optional<std::vector<StudentEntry>> entries;
  {
    Progress progress(kCommand, 1);
    entries = StudentsOfSheet(*o.csv, o, err);
    progress.FileDone(entries ? static_cast<long>(entries->size()) : 0);
  }  // the line goes before the list is printed
  if (!entries) return 1;
  if (const int status = WriteRoster(disk, leaf, o, *entries, err); status != 0) return status;
  call.Unwritten("the file was written, but the list could not be shown");
  ListWritten(o, *entries, out);
  return history ? RecordInHistory(*history, o, leaf, *entries, out, err) : 0;
}

constexpr std::string_view kAbout =
    "Makes a roster file from a spreadsheet's CSV export. The header row names the columns, in\n"
    "any order and case: Name (or Last name and First name, joined as LAST - FIRST), and the\n"
    "measurements of the sex:\n"
    "  male    Abdomen, Neck, Height\n"
    "  female  Weight, Hips, Height, Forearm, Neck, Wrist\n"
    "Other columns are ignored. A unit in brackets after a measurement's name says what its\n"
    "column holds, as in \"Neck (cm)\" or \"Weight [kg]\": in, inch, inches or \" and m, cm or\n"
    "mm for lengths, lb, lbs, pound, pounds or kg for the weight; any other unit is refused.\n"
    "Metric values are converted (1 in = 2.54 cm, 1 kg = 2.20462262 lb). Columns without a unit\n"
    "hold what --units says. Every value must be one a student can have, in inches on the\n"
    "quarter inch or whole pounds, the ends taken: a height of 36 to 96, a neck of 8 to 30, an\n"
    "abdomen of 18 to 70, hips of 18 to 80, a forearm of 5 to 20, a wrist of 3.5 to 12, a weight\n"
    "of 30 to 500 pounds. A value outside is refused with its row and column and, where it fits,\n"
    "what it looks like (metres, feet and inches, another unit than its column's); lengths over\n"
    "the most in columns without a unit, as a sign of a metric sheet.\n"
    "Title rows above the header are left out: the header is the first of the top 10 rows that\n"
    "names two columns or more. Fields may be separated by commas, semicolons or tabs, found from\n"
    "the header row; numbers may have a decimal point or a decimal comma. A row with more fields\n"
    "than the header, the extra ones not empty, is refused. The file may be UTF-8, UTF-16 with a\n"
    "byte-order mark (\"Unicode text\"), or Windows-1252 when it is not UTF-8 (a line on standard\n"
    "error says so); other text is refused. Every student goes through the rules of typed entry:\n"
    "names upper case (accented letters too where code page 437 has the capital), at most 15\n"
    "characters, no double quotes, letters of code page 437 only, a name \"Last, First\" taken as\n"
    "LAST - FIRST and one with a second comma refused; circumferences and heights to the quarter\n"
    "inch, the weight to whole pounds; the composition computed and strictly between 0 and 100. A\n"
    "roster holds at most 100 students. Rows under the last student whose name is Average, Total,\n"
    "Mean, Median, Sum, Min or Max are the sheet's totals:\n"
    "they are left out, each with a line on standard error.\n";

const Command kImport{
    .word = "import",
    .forms = "CSV --sex male|female --out NAME.MAL|NAME.FML [--units in|cm] [--force]\n"
             "CSV --sex male|female --out NAME.MAL|NAME.FML --history [--date YYYY-MM-DD] [--db PATH]\n"
             "--template male|female [--units in|cm]",
    .about = kAbout,
    .closing = "Nothing is written unless every row is good and there is at least one student: otherwise\n"
               "each problem is printed on standard error with its row number. Once written, the students\n"
               "are listed with their compositions.\n"
               "\n"
               "With --history, once FILE is written its students are recorded in the history as a save\n"
               "in the screens records a class: in the class FILE names (its name without directory and\n"
               "extension, in upper case) and the sex, as measured on --date (else today). A class\n"
               "recorded again on the same date is that day's students of the last import or save. A\n"
               "date that is no day of the calendar, or after today, is refused before anything is\n"
               "written, as is --history without the history module or without a database to name.\n"
               "When the database is busy for more than a second, or cannot be opened (a FIFO or a device\n"
               "is refused without being opened), FILE stays written and a line on standard error says so:\n"
               "for the database the screens record into, the students are kept pending with theirs and\n"
               "recorded by the next recording or talvena history command (exit status 0); for another\n"
               "one named by --db they are not recorded (exit status 1): import the sheet again with\n"
               "--force --history.\n"
               "\n"
               "Exit status: 0 when the file was written (and, with --history, its students recorded or\n"
               "kept pending); 1 when the CSV has problems or no student, FILE exists without --force,\n"
               "FILE could not be written (an old file then stays as it was), the history could not be\n"
               "used, or standard output could not be written; 2 for a usage error.\n",
    .unwritten = "the help could not be written to standard output",
    .run = RunImport,
};

}  // namespace

const Command& ImportCommand() { return kImport; }

int RunImportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return Dispatch(kImport, "talvena", {argc, argv, 2, out, err, std::nullopt});
}

}  // namespace cli
