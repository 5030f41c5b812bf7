// Printed reports through libcups on a CUPS scheduler of the test's own: the raw queue must get
// what the memory printer gets, the PDF queue must make the pages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/devices/cups_printer.h"
#include "flow/state.h"
#include "format/paper.h"
#include "roster/context.h"
#include "roster/printer_menu.h"
#include "roster/printing.h"
#include "support/cups_server.h"
#include "support/files.h"
#include "support/headless_host.h"
#include "support/memory_printer.h"
#include "support/shell.h"
#include "support/students.h"

namespace roster {
namespace {

namespace fs = std::filesystem;
using model::Roster;
using model::Sex;
using testing_support::CupsServer;
using testing_support::MaleClass;
using testing_support::Result;
using testing_support::Shell;

// One console on the headless host (the same clock for every printout) per printer port.
struct Printing {
  console::HeadlessHost host;
  testing_support::TempDir dir;
  console::Disk disk{{{'C', dir.path()}}};
  // The headless host's clock stands at 04-15-1990 14:05:09, the time the headers show.
  // What the memory printer receives for the roster.
  std::string OnMemoryPrinter(Sex sex, Roster roster) {
    console::MemoryPrinterPort port;
    console::Console con{host, disk, port};
    PrintAll(con.printer(), con.clock(), sex, roster);
    return port.printed();
  }
};

// What the job carries: the printout in UTF-8 without the line end after its last form feed.
std::string AsJob(const std::string& printed) {
  EXPECT_TRUE(printed.ends_with("\f\r\n"));
  return format::PrintoutToUtf8(printed.substr(0, printed.size() - 2));
}

std::string WaitForFile(const fs::path& path, size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string bytes;
  while (std::chrono::steady_clock::now() < deadline) {
    bytes = console::ReadFile(path);
    if (bytes.size() >= size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return bytes;
}

// Lines that hold something other than blanks and form feeds.
int TextLines(const std::string& text) {
  int lines = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.substr(at, end - at).find_first_not_of(" \f\r") != std::string::npos) ++lines;
    at = end + 1;
  }
  return lines;
}

TEST(CupsPrintingTest, RawQueueGetsWhatTheMemoryPrinterGets) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  Printing printing;

  // Sixty males, all ASCII: byte for byte.
  const std::string expected = AsJob(printing.OnMemoryPrinter(Sex::male, MaleClass(60)));
  {
    console::CupsPrinterPort port("raw");
    console::Console con{printing.host, printing.disk, port};
    Roster r = MaleClass(60);
    PrintAll(con.printer(), con.clock(), Sex::male, r);
  }
  EXPECT_EQ(WaitForFile(cups.rawOutput(), expected.size()), expected);
  ASSERT_TRUE(cups.WaitIdle(10000));

  // A name in code page 437 arrives as the screen shows it; and a stopped queue is "not ready"
  // at the first line, which Retry sends again once the queue runs.
  Roster female;
  female.fileName = "PE10";
  female.count = 1;
  auto& e = female.entries[1];
  e.name = "M\x81LLER - J\x94RG\xE1";  // MÜLLER - JÖRGß
  e.weight = 120;
  e.hips = 36;
  e.height = 64;
  e.composition = 23.5f;
  const std::string printedFemale = printing.OnMemoryPrinter(Sex::female, female);
  const std::string expectedFemale = AsJob(printedFemale);
  EXPECT_NE(expectedFemale.find("M\u00FCLLER - J\u00F6RG\u00DF"), std::string::npos);
  ASSERT_EQ(cups.Admin("cupsdisable", "raw"), 0);
  std::vector<int> errors;
  {
    console::CupsPrinterPort port("raw");
    console::Console con{printing.host, printing.disk, port};
    con.SetErrorHandler([&](int n) {
      errors.push_back(n);
      ASSERT_EQ(cups.Admin("cupsenable", "raw"), 0);
    });
    PrintAll(con.printer(), con.clock(), Sex::female, female);
  }
  EXPECT_EQ(errors, std::vector<int>{console::err::kPrinterNotReady});
  EXPECT_EQ(WaitForFile(cups.rawOutput(), expectedFemale.size()), expectedFemale);
}

// The job's name tells a class printed without a file from one printed from its file: "N" at the
// Printer Menu's save question prints the class as it is, as a job that says it is unsaved.
TEST(CupsPrintingTest, AJobSaysItsClassIsUnsavedOrNamesItsFile) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  ASSERT_TRUE(cups.WaitIdle(10000));
  Printing printing;
  flow::State state;
  state.male = MaleClass(3);
  state.male.fileName.clear();
  const std::string expected = AsJob(printing.OnMemoryPrinter(Sex::male, state.male));
  EXPECT_TRUE(expected.starts_with("              04-15-1990    14:05:09\r\n")) << expected;
  {
    console::CupsPrinterPort port("raw");
    console::Console con{printing.host, printing.disk, port};
    Context ctx(con, state, Sex::male);
    printing.host.Type("1n");
    PrinterMenu(ctx);
    EXPECT_TRUE(printing.host.scriptEmpty());
  }
  EXPECT_EQ(WaitForFile(cups.rawOutput(), expected.size()), expected);
  ASSERT_TRUE(cups.WaitIdle(10000));
  EXPECT_EQ(state.male.count, 3);

  state.female.fileName = "PE10";
  state.female.count = 1;
  state.female.entries[1].name = "DOE - JANE     ";
  {
    console::CupsPrinterPort port("raw");
    console::Console con{printing.host, printing.disk, port};
    PrintAll(con.printer(), con.clock(), Sex::female, state.female);
  }
  ASSERT_TRUE(cups.WaitIdle(10000));
  std::string problem;
  const std::vector<std::string> names = cups.JobNames(problem);
  ASSERT_EQ(problem, "");
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "unsaved male class");
  EXPECT_EQ(names.back(), "PE10.FML");
}

TEST(CupsPrintingTest, PdfQueueMakesTheRosterPages) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  Printing printing;
  {
    console::CupsPrinterPort port("pdf");
    console::Console con{printing.host, printing.disk, port};
    Roster r = MaleClass(60);
    PrintAll(con.printer(), con.clock(), Sex::male, r);
  }
  ASSERT_TRUE(cups.WaitIdle(20000)) << cups.Log();
  fs::path pdf;
  for (const auto& f : fs::directory_iterator(cups.pdfDirectory()))
    if (f.path().extension() == ".pdf") pdf = f.path();
  ASSERT_FALSE(pdf.empty()) << "no PDF in " << cups.pdfDirectory() << "\n" << cups.Log();
  EXPECT_NE(pdf.filename().string().find("PE4.MAL"), std::string::npos) << pdf;

  const Result info = Shell("pdfinfo '" + pdf.string() + "'");
  ASSERT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;

  // Page 1 holds the file line, the column header and students 1 to 55; page 2 both header
  // lines again and students 56 to 60. (The PDF's fonts carry no text mapping, so the lines are
  // counted, not read.)
  const Result page1 = Shell("pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -");
  const Result page2 = Shell("pdftotext -layout -f 2 -l 2 '" + pdf.string() + "' -");
  ASSERT_TRUE(page1.status == 0 && page2.status == 0) << page1.out << page2.out;
  EXPECT_EQ(TextLines(page1.out), 2 + 55) << page1.out;
  EXPECT_EQ(TextLines(page2.out), 2 + 5) << page2.out;

  const fs::path png = cups.root() / "page";
  const Result render =
      Shell("pdftoppm -png -r 40 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
  ASSERT_EQ(render.status, 0) << render.out;
  const std::string image = console::ReadFile(png.string() + ".png");
  ASSERT_GT(image.size(), 1000u);
  EXPECT_EQ(image.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace roster
