// talvena report on classes with an entry the program cannot stand behind (an empty field stored
// as 0, a male height between the table's quarter inches) and on classes that only look odd.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/history/history.h"
#include "cli/report.h"
#include "support/files.h"
#include "support/markup.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using testing_support::All;
using testing_support::Element;
using testing_support::Inside;
using testing_support::ParseMarkup;

using cli_testing::Outcome;


class ReportRangeTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    console::WriteFile(dir_.path() / name, bytes);
    return (dir_.path() / name).string();
  }
  static Outcome Report(const std::string& file, const std::string& format) {
    return cli_testing::RunReport({file, "--format", format});
  }
  testing_support::TempDir dir_;
};

// The cells of each row of the students' table.
std::vector<std::vector<std::string>> TableRows(const std::vector<Element>& elements) {
  std::vector<std::vector<std::string>> rows;
  for (const Element& e : elements) {
    if (e.name == "tr" && Inside(e, "tbody")) rows.emplace_back();
    if (e.name == "td" && Inside(e, "tbody")) rows.back().push_back(e.text);
  }
  return rows;
}

std::string SummaryValue(const std::vector<Element>& elements, const std::string& label) {
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    if (elements[i].name == "th" && elements[i].text == label && elements[i + 1].name == "td")
      return elements[i + 1].text;
  }
  return "(no " + label + ")";
}

int ChartedStudents(const std::vector<Element>& elements) {
  int n = 0;
  for (const Element* bar : All(elements, "rect", "bar")) n += std::stoi(bar->attributes.at("data-count"));
  return n;
}

struct FlaggedCase {
  const char* name;
  const char* file;
  std::string bytes;      // a sound student first, then the one out of range
  std::string warning;    // after "talvena report: FILE: warning: record 2 "
  std::string csvRow;     // the second student's row, composition and all
  std::string printed;    // the second student's printed line
  std::string shown;      // its composition on the page
  std::string mean;       // the page's mean: the sound student's composition alone
};

void PrintTo(const FlaggedCase& c, std::ostream* os) { *os << c.name; }

class FlaggedTest : public ReportRangeTest, public ::testing::WithParamInterface<FlaggedCase> {};

// Every format prints the student with the composition the table gives and the same warning line
// naming the record and why; the page marks the row and leaves it out of its figures.
TEST_P(FlaggedTest, MarkedAsAnOutOfRangeCompositionIs) {
  const FlaggedCase& c = GetParam();
  const std::string file = Write(c.file, c.bytes);
  const std::string warning = "talvena report: " + file + ": warning: record 2 " + c.warning + "\n";
  for (const char* format : {"csv", "text", "html", "printout"}) {
    SCOPED_TRACE(format);
    const Outcome run = Report(file, format);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warning);
  }
  EXPECT_NE(Report(file, "csv").out.find("\n" + c.csvRow + "\n"), std::string::npos) << Report(file, "csv").out;
  EXPECT_NE(Report(file, "printout").out.find("\r\n" + c.printed + "\r\n"), std::string::npos)
      << Report(file, "printout").out;

  std::string problem;
  const auto elements = ParseMarkup(Report(file, "html").out, problem);
  ASSERT_EQ(problem, "");
  const auto rows = TableRows(elements);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].back(), "");
  EXPECT_EQ(rows[1].back(), "OUT OF RANGE");
  EXPECT_EQ(rows[1][rows[1].size() - 2], c.shown);
  EXPECT_EQ(All(elements, "tr", "out").size(), 1u);
  EXPECT_EQ(SummaryValue(elements, "Students"), "2");
  EXPECT_EQ(SummaryValue(elements, "Compositions in range"), "1");
  EXPECT_EQ(SummaryValue(elements, "Out of range or not computed (left out below)"), "1");
  EXPECT_EQ(SummaryValue(elements, "Mean"), c.mean);
  EXPECT_EQ(SummaryValue(elements, "Highest"), c.mean);
  EXPECT_EQ(ChartedStudents(elements), 1);

  // history add reads the file the same way and says the same.
  const cli_testing::Outcome added = cli_testing::Run(
      RunHistoryCommand, {"history", "--db", (dir_.path() / "h.db").string(), "add", file, "--date", "2026-09-15"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.err, "talvena history add: " + file + ": warning: record 2 " + c.warning + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FlaggedTest,
    ::testing::Values(
        FlaggedCase{"BoyHeightBetweenQuarterInches", "PE4.MAL",
                    "\"SMITH JOHN     \",32.5,15.25,70\r\n\"LEE AL         \",30.1,15.1,70.1\r\n",
                    "\"LEE AL         \": composition 89.93 is out of range: the height is between two quarter inches of "
                    "the height table (48 to 84.75)",
                    "2,\"LEE AL         \",30.1,15.1,70.1,89.93",
                    " 2. LEE AL          30.10            15.10        70.10    89.93", "89.93", "14.74"},
        FlaggedCase{"BoyEmptyNeck", "PE4.MAL",
                    "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",32.5,0,70\r\n",
                    "\"JONES BOB      \": composition 35.77 is out of range: a measurement is 0 or less (an empty or "
                    "mistyped field)",
                    "2,\"JONES BOB      \",32.5,0,70,35.77",
                    " 2. JONES BOB       32.50             0.00        70.00    35.77", "35.77", "14.74"},
        FlaggedCase{"GirlSixEmptyFields", "PE10.FML",
                    "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n\"ROE ANN        \",0,0,0,0,0,0\r\n",
                    "\"ROE ANN        \": composition 88 is out of range: a measurement is 0 or less (an empty or "
                    "mistyped field)",
                    "2,\"ROE ANN        \",0,0,0,0,0,0,88",
                    "  2. ROE ANN           0.00   0.00   0.00   0.00   0.00   0.00  88.00 ", "88.00", "23.50"},
        FlaggedCase{"GirlEmptyForearm", "PE10.FML",
                    "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n\"ROE ANN        \",130,38,65,0,13,6\r\n",
                    "\"ROE ANN        \": composition 61.9 is out of range: a measurement is 0 or less (an empty or "
                    "mistyped field)",
                    "2,\"ROE ANN        \",130,38,65,0,13,6,61.9",
                    "  2. ROE ANN         130.00  38.00  65.00   0.00  13.00   6.00  61.90 ", "61.90", "23.50"},
        // Cut short by a hot key: the composition is already outside 0 to 100 and is said so, as before.
        FlaggedCase{"BoyCutShort", "PE4.MAL", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",0,0,0\r\n",
                    "\"JONES BOB      \": composition -23.04 is out of range (not strictly between 0 and 100)",
                    "2,\"JONES BOB      \",0,0,0,-23.04",
                    " 2. JONES BOB        0.00             0.00         0.00   -23.04", "-23.04", "14.74"}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct SoundCase {
  const char* name;
  const char* file;
  std::string bytes;
  std::string csv;
  std::string printout;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundTest : public ReportRangeTest, public ::testing::WithParamInterface<SoundCase> {};

// Classes in range, some only looking odd: no warning, the same sheet and printout as ever, and
// every student in the page's figures.
TEST_P(SoundTest, ReportedWithoutAMark) {
  const SoundCase& c = GetParam();
  const std::string file = Write(c.file, c.bytes);
  for (const char* format : {"csv", "text", "html", "printout"}) {
    const Outcome run = Report(file, format);
    EXPECT_EQ(run.status, 0) << format;
    EXPECT_EQ(run.err, "") << format;
  }
  EXPECT_EQ(Report(file, "csv").out, c.csv);
  EXPECT_EQ(Report(file, "printout").out, c.printout);
  const std::string html = Report(file, "html").out;
  std::string problem;
  const auto elements = ParseMarkup(html, problem);
  ASSERT_EQ(problem, "");
  const std::string students = std::to_string(TableRows(elements).size());
  EXPECT_EQ(html.find("OUT OF RANGE"), std::string::npos);
  EXPECT_TRUE(All(elements, "tr", "out").empty());
  EXPECT_EQ(SummaryValue(elements, "Compositions in range"), students);
  EXPECT_EQ(SummaryValue(elements, "Out of range or not computed (left out below)"),
            "(no Out of range or not computed (left out below))");
  EXPECT_EQ(std::to_string(ChartedStudents(elements)), students);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, SoundTest,
    ::testing::Values(
        SoundCase{"Boys", "PE4.MAL", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n",
                  "number,name,abdomen,neck,height,composition\n"
                  "1,\"SMITH JOHN     \",32.5,15.25,70,14.74\n"
                  "2,\"JONES BOB      \",34,15,70,17.95\n",
                  "PE4           04-15-1990    14:05:09\r\n\r\n"
                  "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION\r\n\r\n"
                  " 1. SMITH JOHN      32.50            15.25        70.00    14.74\r\n"
                  " 2. JONES BOB       34.00            15.00        70.00    17.95\r\n"
                  "\f\r\n"},
        // Off-grid circumferences land on a key of abdomen minus neck; a height above the table
        // takes its extension line.
        SoundCase{"BoysOffGridAndTall", "PE5.MAL",
                  "\"LEE AL         \",30.1,15.1,70\r\n\"TALL TOM       \",40,15.25,86.1\r\n",
                  "number,name,abdomen,neck,height,composition\n"
                  "1,\"LEE AL         \",30.1,15.1,70,10.1\n"
                  "2,\"TALL TOM       \",40,15.25,86.1,20.58\n",
                  "PE5           04-15-1990    14:05:09\r\n\r\n"
                  "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION\r\n\r\n"
                  " 1. LEE AL          30.10            15.10        70.00    10.10\r\n"
                  " 2. TALL TOM        40.00            15.25        86.10    20.58\r\n"
                  "\f\r\n"},
        // No grid for a girl: hips of 38.1 go through the multipliers.
        SoundCase{"GirlsOffGrid", "PE10.FML",
                  "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n\"ROE ANN        \",130,38.1,65,9.5,13,6\r\n",
                  "number,name,weight,hips,height,forearm,neck,wrist,composition\n"
                  "1,\"DOE JANE       \",120,36,64,9,12.5,5.75,23.5\n"
                  "2,\"ROE ANN        \",130,38.1,65,9.5,13,6,23.97\n",
                  " Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-\r\n\r\n"
                  "  1. DOE JANE        120.00  36.00  64.00   9.00  12.50   5.75  23.50 \r\n"
                  "  2. ROE ANN         130.00  38.10  65.00   9.50  13.00   6.00  23.97 \r\n"
                  "\f\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace cli
