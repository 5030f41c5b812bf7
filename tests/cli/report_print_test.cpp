// `talvena report FILE... --print`: each file printed as "Print all" prints it, one job per file,
// on a CUPS scheduler of the test's own (a raw queue that keeps the job's bytes, a cups-pdf queue
// that makes pages); a printer that is not ready stops the printing with its reason.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_run.h"
#include "cli/report.h"
#include "format/paper.h"
#include "support/binary_run.h"
#include "support/cups_server.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using testing_support::CupsServer;
using testing_support::Result;
using testing_support::Shell;

using cli_testing::Outcome;

Outcome Report(std::vector<std::string> args) { return cli_testing::RunReport(std::move(args)); }

// Names in code page 437 as the program keeps them: MÜLLER - JÖRG, WEIß - PAUL, NUÑEZ - ANA,
// WEIß - EMMA.
const std::string kMale =
    "\"M\x9ALLER - J\x99RG\",32.5,15.25,70\r\n"
    "\"WEI\xE1 - PAUL\",34,15,70\r\n"
    "\"SMITH JOHN\",30.25,14.5,68.5\r\n";
const std::string kFemale =
    "\"NU\xA5" "EZ - ANA\",121.5,36,64,9,12.5,5.75\r\n"
    "\"WEI\xE1 - EMMA\",110,35,62,8.5,11,5.5\r\n";

std::string Write(const fs::path& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
  return (dir / name).string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \f\r") != std::string::npos) lines.push_back(line);
  return lines;
}

// The column (in characters, not bytes) where `word` starts on the line holding `name`.
long ColumnOf(const std::vector<std::string>& lines, const std::string& name, const std::string& word) {
  for (const std::string& line : lines) {
    const size_t at = line.find(name);
    if (at == std::string::npos) continue;
    const size_t w = line.find(word, at + name.size());
    if (w == std::string::npos) return -1;
    long column = 0;
    for (size_t i = 0; i < w; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return column;
  }
  return -1;
}

std::vector<fs::path> Pdfs(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ".pdf") out.push_back(f.path());
  return out;
}

// What a queue that takes text gets of a file: the bytes of --format printout (which are what
// "Print all" sends) in UTF-8, without the line end after the last form feed.
std::string TextJob(const std::string& file) {
  const Outcome printout = Report({file, "--format", "printout"});
  EXPECT_EQ(printout.status, 0) << printout.err;
  EXPECT_TRUE(printout.out.ends_with("\f\r\n"));
  return format::PrintoutToUtf8(printout.out.substr(0, printout.out.size() - 2));
}

// On the raw queue (a text queue) each file is one job of what "Print all" sends; the queue's
// file holds the last job alone.
TEST(ReportPrint, EachFileIsOneJobOfWhatPrintAllSends) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const std::string female = Write(dir.path(), "PE10.FML", kFemale);
  const std::string maleJob = TextJob(male), femaleJob = TextJob(female);
  EXPECT_NE(maleJob.find("M\u00DCLLER - J\u00D6RG"), std::string::npos) << maleJob;
  EXPECT_NE(femaleJob.find("NU\u00D1EZ - ANA"), std::string::npos) << femaleJob;

  const Outcome one = Report({male, "--print", "--printer", "cups:raw"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "");
  ASSERT_TRUE(cups.WaitIdle(20000)) << cups.Log();
  EXPECT_EQ(console::ReadFile(cups.rawOutput()), maleJob);

  const Outcome two = Report({male, female, "--print", "--printer", "cups:raw"});
  EXPECT_EQ(two.status, 0) << two.err;
  ASSERT_TRUE(cups.WaitIdle(20000)) << cups.Log();
  EXPECT_EQ(console::ReadFile(cups.rawOutput()), femaleJob);
}

// Through a cups-pdf queue each roster is one job and one page, whose text holds the accented
// names whole, their dashes, and the columns in line.
TEST(ReportPrint, APdfQueueMakesOnePageWithTheNamesAndColumnsAsPrinted) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  for (const auto& f : Pdfs(cups.pdfDirectory())) fs::remove(f);
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const std::string female = Write(dir.path(), "PE10.FML", kFemale);
  const Outcome run = Report({male, female, "--print", "--printer", "cups:pdf"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(cups.WaitIdle(20000)) << cups.Log();
  const auto pdfs = Pdfs(cups.pdfDirectory());
  ASSERT_EQ(pdfs.size(), 2u) << cups.Log();
  std::string text, femaleText;
  for (const fs::path& pdf : pdfs) {
    SCOPED_TRACE(pdf.filename().string());
    const Result info = Shell("pdfinfo '" + pdf.string() + "'");
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    const Result pageText = Shell("pdftotext -layout '" + pdf.string() + "' -");
    ASSERT_EQ(pageText.status, 0) << pageText.out;
    // cups-pdf names each file after its job, the roster's file name.
    if (pdf.filename().string().find("PE4.MAL") != std::string::npos) text = pageText.out;
    if (pdf.filename().string().find("PE10.FML") != std::string::npos) femaleText = pageText.out;
  }
  EXPECT_NE(femaleText.find("NU\u00D1EZ - ANA"), std::string::npos) << femaleText;
  EXPECT_NE(femaleText.find("WEI\u00DF - EMMA"), std::string::npos) << femaleText;
  const auto lines = Lines(text);
  EXPECT_NE(text.find("M\u00DCLLER - J\u00D6RG"), std::string::npos) << text;
  EXPECT_NE(text.find("WEI\u00DF - PAUL"), std::string::npos) << text;
  // Each student's numbers start in the same columns, whatever letters the name holds.
  const long abdomen = ColumnOf(lines, "SMITH JOHN", "30.25");
  ASSERT_GT(abdomen, 0) << text;
  EXPECT_EQ(ColumnOf(lines, "M\u00DCLLER - J\u00D6RG", "32.50"), abdomen) << text;
  EXPECT_EQ(ColumnOf(lines, "WEI\u00DF - PAUL", "34.00"), abdomen) << text;
  const long height = ColumnOf(lines, "SMITH JOHN", "68.50");
  ASSERT_GT(height, abdomen) << text;
  EXPECT_EQ(ColumnOf(lines, "M\u00DCLLER - J\u00D6RG", "70.00"), height) << text;
  EXPECT_EQ(ColumnOf(lines, "WEI\u00DF - PAUL", "70.00"), height) << text;
  // The names start where the numbers 1. to 3. leave them, as on the printout.
  EXPECT_EQ(ColumnOf(lines, " 1.", "M\u00DCLLER"), ColumnOf(lines, " 3.", "SMITH")) << text;
}

// A printer that is not ready is not waited for: its reason on standard error, status 1, and
// the files after it named as not printed. A stopped queue, a queue CUPS does not know.
TEST(ReportPrint, APrinterThatIsNotReadyGivesItsReasonAndStatusOne) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const std::string female = Write(dir.path(), "PE10.FML", kFemale);
  struct Case {
    std::string name;
    std::string printer;
    std::string reason;
  };
  const Case cases[] = {
      {"stopped", "cups:raw", "printer not ready: queue raw is stopped"},
      {"unknown queue", "cups:nosuchqueue", "printer not ready: CUPS server " + cups.address() + " has no queue nosuchqueue"},
      {"out of paper", "cups:paper", "printer out of paper: queue paper is out of paper"},
  };
  ASSERT_EQ(cups.Admin("cupsdisable", "raw"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const Outcome run = Report({male, female, "--print", "--printer", c.printer});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("talvena report: " + male + ": not printed: " + c.reason)) << run.err;
    EXPECT_NE(run.err.find("talvena report: " + female + ": not printed\n"), std::string::npos) << run.err;
  }
  ASSERT_EQ(cups.Admin("cupsenable", "raw"), 0);
}

// With no scheduler running the reason says so, where nothing answers, and what to do; it is
// not taken for a scheduler that names no default printer. The program itself, so that libcups
// starts afresh with the server named.
TEST(ReportPrint, NoSchedulerRunningIsNamedAsSuch) {
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const int port = testing_support::FreePort();
  ASSERT_GT(port, 0);
  const std::string servers[] = {"127.0.0.1:" + std::to_string(port), (dir.path() / "cups.sock").string()};
  for (const std::string& server : servers) {
    for (const std::vector<std::string>& printer : {std::vector<std::string>{}, {"--printer", "cups:pdf"}}) {
      SCOPED_TRACE(server + (printer.empty() ? "" : " " + printer[1]));
      std::vector<std::string> args = {"report", male, "--print"};
      args.insert(args.end(), printer.begin(), printer.end());
      const auto start = std::chrono::steady_clock::now();
      const auto run = testing_support::RunBinary(TALVENA_BINARY, args, dir.path(), {"CUPS_SERVER=" + server});
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "talvena report: " + male +
                             ": not printed: printer not ready: the CUPS scheduler is not running (nothing answers at " +
                             server + "); start it (as root: systemctl start cups), or print to a file with --printer PATH\n");
    }
  }
}

// A bad file prints nothing, not even the good files named before it.
TEST(ReportPrint, ABadFilePrintsNothing) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  ASSERT_TRUE(cups.WaitIdle(20000));
  const std::string before = console::ReadFile(cups.rawOutput());
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const std::string cut = Write(dir.path(), "CUT.MAL", "\"SMITH\",32.5,");
  const Outcome run = Report({male, cut, "--print", "--printer", "cups:raw"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(cut), std::string::npos) << run.err;
  ASSERT_TRUE(cups.WaitIdle(20000));
  EXPECT_EQ(console::ReadFile(cups.rawOutput()), before);
}

// The options: --printer only with --print, --print without --format, and what --printer takes.
TEST(ReportPrint, PrintOptionsThatCannotWorkAreUsageErrors) {
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{male, "--printer", "cups"}, "--printer goes with --print"},
      {{male, "--print", "--format", "printout"}, "--print prints what \"Print all\" prints; it takes no --format"},
      {{male, "--print", "--printer", "cups:"}, "--printer cups: names no queue"},
      {{male, "--print", "--printer", dir.path().string()}, "is a directory, not a printer or a file"},
      {{male, "--print", "--printer", (dir.path() / "no" / "file").string()}, "does not exist"},
      {{"--print"}, "no roster file named"},
  };
  for (const Case& c : cases) {
    const Outcome run = Report(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// To a file: the printout's own bytes, one file after another.
TEST(ReportPrint, ToAPathTheFilesGoAsThePrintoutBytes) {
  testing_support::TempDir dir;
  const std::string male = Write(dir.path(), "PE4.MAL", kMale);
  const std::string female = Write(dir.path(), "PE10.FML", kFemale);
  const fs::path printer = dir.path() / "printer.out";
  const Outcome run = Report({male, female, "--print", "--printer", printer.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(console::ReadFile(printer),
            Report({male, "--format", "printout"}).out + Report({female, "--format", "printout"}).out);
}

}  // namespace
}  // namespace cli
