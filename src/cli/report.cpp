#include "cli/report.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/clock.h"
#include "cli/command_line.h"
#include "cli/host_file.h"
#include "model/roster.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

using model::Sex;
using model::SexOfFileName;
using report::RosterRead;
using report::RosterRecord;
using report::ShownHostText;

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

constexpr HostFileTexts kRosterFileTexts{
    .directory = "not a roster file",
    .notRegular = ", not a roster file",
    .tooLargeFor = "any roster file can be",
    .hostReasons = true,
};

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

// A report that never reached standard output (a full disk) is no success.
int Delivered(std::ostream& out, std::ostream& err) {
  if (out.flush()) return 0;
  err << kPrefix << "the report could not be written to standard output\n";
  return 1;
}

}  // namespace

int ReadRosterForReport(const std::string& file, RosterRead& read, std::ostream& err, std::string_view command) {
  const std::optional<Sex> sex = SexOfFileName(file);
  if (!sex) {
    return UsageError(err, command, ShownHostText(file) + ": not a roster file: the extension must be .MAL or .FML");
  }
  const std::string named = std::string(command) + ": " + ShownHostText(file) + ": ";
  std::optional<std::string> bytes = ReadHostFile(file, named, kRosterFileTexts, err);
  if (!bytes) return 1;
  return report::ReadRosterBytes(std::move(*bytes), *sex, named, read, err);
}

namespace {

std::string OneFileReport(Layout layout, const std::string& file, const RosterRead& read,
                          const report::PrintClock& clock) {
  const std::vector<RosterRecord>& records = read.records;
  std::string text;
  if (layout == Layout::printout) {
    model::Roster roster;
    roster.fileName = std::filesystem::path(file).stem().string();
    roster.count = static_cast<int16_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      roster.entries[i + 1] = records[i].entry;
      roster.entries[i + 1].composition = *records[i].composition;
    }
    text = report::PrintAllBytes(read.sex, roster, clock);
  } else if (layout == Layout::csv) {
    text = report::CsvReport({file}, {read});
  } else {
    text = report::ListingText(read.sex, records);
  }
  return text;
}

}  // namespace

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return RunReportCommand(argc, argv, out, err, LocalPrintClock());
}

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                     const report::PrintClock& clock) {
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
    const std::vector<RosterRecord>& records = reads[0].records;
    for (size_t i = 0; i < records.size(); ++i) {
      if (!records[i].composition) {
        err << reads[0].warnings << kPrefix << ShownHostText(options.files[0]) << ": record " << i + 1
            << ": the composition overflows (error 6): the program cannot print this roster\n";
        return 1;
      }
    }
    text = OneFileReport(options.layout, options.files[0], reads[0], clock);
  } else if (options.layout == Layout::html) {
    std::vector<report::HtmlClass> classes;
    for (size_t f = 0; f < reads.size(); ++f) classes.push_back({options.files[f], &reads[f]});
    text = report::HtmlReport(classes, TodayText());
  } else if (reads.size() == 1) {
    text = OneFileReport(options.layout, options.files[0], reads[0], clock);
  } else if (options.layout == Layout::csv) {
    text = report::CsvReport(options.files, reads);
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
