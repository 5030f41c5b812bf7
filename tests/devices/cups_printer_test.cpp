// The CUPS printer port against a CUPS scheduler of the test's own.
#include "console/devices/cups_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/devices/device_error.h"
#include "support/cups_server.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/memory_printer.h"

namespace console {
namespace {

using testing_support::CupsServer;

using testing_support::ErrorOf;
using Args = std::vector<std::string>;

// Waits for the raw queue's file to hold `size` bytes.
std::string RawOutput(const CupsServer& cups, size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string bytes;
  while (std::chrono::steady_clock::now() < deadline) {
    bytes = ReadFile(cups.rawOutput());
    if (bytes.size() >= size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return bytes;
}

bool CupsLibraryLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libcups.so") != std::string::npos) return true;
  return false;
}

// Start-up pays nothing for printing: libcups is opened by the first line sent, not by making the
// port or starting a printout. (ctest runs each test in a process of its own.)
TEST(CupsLibraryTest, NotLoadedBeforeTheFirstLine) {
  ASSERT_FALSE(CupsLibraryLoaded()) << "linked in, or loaded before any printout";
  CupsPrinterPort port;
  port.BeginPrintout("PE4.MAL");
  port.EndPrintout();
  EXPECT_FALSE(CupsLibraryLoaded()) << "loaded by a printout that sent nothing";

  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  CupsPrinterPort missing("no_such_queue");
  missing.BeginPrintout("PE4.MAL");
  EXPECT_EQ(ErrorOf(missing, "LINE\r\n"), err::kPrinterNotReady);
  EXPECT_TRUE(CupsLibraryLoaded()) << "the first line did not open libcups";
}

// Without the library every line is "not ready", the default destination as well as a named
// queue, on every Retry; finishing such a printout has nothing to finish.
TEST(CupsLibraryTest, WithoutTheLibraryPrintingIsNotReady) {
  const std::string absent = "libtalvena-no-such-cups.so.2";
  for (const std::string queue : {"", "raw"}) {
    CupsPrinterPort port(queue, absent);
    port.BeginPrintout("PE4.MAL");
    EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady) << queue;
    EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady) << queue << ", on Retry";
    EXPECT_EQ(port.jobId(), 0) << queue;
    EXPECT_NO_THROW(port.EndPrintout()) << queue;
  }
  EXPECT_FALSE(CupsPrinterPort::HasDefaultDestination(absent));
  // A library that opens but is not libcups is no better than none.
  CupsPrinterPort wrong("", "libm.so.6");
  EXPECT_EQ(ErrorOf(wrong, "LINE\r\n"), err::kPrinterNotReady);
}

TEST(PrinterOptionTest, CupsWordsAndPaths) {
  struct Case {
    const char* text;
    PrinterChoice::Kind kind;
    const char* name;
  } cases[] = {
      {"cups", PrinterChoice::Kind::cupsDefault, ""},
      {"cups:Office_Laser", PrinterChoice::Kind::cupsQueue, "Office_Laser"},
      {"/dev/usb/lp0", PrinterChoice::Kind::path, "/dev/usb/lp0"},
      {"./cups", PrinterChoice::Kind::path, "./cups"},
      {"CUPS", PrinterChoice::Kind::path, "CUPS"},
  };
  for (const Case& c : cases) {
    std::string problem;
    const std::optional<PrinterChoice> p = ParsePrinterOption(c.text, problem);
    ASSERT_TRUE(p) << c.text << ": " << problem;
    EXPECT_EQ(p->kind, c.kind) << c.text;
    EXPECT_EQ(p->name, c.name) << c.text;
  }
}

// Neither names a printer: an empty path would be opened as nothing, "cups:" has lost its queue.
TEST(PrinterOptionTest, TextsThatNameNoPrinterAreRefused) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "--printer needs cups, cups:QUEUE or a path, not an empty text"},
      {"cups:", "--printer cups: names no queue; give cups:QUEUE, or cups for the default printer"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParsePrinterOption(c.text, problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(CupsPrinterTest, QueueStatesGiveTheirErrorNumbers) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";

  CupsPrinterPort missing("no_such_queue");
  EXPECT_EQ(ErrorOf(missing, "LINE\r\n"), err::kPrinterNotReady);
  CupsPrinterPort paper("paper");
  EXPECT_EQ(ErrorOf(paper, "LINE\r\n"), err::kOutOfPaper);

  // A stopped queue is not ready from the next line on, and ready again once started.
  CupsPrinterPort raw("raw");
  raw.BeginPrintout("STOPPED.MAL");
  ASSERT_EQ(ErrorOf(raw, "BEFORE\r\n"), 0);
  ASSERT_EQ(cups.Admin("cupsdisable", "raw"), 0);
  EXPECT_EQ(ErrorOf(raw, "WHILE STOPPED\r\n"), err::kPrinterNotReady);
  ASSERT_EQ(cups.Admin("cupsenable", "raw"), 0);
  ASSERT_EQ(ErrorOf(raw, "AFTER\r\n"), 0);
  raw.EndPrintout();
  EXPECT_EQ(RawOutput(cups, 15), "BEFORE\r\nAFTER\r\n");
  EXPECT_TRUE(cups.WaitIdle(10000));

  // A queue refusing jobs is not ready either.
  ASSERT_EQ(cups.Admin("cupsreject", "raw"), 0);
  EXPECT_EQ(ErrorOf(raw, "REFUSED\r\n"), err::kPrinterNotReady);
  EXPECT_EQ(raw.jobId(), 0);
  EXPECT_EQ(cups.Admin("cupsaccept", "raw"), 0);
}

TEST(CupsPrinterTest, OnePrintoutIsOneJobOnTheDefaultDestinationInUtf8) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  EXPECT_TRUE(CupsPrinterPort::HasDefaultDestination());

  CupsPrinterPort port;  // the default destination: the raw queue
  port.BeginPrintout("PE4.MAL");
  EXPECT_EQ(port.jobId(), 0) << "no job before the first line";
  ASSERT_EQ(ErrorOf(port, "M\x81LLER \x84\xE1\r\n"), 0);
  const int job = port.jobId();
  EXPECT_GT(job, 0);
  ASSERT_EQ(ErrorOf(port, "\f\r\n"), 0);
  EXPECT_EQ(port.jobId(), job) << "the lines of a printout share one job";
  port.EndPrintout();
  EXPECT_EQ(port.jobId(), 0);
  // Code page 437 as UTF-8; the line end after the last form feed stays out of the job.
  const std::string expected = "M\u00FCLLER \u00E4\u00DF\r\n\f";
  EXPECT_EQ(RawOutput(cups, expected.size()), expected);
  EXPECT_TRUE(cups.WaitIdle(10000));

  // The next printout is a job of its own, and the job's title is the roster file.
  port.BeginPrintout("PE10.FML");
  ASSERT_EQ(ErrorOf(port, "SECOND\r\n"), 0);
  EXPECT_GT(port.jobId(), job);
  port.EndPrintout();
  EXPECT_EQ(RawOutput(cups, 8), "SECOND\r\n");
  EXPECT_TRUE(cups.WaitIdle(10000));
  const std::string log = ReadFile(cups.root() / "log" / "page_log") + cups.Log();
  EXPECT_NE(log.find("PE10.FML"), std::string::npos) << "no job titled PE10.FML in the log";
}

// Every failure tells the log why, in CUPS's own words; a line that goes is not logged.
TEST(CupsPrinterTest, EachFailureTellsTheLogWhy) {
  CupsServer& cups = testing_support::TheCupsServer();
  ASSERT_EQ(cups.failure(), "") << "the test's CUPS scheduler did not start";
  MemoryPrinterLog log;
  const auto failing = [&](const std::string& queue) {
    CupsPrinterPort port(queue);
    port.SetLog(&log);
    port.BeginPrintout("PE4.MAL");
    return ErrorOf(port, "LINE\r\n");
  };

  EXPECT_EQ(failing("no_such_queue"), err::kPrinterNotReady);
  ASSERT_EQ(cups.Admin("cupsdisable", Args{"-r", "Paper jam in tray 2", "raw"}), 0);
  EXPECT_EQ(failing("raw"), err::kPrinterNotReady);
  ASSERT_EQ(cups.Admin("cupsenable", "raw"), 0);
  EXPECT_EQ(failing("paper"), err::kOutOfPaper);
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(failing("raw"), 0);
  EXPECT_EQ(log.entries().size(), 3u) << "a line that went was logged";
  EXPECT_TRUE(cups.WaitIdle(10000));

  // No default destination: the one it was is deleted (a queue added for the purpose, so raw stays).
  ASSERT_EQ(cups.Admin("lpadmin", Args{"-p", "spare", "-v", "file:///dev/null", "-E"}), 0);
  ASSERT_EQ(cups.Admin("lpadmin", Args{"-d", "spare"}), 0);
  ASSERT_EQ(cups.Admin("lpadmin", Args{"-x", "spare"}), 0);
  EXPECT_EQ(failing(""), err::kPrinterNotReady);
  EXPECT_FALSE(CupsPrinterPort::HasDefaultDestination()) << "the scheduler still names a default";
  ASSERT_EQ(cups.Admin("lpadmin", Args{"-d", "raw"}), 0);

  const struct {
    int number;
    std::vector<std::string> words;
  } expected[] = {
      {err::kPrinterNotReady, {"CUPS server " + cups.address(), "has no queue no_such_queue"}},
      {err::kPrinterNotReady, {"queue raw is stopped", "printer-state-reasons: paused", "printer-state-message: Paper jam in tray 2"}},
      {err::kOutOfPaper, {"queue paper is out of paper", "printer-state-reasons: media-empty-error"}},
      {err::kPrinterNotReady, {"CUPS server " + cups.address(), "names no default destination", "--printer cups:QUEUE"}},
  };
  ASSERT_EQ(log.entries().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(log.entries()[i].number, expected[i].number) << i;
    for (const std::string& w : expected[i].words)
      EXPECT_NE(log.entries()[i].reason.find(w), std::string::npos) << "'" << w << "' not in: " << log.entries()[i].reason;
  }
}

// Without libcups the log says the library is missing, not that a queue is.
TEST(CupsLibraryTest, AMissingLibraryIsLoggedAsSuch) {
  MemoryPrinterLog log;
  CupsPrinterPort port("", "libtalvena-no-such-cups.so.2");
  port.SetLog(&log);
  EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady);
  CupsPrinterPort wrong("", "libm.so.6");
  wrong.SetLog(&log);
  EXPECT_EQ(ErrorOf(wrong, "LINE\r\n"), err::kPrinterNotReady);
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_NE(log.entries()[0].reason.find("cannot load the CUPS library: libtalvena-no-such-cups.so.2"), std::string::npos)
      << log.entries()[0].reason;
  EXPECT_EQ(log.entries()[1].reason, "libm.so.6 is not the CUPS library (a function is missing)");
}

}  // namespace
}  // namespace console
