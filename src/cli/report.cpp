#include "cli/report.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/clock.h"
#include "cli/command.h"
#include "cli/host_file.h"
#include "cli/progress.h"
#include "cli/spool.h"
#include "console/devices/cups_printer.h"
#include "console/devices/printer.h"
#include "console/devices/printer_log.h"
#include "format/paper.h"
#include "model/roster.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

using model::Sex;
using model::SexOfFileName;
using report::RosterRead;
using model::RosterRecord;
using report::ShownHostText;

namespace {

constexpr std::string_view kCommand = "talvena report";
// Opens the messages written here directly; ReadRosterForReport builds its own opening from its
// `command` argument, since other commands can pass their name.
constexpr std::string_view kPrefix = "talvena report: ";

// StreamedReport tests for csv and html and treats what is left as text, so a new value would come
// out as a listing unless it gets a branch there.
enum class Layout { csv, text, printout, html };

constexpr HostFileTexts kRosterFileTexts{
    .directory = "not a roster file",
    .notRegular = ", not a roster file",
    .tooLargeFor = "any roster file can be",
    .hostReasons = true,
};

constexpr Choice<Layout> kLayouts[] = {
    {"csv", Layout::csv, "a header line, then one comma-separated line per student (the default)"},
    {"text", Layout::text, "the lines of the program's roster listing"},
    {"printout", Layout::printout,
     "the bytes the program's \"Print all\" sends to a printer device: page\n"
     "headers with the file name, date and time, one line per student,\n"
     "a new page after the 55th, form feeds; code page 437 text with\n"
     "lines ending CR LF, 80 columns: for a device or a file (through a\n"
     "CUPS queue use --print, which sends the text the queue needs)"},
    {"html", Layout::html, "one page to view or print: each class's table, a summary and a chart"},
};

struct Options {
  Layout layout = Layout::csv;
  std::optional<std::string> title;  // taken with any layout; only the page shows it
  std::vector<std::string_view> files;  // views of argv: a district's names are not copied
  bool print = false;
  std::optional<console::PrinterChoice> printer;  // with print; none: the CUPS default
};



// Returns kGoOn to go on, else the status (after the help, the version or a usage error).
int ParseArguments(Invocation& call, Options& options) {
  CommandLine& line = call.line();
  std::optional<Layout> format;
  line.OneOf("--format", format, kLayouts);
  line.Flag("--print", options.print,
            {"--print",
             "print each file as \"Print all\" in the program prints it, one job\n"
             "per file, on the CUPS default printer"});
  std::optional<std::string> printer;
  line.Value("--printer", printer, "cups, cups:QUEUE or a path",
             {"--printer cups|cups:QUEUE|PATH",
              "with --print: the CUPS default printer, the CUPS queue QUEUE, or a\n"
              "file or printer device PATH (./cups for a file called cups)"});
  line.Value("--title", options.title, "the text above each class",
             {"--title TEXT", "a heading above each class of the html page: school, teacher, class"});
  line.Describe({"--", "the next argument is the file, even if it starts with -"});
  line.Words(options.files);
  if (const int status = call.Parse(); status != kGoOn) return status;
  options.layout = format.value_or(Layout::csv);
  if (printer) {
    if (!options.print) return call.Refuse("--printer goes with --print");
    std::string problem;
    options.printer = console::ParsePrinterOption(*printer, problem);
    if (!options.printer) return call.Refuse(problem);
    if (options.printer->kind == console::PrinterChoice::Kind::path) {
      if (const std::string why = console::PrinterPathProblem(options.printer->name); !why.empty())
        return call.Refuse("--printer " + ShownHostText(options.printer->name) + ": " + why);
    }
  }
  if (options.print && format) return call.Refuse("--print prints what \"Print all\" prints; it takes no --format");
  if (options.files.empty()) return call.Refuse("no roster file named");
  if (options.layout == Layout::printout && options.files.size() > 1)
    return call.Refuse("the printout takes one roster file");
  return kGoOn;
}

}  // namespace

int ReadRosterForReport(const std::string& file, RosterRead& read, std::ostream& err, std::string_view command) {
  // The name is judged first, so a wrong extension is a usage error without the file being opened.
  const std::optional<Sex> sex = SexOfFileName(file);
  if (!sex) {
    return UsageError(err, command, ShownHostText(file) + ": not a roster file: the extension must be .MAL or .FML");
  }
  // For a plain name such as A.MAL under the default command this gives "talvena report: A.MAL: ".
  const std::string named = std::string(command) + ": " + ShownHostText(file) + ": ";
  std::optional<std::string> bytes = ReadHostFile(file, named, kRosterFileTexts, err);
  if (!bytes) return 1;
  return report::ReadRosterBytes(std::move(*bytes), *sex, named, read, err);
}

namespace {

// The roster as the program holds it once loaded. Every composition must be there.
model::Roster RosterOf(const std::string& file, const RosterRead& read) {
  const std::vector<RosterRecord>& records = read.records;
  model::Roster roster;
  roster.fileName = std::filesystem::path(file).stem().string();
  roster.count = static_cast<int16_t>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    roster.entries[i + 1] = records[i].entry;
    roster.entries[i + 1].composition = *records[i].composition;
  }
  return roster;
}

std::string PrintoutBytes(const std::string& file, const RosterRead& read, const report::PrintClock& clock) {
  model::Roster roster = RosterOf(file, read);
  return report::PrintAllBytes(read.sex, roster, clock);
}

// A file read whole for its printout, with its warnings told. The program cannot load a file
// with a composition too large to compute (error 6), so it has no printout to give.
int ReadForPrintout(const std::string& file, RosterRead& read, std::ostream& err) {
  if (const int status = ReadRosterForReport(file, read, err); status != 0) return status;
  for (size_t i = 0; i < read.records.size(); ++i) {
    if (!read.records[i].composition) {
      err << read.warnings << kPrefix << ShownHostText(file) << ": record " << i + 1
          << ": the composition overflows (error 6): the program cannot print this roster\n";
      return 1;
    }
  }
  err << read.warnings;
  return 0;
}

// The printout takes one file, read whole, as the program prints it.
int PrintoutReport(const std::string& file, const report::PrintClock& clock, std::ostream& out,
                   std::ostream& err) {
  RosterRead read;
  if (const int status = ReadForPrintout(file, read, err); status != 0) return status;
  out << PrintoutBytes(file, read, clock);
  return 0;
}

// Paper whose lines go to a printer port one by one, as the program's printer sends them.
class PortPaper : public format::PrinterPaper {
 public:
  explicit PortPaper(console::PrinterPort& port) : port_(port) {}

 protected:
  void Emit(std::string_view line) override { port_.Send(line); }

 private:
  console::PrinterPort& port_;
};

// Each file as "Print all" prints it: the same title, lines and job, one job per file. Every
// file is read first, so that a bad one prints nothing; a printer failure stops the printing
// with its reason, and nothing waits for the printer to come back.
int PrintReports(const Options& options, const report::PrintClock& clock, std::ostream& err) {
  std::vector<RosterRead> reads(options.files.size());
  int failed = 0;
  for (size_t f = 0; f < options.files.size(); ++f)
    failed = std::max(failed, ReadForPrintout(std::string(options.files[f]), reads[f], err));
  if (failed != 0) return failed;
  const std::unique_ptr<console::PrinterPort> port = console::OpenPrinterPort(options.printer);
  for (size_t f = 0; f < options.files.size(); ++f) {
    const std::string file(options.files[f]);
    model::Roster roster = RosterOf(file, reads[f]);
    try {
      port->BeginPrintout(report::PrintoutTitle(reads[f].sex, roster));
      PortPaper paper(*port);
      report::WritePrintAll(paper, reads[f].sex, roster, clock);
      port->EndPrintout();
    } catch (const console::DeviceError& e) {
      try {
        port->EndPrintout();
      } catch (const console::DeviceError&) {
      }
      const auto* printer = dynamic_cast<const console::PrinterFailure*>(&e);
      err << kPrefix << ShownHostText(file) << ": not printed: " << console::PrinterErrorWords(e.number());
      if (printer && !printer->reason().empty()) err << ": " << printer->reason();
      err << '\n';
      for (size_t rest = f + 1; rest < options.files.size(); ++rest)
        err << kPrefix << ShownHostText(options.files[rest]) << ": not printed\n";
      return 1;
    }
  }
  return 0;
}

// How each file's part of a streamed report is written, one file after another.
class StreamedReport {
 public:
  StreamedReport(Layout layout, const std::vector<std::string_view>& files, std::string title)
      : layout_(layout), files_(files), title_(std::move(title)) {}

  void Start(std::string& out) {
    if (layout_ == Layout::csv) {
      std::vector<Sex> sexes;
      for (const std::string_view file : files_) sexes.push_back(SexOfFileName(file).value_or(Sex::male));
      csv_ = report::CsvColumnsFor(sexes);
      report::AppendCsvHeader(out, csv_);
    } else if (layout_ == Layout::html) {
      date_ = TodayIsoText();
      report::AppendHtmlStart(out, report::HtmlTitle(files_, title_));
    }
  }

  // `file` is files_[f] as a string.
  void File(std::string& out, size_t f, const std::string& file, const RosterRead& read) {
    if (layout_ == Layout::csv) {
      report::AppendCsvRows(out, csv_, file, read);
    } else if (layout_ == Layout::html) {
      report::AppendHtmlClass(out, {file, &read, FileChangeDateText(file)}, date_, title_);
    } else if (files_.size() == 1) {
      report::AppendListing(out, read.sex, read.records);
    } else {
      if (f > 0) out += '\n';
      out += ShownHostText(file);
      out += '\n';
      report::AppendListing(out, read.sex, read.records);
    }
  }

  void End(std::string& out) const {
    if (layout_ == Layout::html) report::AppendHtmlEnd(out);
  }

 private:
  Layout layout_;
  const std::vector<std::string_view>& files_;
  report::CsvColumns csv_;
  std::string date_;
  std::string title_;
};

// Reads each file once, its part of the report spooled as soon as it has read well; a file that
// fails stops the spooling but not the reading, so that every bad file is named.
int SpoolReport(const Options& options, Spool& report, Spool& warnings, std::ostream& err) {
  Progress progress(kCommand, static_cast<long>(options.files.size()));
  StreamedReport writer(options.layout, options.files, options.title.value_or(""));
  writer.Start(report.Buffer());
  int failed = 0;
  // One record list and one message stream for every file: their room is kept from file to file.
  RosterRead read;
  std::ostringstream messages;
  std::string file;
  for (size_t f = 0; f < options.files.size(); ++f) {
    read.records.clear();
    read.warnings.clear();
    file.assign(options.files[f]);
    failed = std::max(failed, ReadRosterForReport(file, read, messages));
    if (messages.tellp() > 0) {
      progress.Clear();
      err << messages.str();
      messages.str({});
    }
    if (failed == 0) {
      writer.File(report.Buffer(), f, file, read);
      report.Written();
      warnings.Append(read.warnings);
    }
    progress.FileDone(static_cast<long>(read.records.size()));
  }
  progress.Clear();
  if (failed != 0) return failed;
  writer.End(report.Buffer());
  return 0;
}

}  // namespace

namespace {

int RunReport(Invocation& call, const report::PrintClock& clock) {
  Options options;
  if (const int status = ParseArguments(call, options); status != kGoOn) return status;
  std::ostream& out = call.out;
  std::ostream& err = call.err;
  if (options.print) return PrintReports(options, clock, err);
  if (options.layout == Layout::printout) return PrintoutReport(std::string(options.files[0]), clock, out, err);

  // Nothing reaches `out` until every file has read well.
  Spool report, warnings;
  if (const int status = SpoolReport(options, report, warnings, err); status != 0) return status;
  if (report.Failed() || warnings.Failed()) {
    err << kPrefix << "the report could not be written to a temporary file in "
        << ShownHostText(SpoolDirectory()) << '\n';
    return 1;
  }
  warnings.CopyTo(err);
  if (!report.CopyTo(out)) {
    // A stream that refused it is named by the dispatcher.
    if (out) err << kPrefix << "the report could not be written to standard output\n";
    return 1;
  }
  return 0;
}

const Command kReport{
    .word = "report",
    .forms = "FILE [--format csv|text|printout]\n"
             "FILE... [--format csv|text|html]\n"
             "FILE... --print [--printer cups|cups:QUEUE|PATH]",
    .about = "Reads a roster file (FILE.MAL for a male roster, FILE.FML for a female one; the extension\n"
             "in either case) and prints every student with the body-fat composition computed again,\n"
             "as loading the file in the program does. Values read from the file are used as they are:\n"
             "they are not brought to the quarter inch. A female weight is shown in whole pounds.\n",
    .closing = "A student out of range (a composition not strictly between 0 and 100, a measurement of 0\n"
               "or less, or a male height from 48 to 84.75 that is not on a quarter inch) is printed all\n"
               "the same, with a warning on standard error that says why; the html page marks it OUT OF\n"
               "RANGE and leaves it out of its summary and chart. A composition too large to compute is\n"
               "left empty, with a warning (the printout refuses such a file: the program cannot load it).\n"
               "\n"
               "Several files make one report: the CSV gets a first column with the file name (and the\n"
               "measurements of both sexes when both are there), the text one listing per file; the\n"
               "printout takes one file.\n"
               "\n"
               "Names are printed in UTF-8 as the program's screen shows them: the PC's letters and, for\n"
               "control bytes, their pictures.\n"
               "\n"
               "With --print every file is read before anything is printed, and a file that cannot be\n"
               "printed stops the printing; a printer that is not ready is not waited for: its reason\n"
               "goes to standard error.\n"
               "\n"
               "Exit status: 0 when the file was read whole; 1 when it could not be opened, is no ordinary\n"
               "file or far larger than any roster, ends inside a record or holds more than 100 records\n"
               "(nothing is printed then), when the report could not be written, or when the printer\n"
               "failed; 2 for a usage error.\n",
    .unwritten = "the report could not be written to standard output",
    .run = [](Invocation& call) { return RunReport(call, LocalPrintClock()); },
};

}  // namespace

const Command& ReportCommand() { return kReport; }

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return Dispatch(kReport, "talvena", {argc, argv, 2, out, err, std::nullopt});
}

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
                     const report::PrintClock& clock) {
  return Dispatch(kReport, "talvena", {argc, argv, 2, out, err, std::nullopt},
                  [&clock](Invocation& call) { return RunReport(call, clock); });
}

}  // namespace cli
