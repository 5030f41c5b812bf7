#include "cli/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bodyfat/composition.h"
#include "cli/command_line.h"
#include "cli/csv_report.h"
#include "cli/html_report.h"
#include "cli/listing.h"
#include "cli/roster_read.h"
#include "cli/shown.h"
#include "console/devices/regular_file.h"
#include "console/format/cp437.h"
#include "console/format/error.h"
#include "console/format/number_text.h"
#include "console/format/record.h"
#include "model/roster.h"
#include "model/roster_file.h"

namespace cli {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::SexConstants;
using model::SexOfFileName;
using model::StudentEntry;

namespace {

constexpr std::string_view kCommand = "talvena report";
constexpr std::string_view kPrefix = "talvena report: ";

constexpr std::string_view kHelp =
    "usage: talvena report FILE [--format csv|text|printout]\n"
    "       talvena report FILE... [--format csv|text|html]\n"
    "\n"
    "Reads a roster file (FILE.MAL for a male roster, FILE.FML for a female one; the extension\n"
    "in either case) and prints every student with the body-fat composition computed again,\n"
    "as loading the file in the program does. Values read from the file are used as they are:\n"
    "they are not brought to the quarter inch. A female weight is shown in whole pounds.\n"
    "\n"
    "  --format csv    a header line, then one comma-separated line per student (the default)\n"
    "  --format text   the lines of the program's roster listing\n"
    "  --format printout\n"
    "                  the bytes the program's \"Print all\" sends to the printer: page\n"
    "                  headers with the file name, date and time, one line per student,\n"
    "                  a new page after the 55th, form feeds; code page 437 text with\n"
    "                  lines ending CR LF, 80 columns (for instance: | lp)\n"
    "  --format html   one page to view or print: each class's table, a summary and a chart\n"
    "  --help          this text\n"
    "  --              the next argument is the file, even if it starts with -\n"
    "\n"
    "A composition not strictly between 0 and 100 is printed all the same, with a warning on\n"
    "standard error; one too large to compute is left empty, with a warning (the printout\n"
    "refuses such a file: the program cannot load it).\n"
    "\n"
    "Several files make one report: the CSV gets a first column with the file name (and the\n"
    "measurements of both sexes when both are there), the text one listing per file; the\n"
    "printout takes one file.\n"
    "\n"
    "Names are printed in UTF-8 as the program's screen shows them: the PC's letters and, for\n"
    "control bytes, their pictures.\n"
    "\n"
    "Exit status: 0 when the file was read whole; 1 when it could not be opened, is no ordinary\n"
    "file or far larger than any roster, ends inside a record or holds more than 100 records\n"
    "(nothing is printed then), or when the report could not be written; 2 for a usage error.\n";

enum class Layout { csv, text, printout, html };

constexpr struct {
  std::string_view name;
  Layout layout;
} kLayouts[] = {{"csv", Layout::csv}, {"text", Layout::text}, {"printout", Layout::printout}, {"html", Layout::html}};

struct Options {
  bool help = false;
  bool version = false;
  Layout layout = Layout::csv;
  std::vector<std::string> files;
};

using Record = RosterRecord;

// Empty when `format` names a layout (set in `layout`), else the problem.
std::string TakeFormat(const std::string& format, Layout& layout) {
  if (format.empty()) return "--format needs a value: csv, text, printout or html";
  for (const auto& known : kLayouts) {
    if (known.name != format) continue;
    layout = known.layout;
    return {};
  }
  return "--format must be csv, text, printout or html, not '" + ShownHostText(format) + "'";
}

// Returns the status: 0 to go on, 2 for a usage error (already reported).
int ParseArguments(int argc, char** argv, Options& options, std::ostream& err) {
  CommandLine line{std::string(kCommand)};
  std::optional<std::string> format;
  line.Flag("-h,--help", options.help);
  line.Flag("--version", options.version);
  line.Value("--format", format, "csv, text, printout or html");
  line.Words(options.files);
  if (const std::string problem = line.Parse(argc, argv, 2); !problem.empty()) return line.Refuse(err, problem);
  if (format) {
    if (const std::string problem = TakeFormat(*format, options.layout); !problem.empty())
      return line.Refuse(err, problem);
  }
  if (options.help || options.version) return 0;
  if (options.files.empty()) return line.Refuse(err, "no roster file named");
  if (options.layout == Layout::printout && options.files.size() > 1)
    return line.Refuse(err, "the printout takes one roster file");
  return 0;
}

std::string QuotedName(const StudentEntry& entry) { return "\"" + ScreenText(entry.name) + "\""; }

// A report that never reached standard output (a full disk) is no success.
int Delivered(std::ostream& out, std::ostream& err) {
  if (out.flush()) return 0;
  err << kPrefix << "the report could not be written to standard output\n";
  return 1;
}

std::string RecordNumber(float value) { return console::RecordNumberText(console::Value(value)); }

std::string LocalClockText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &t);
  return buf;
}

}  // namespace

int ReadRosterForReport(const std::string& file, RosterRead& read, std::ostream& err) {
  const std::optional<Sex> sex = SexOfFileName(file);
  if (!sex) {
    return UsageError(err, kCommand, ShownHostText(file) + ": not a roster file: the extension must be .MAL or .FML");
  }
  // Only an ordinary file of a size a roster can have is read, and never past that size: a
  // link to /dev/zero or a huge file is refused at once.
  console::RegularFileRead fileRead = console::ReadRegularFile(file);
  const std::string named = std::string(kPrefix) + ShownHostText(file) + ": ";
  switch (fileRead.status) {
    case console::RegularFileRead::Status::Ok:
      break;
    case console::RegularFileRead::Status::Directory:
      err << named << "is a directory, not a roster file\n";
      return 1;
    case console::RegularFileRead::Status::NotRegular:
      err << named << "is not an ordinary file (a device, a pipe or a socket), not a roster file\n";
      return 1;
    case console::RegularFileRead::Status::TooLarge:
      err << named << "is larger than any roster file can be (more than " << console::kMaxTextFileBytes
          << " bytes); it was not read\n";
      return 1;
    case console::RegularFileRead::Status::HostError:
      if (fileRead.hostErrno == ENOENT)
        err << named << "no such file\n";
      else if (fileRead.hostErrno == ELOOP)
        err << named << "cannot be opened: a loop of symbolic links\n";
      else if (fileRead.hostErrno == EACCES || fileRead.hostErrno == EPERM)
        err << named << "cannot be read: permission denied\n";
      else if (fileRead.hostErrno == ENOTDIR)
        err << named << "no such file (a part of the path is not a directory)\n";
      else
        err << named << "cannot be read: " << std::strerror(fileRead.hostErrno) << '\n';
      return 1;
  }
  return ReadRosterBytes(std::move(fileRead.bytes), *sex, file, read, err);
}

int ReadRosterBytes(std::string bytes, Sex sex, const std::string& file, RosterRead& read, std::ostream& err) {
  const std::string named = std::string(kPrefix) + ShownHostText(file) + ": ";
  // Read every record first: a file that fails part way prints nothing but the message.
  read.sex = sex;
  std::vector<Record>& records = read.records;
  records.reserve(std::min<size_t>(bytes.size() / 16 + 1, kRosterCapacity));
  std::string& warnings = read.warnings;
  console::StringSource source(std::move(bytes));
  model::ByteRecordItems items(source);
  while (!console::AtEndOfFile(source)) {
    const int number = static_cast<int>(records.size()) + 1;
    if (number > kRosterCapacity) {
      err << named << "record " << number << ": more than " << kRosterCapacity
          << " records; a roster holds at most " << kRosterCapacity << '\n';
      return 1;
    }
    Record record;
    try {
      model::ReadRosterRecord(items, sex, record.entry);
    } catch (const console::DeviceError& e) {
      err << named << "record " << number << ": ";
      if (e.number() == console::err::kInputPastEnd) {
        err << "the file ends inside the record (error 62)\n";
      } else if (e.number() == console::err::kOverflow) {
        err << "a number too large for single precision (error 6)\n";
      } else {
        err << "cannot be read (error " << e.number() << ")\n";
      }
      return 1;
    }
    // Named only when a warning needs it: most records need none.
    const auto which = [&] { return "record " + std::to_string(number) + " " + QuotedName(record.entry); };
    try {
      record.composition = bodyfat::ComputeStoredComposition(sex, record.entry);
      if (!bodyfat::CompositionInRange(*record.composition)) {
        warnings += named + "warning: " + which() + ": composition " +
                    RecordNumber(*record.composition) +
                    " is out of range (not strictly between 0 and 100)\n";
      }
    } catch (const console::DeviceError& e) {
      if (e.number() != console::err::kOverflow) throw;
      warnings += named + "warning: " + which() +
                  ": the composition overflows (error 6) and is left empty\n";
    }
    records.push_back(std::move(record));
  }

  return 0;
}

namespace {

std::string OneFileReport(Layout layout, const std::string& file, const RosterRead& read,
                          const roster::PrintClock& clock) {
  const SexConstants& constants = ConstantsFor(read.sex);
  const std::vector<Record>& records = read.records;
  std::string text;
  if (layout == Layout::printout) {
    model::Roster roster;
    roster.fileName = std::filesystem::path(file).stem().string();
    roster.count = static_cast<int16_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      roster.entries[i + 1] = records[i].entry;
      roster.entries[i + 1].composition = *records[i].composition;
    }
    text = roster::PrintAllBytes(read.sex, roster, clock);
  } else if (layout == Layout::csv) {
    text = CsvReport({file}, {read});
  } else {
    text += constants.listingHeader;
    text += '\n';
    for (size_t i = 0; i < records.size(); ++i) {
      text += ListingLineText(read.sex, static_cast<int>(i + 1), records[i].entry, records[i].composition);
      text += '\n';
    }
  }
  return text;
}

}  // namespace

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return RunReportCommand(argc, argv, out, err,
                          {[] { return LocalClockText("%m-%d-%Y"); }, [] { return LocalClockText("%H:%M:%S"); }});
}

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                     const roster::PrintClock& clock) {
  Options options;
  if (const int status = ParseArguments(argc, argv, options, err); status != 0) return status;
  if (options.help || options.version) {
    out << (options.help ? std::string(kHelp) : VersionLine());
    return Delivered(out, err);
  }

  // Every file is read before anything is printed: one that fails prints nothing but messages.
  std::vector<RosterRead> reads(options.files.size());
  int failed = 0;
  for (size_t f = 0; f < options.files.size(); ++f) {
    const int status = ReadRosterForReport(options.files[f], reads[f], err);
    failed = std::max(failed, status);
  }
  if (failed != 0) return failed;

  std::string text;
  if (options.layout == Layout::printout) {
    // The program cannot load such a file (error 6), so it has no printout to give.
    const std::vector<Record>& records = reads[0].records;
    for (size_t i = 0; i < records.size(); ++i) {
      if (!records[i].composition) {
        err << reads[0].warnings << kPrefix << ShownHostText(options.files[0]) << ": record " << i + 1
            << ": the composition overflows (error 6): the program cannot print this roster\n";
        return 1;
      }
    }
    text = OneFileReport(options.layout, options.files[0], reads[0], clock);
  } else if (options.layout == Layout::html) {
    std::vector<HtmlClass> classes;
    for (size_t f = 0; f < reads.size(); ++f) classes.push_back({options.files[f], &reads[f]});
    text = HtmlReport(classes, TodayText());
  } else if (reads.size() == 1) {
    text = OneFileReport(options.layout, options.files[0], reads[0], clock);
  } else if (options.layout == Layout::csv) {
    text = CsvReport(options.files, reads);
  } else {
    for (size_t f = 0; f < reads.size(); ++f) {
      if (f > 0) text += '\n';
      text += ShownHostText(options.files[f]) + '\n' + OneFileReport(options.layout, options.files[f], reads[f], clock);
    }
  }
  for (const RosterRead& read : reads) err << read.warnings;
  out << text;
  return Delivered(out, err);
}

}  // namespace cli
