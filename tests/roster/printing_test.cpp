// Printed class reports on the memory printer.
#include "roster/printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/printout_fixture.h"
#include "support/console_fixture.h"

namespace roster {
namespace {

using console::err::kOutOfPaper;
using console::err::kPrinterFault;
using console::err::kPrinterNotReady;
using model::Roster;
using model::Sex;
using model::StudentEntry;
using report_test::Female;
using report_test::Lines;
using report_test::Printed;
using testing_support::Boy;
using testing_support::ConsoleFixture;
using testing_support::MaleClass;

// The headless host's clock stands at 04-15-1990 14:05:09, the time the headers show.
using PrintingTest = ConsoleFixture;

struct Abort {};

TEST_F(PrintingTest, PrintAllIsOnePrintoutNamedAfterTheFile) {
  Roster r = MaleClass(60);
  Roster copy = r;
  PrintAll(con.printer(), con.clock(), Sex::male, r);
  EXPECT_EQ(printer.printed(), Printed(Sex::male, copy));
  EXPECT_EQ(printer.titles(), std::vector<std::string>{"PE4.MAL"});
  EXPECT_GE(printer.ends(), 1);
  const int ends = printer.ends();
  Roster female;
  female.fileName = "PE10";
  female.count = 1;
  female.entries[1] = Female("DOE - JANE     ", 23.5f);
  PrintAll(con.printer(), con.clock(), Sex::female, female);
  EXPECT_EQ(printer.titles(), (std::vector<std::string>{"PE4.MAL", "PE10.FML"}));
  EXPECT_GT(printer.ends(), ends);
}

TEST_F(PrintingTest, PrintOnePrintsTheHeaderAndOneStudent) {
  Roster r = MaleClass(3);
  PrintOne(con.printer(), con.clock(), Sex::male, r, 2);
  EXPECT_EQ(Lines(printer.printed()),
            (std::vector<std::string>{"PE4           04-15-1990    14:05:09", "",
                                      "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION",
                                      "", " 2. STUDENT 2       30.50            15.00        70.00    17.95", "\f"}));

  Roster female;
  female.fileName = "PE10";
  female.count = 1;
  female.entries[1] = Female("ABCDEFGHIJKLMNOPQRST", 23.5f);
  PrintOne(con.printer(), con.clock(), Sex::female, female, 1);
  EXPECT_EQ(female.entries[1].name, "ABCDEFGHIJKLMNO");
}

// The Printer Menu refuses a number outside the roster; PrintOne never reads such a slot.
TEST_F(PrintingTest, PrintOneRefusesASlotOutsideTheRosterLoudly) {
  Roster r = MaleClass(3);
  r.entries[4] = Boy("NOT A STUDENT", 1, 1, 1, 1);
  for (int k : {0, -1, 4, 101, 102, 40000}) {
    EXPECT_THROW(PrintOne(con.printer(), con.clock(), Sex::female, r, k), std::out_of_range) << k;
  }
  EXPECT_EQ(printer.printed(), "");
  EXPECT_EQ(printer.sends(), 0);
  EXPECT_TRUE(printer.titles().empty());
  EXPECT_EQ(r.entries[4].name, "NOT A STUDENT");
}

// A printer that is off, faulty or out of paper goes to the error handler at the line that
// failed; Retry sends that line again and the report goes on with nothing doubled or lost.
TEST_F(PrintingTest, RetryResendsTheFailedLineAndTheReportGoesOn) {
  for (int error : {kPrinterNotReady, kPrinterFault, kOutOfPaper}) {
    console::MemoryPrinterPort port;
    console::Console console{host, disk, port};
    std::vector<int> seen;
    console.SetErrorHandler([&](int n) { seen.push_back(n); });
    port.FailAfter(10, error, 3);  // line 11 fails three times, then the printer is back
    Roster r = MaleClass(60);
    Roster copy = r;
    PrintAll(console.printer(), console.clock(), Sex::male, r);
    EXPECT_EQ(seen, std::vector<int>(3, error));
    EXPECT_EQ(port.printed(), Printed(Sex::male, copy)) << error;
    EXPECT_EQ(port.sends(), 70 + 3);
  }
}

// Abort leaves the printout at the failed line: what was printed stays printed, the printout is
// ended, and the next one starts clean.
TEST_F(PrintingTest, AbortLeavesWithTheLinesPrintedSoFar) {
  con.SetErrorHandler([](int) { throw Abort{}; });
  printer.FailAfter(6, kPrinterNotReady);
  Roster r = MaleClass(10);
  Roster copy = r;
  EXPECT_THROW(PrintAll(con.printer(), con.clock(), Sex::male, r), Abort);
  const std::vector<std::string> all = Lines(Printed(Sex::male, copy));
  const std::vector<std::string> printed = Lines(printer.printed());
  ASSERT_EQ(printed.size(), 6u);
  EXPECT_TRUE(std::equal(printed.begin(), printed.end(), all.begin()));
  EXPECT_EQ(printer.ends(), 2) << "begun (ending nothing) and ended by the abort";

  PrintOne(con.printer(), con.clock(), Sex::male, r, 1);
  const std::vector<std::string> after = Lines(printer.printed());
  ASSERT_EQ(after.size(), 12u);
  EXPECT_EQ(after[6], "PE4           04-15-1990    14:05:09");
}

}  // namespace
}  // namespace roster
