// The printout's text: page headers, report lines, page breaks and the female shortening.
#include "report/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/paper.h"
#include "report/printout_fixture.h"

namespace report_test {
namespace {

using report::PageHeader;
using report::ReportLine;

TEST(PrintedLinesTest, PageHeaders) {
  struct Case {
    Sex sex;
    std::string fileName;
    std::vector<std::string> lines;
  } cases[] = {
      {Sex::male, "PE4",
       {"PE4           04-15-1990    14:05:09", "",
        "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION"}},
      // A name of 14 characters ends on a zone start: the date goes a whole zone further.
      {Sex::male, "ABCDEFGHIJKLMN",
       {"ABCDEFGHIJKLMN              04-15-1990    14:05:09", "",
        "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION"}},
      // A class without a file: the name's zone stays blank, the date and time keep their columns.
      {Sex::male, "",
       {"              04-15-1990    14:05:09", "",
        "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION"}},
      {Sex::female, "PE10", {" Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-"}},
      {Sex::female, "", {" Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-"}},
  };
  for (const Case& c : cases) {
    Roster r;
    r.fileName = c.fileName;
    format::PaperText paper;
    PageHeader(paper, c.sex, r, "04-15-1990", "14:05:09");
    EXPECT_EQ(Lines(paper.bytes()), c.lines) << c.fileName;
  }
}

TEST(PrintedLinesTest, ReportLinesOfBothSexes) {
  struct Case {
    Sex sex;
    int k;
    StudentEntry entry;
    std::vector<std::string> lines;
  } cases[] = {
      {Sex::male, 7, Boy("SMITH - JOHN   ", 32.5f, 15.25f, 70, 14.74f),
       {" 7. SMITH - JOHN    32.50            15.25        70.00    14.74"}},
      {Sex::male, 55, Boy("JONES - BOB    ", 34, 15, 70.25f, 17.95f),
       {"55. JONES - BOB     34.00            15.00        70.25    17.95"}},
      // "##" is too narrow for 100: "%100" pushes the name past column 20 and the tab starts a
      // new line, where the measurements stand.
      {Sex::male, 100, Boy("LAST - STUDENT ", 32.5f, 15.25f, 70, 14.74f),
       {"%100. LAST - STUDENT ", "                    32.50            15.25        70.00    14.74"}},
      // Males print a name as long as it is.
      {Sex::male, 3, Boy("ABCDEFGHIJKLMNOPQRST", 32.5f, 15.25f, 70, 14.74f),
       {" 3. ABCDEFGHIJKLMNOPQRST", "                    32.50            15.25        70.00    14.74"}},
      {Sex::female, 3, Female("DOE - JANE     ", 23.5f),
       {"  3. DOE - JANE      120.00  36.00  64.00   9.00  12.50   5.75  23.50 "}},
      {Sex::female, 100, Female("ROE - ANN      ", 23.93f),
       {"100. ROE - ANN       120.00  36.00  64.00   9.00  12.50   5.75  23.93 "}},
  };
  for (const Case& c : cases) {
    Roster r;
    r.count = static_cast<int16_t>(c.k);
    r.entries[static_cast<size_t>(c.k)] = c.entry;
    format::PaperText paper;
    ReportLine(paper, c.sex, r, c.k);
    EXPECT_EQ(Lines(paper.bytes()), c.lines) << c.entry.name;
  }
}

// The columns the measurements are said to stand in.
TEST(PrintedLinesTest, MaleMeasurementsStandInTheirColumns) {
  Roster r = MaleClass(1);
  r.entries[1] = Boy("SMITH - JOHN   ", 132.5f, 15.25f, 70, 14.74f);
  format::PaperText paper;
  ReportLine(paper, Sex::male, r, 1);
  const std::string line = Lines(paper.bytes())[0];
  EXPECT_EQ(line.substr(19, 6), "132.50");
  EXPECT_EQ(line.substr(36, 6), " 15.25");
  EXPECT_EQ(line.substr(49, 6), " 70.00");
  EXPECT_EQ(line.substr(58, 6), " 14.74");
}

TEST(PrintAllTest, SixtyMalesMakeTwoPages) {
  Roster r = MaleClass(60);
  const std::vector<std::string> lines = Lines(Printed(Sex::male, r));
  ASSERT_EQ(lines.size(), 70u);
  const std::string header = "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION";
  for (int page : {0, 1}) {
    const size_t top = page == 0 ? 0 : 60;
    EXPECT_EQ(lines[top], "PE4           04-15-1990    14:05:09");
    EXPECT_EQ(lines[top + 1], "");
    EXPECT_EQ(lines[top + 2], header);
    EXPECT_EQ(lines[top + 3], "");
  }
  for (int k = 1; k <= 60; ++k) {
    const size_t at = static_cast<size_t>(k <= 55 ? 3 + k : 8 + k);
    const std::string number = (k < 10 ? " " : "") + std::to_string(k) + ". STUDENT " + std::to_string(k);
    EXPECT_EQ(lines[at].substr(0, number.size()), number) << "entry " << k;
  }
  EXPECT_EQ(lines[59], "\f");
  EXPECT_EQ(lines[69], "\f");
}

// A full last page needs no page of its own: 55 students make one page, 56 make two.
TEST(PrintAllTest, PageBreakOnlyWhenAnotherStudentFollows) {
  struct Case {
    int count;
    int headers;
    size_t lines;
  } cases[] = {{0, 1, 5}, {1, 1, 6}, {54, 1, 59}, {55, 1, 60}, {56, 2, 66}, {100, 2, 111}};  // entry 100 takes two lines
  for (const Case& c : cases) {
    Roster r = MaleClass(c.count);
    const std::vector<std::string> lines = Lines(Printed(Sex::male, r));
    int headers = 0, feeds = 0;
    for (const auto& l : lines) {
      headers += l.starts_with("-----NAME");
      feeds += l == "\f";
    }
    EXPECT_EQ(headers, c.headers) << c.count << " students";
    EXPECT_EQ(feeds, c.headers) << c.count << " students";
    EXPECT_EQ(lines.size(), c.lines) << c.count << " students";
    EXPECT_EQ(lines.back(), "\f") << c.count << " students";
  }
}

TEST(PrintAllTest, LongFemaleNamesAreCutInTheRosterTooButMaleNamesAreNot) {
  Roster female;
  female.fileName = "PE10";
  female.count = 2;
  female.entries[1] = Female("ABCDEFGHIJKLMNOPQRST", 23.5f);  // 20 characters, as read from a file
  female.entries[2] = Female("SHORT", 23.5f);
  female.entries[3] = Female("LEFTOVER BEYOND COUNT", 1);
  const std::vector<std::string> lines = Lines(Printed(Sex::female, female));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  1. ABCDEFGHIJKLMNO 120.00  36.00  64.00   9.00  12.50   5.75  23.50 ");
  EXPECT_EQ(lines[3], "  2. SHORT           120.00  36.00  64.00   9.00  12.50   5.75  23.50 ");
  EXPECT_EQ(lines[4], "\f");
  EXPECT_EQ(female.entries[1].name, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(female.entries[2].name, "SHORT");
  EXPECT_EQ(female.entries[3].name, "LEFTOVER BEYOND COUNT") << "a slot beyond count was touched";

  Roster male = MaleClass(1);
  male.entries[1].name = "ABCDEFGHIJKLMNOPQRST";
  Printed(Sex::male, male);
  EXPECT_EQ(male.entries[1].name, "ABCDEFGHIJKLMNOPQRST");
}

TEST(PrintAllTest, TrailingBlankEntryIsDroppedFirst) {
  Roster r = MaleClass(3);
  r.entries[3].name = std::string(model::kBlankName);
  const std::vector<std::string> lines = Lines(Printed(Sex::male, r));
  EXPECT_EQ(lines.size(), 7u);  // header (3), empty line, 2 students, form feed
  EXPECT_EQ(r.count, 2);
}

}  // namespace
}  // namespace report_test
