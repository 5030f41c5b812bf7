// A class sheet's rows through the rules of typed entry: the columns found by the header, names
// as typed entry stores them, each row's problems with its row number.
#include "import/import_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "import/csv.h"
#include "import/sheet_rows.h"

namespace import {
namespace {

using import_testing::Table;
using model::Sex;
using model::StudentEntry;

std::vector<ImportedStudent> Students(const std::string& csv, Sex sex,
                                      std::vector<ImportProblem>& problems) {
  return StudentsFromTable(Table(csv), sex, problems);
}

std::vector<std::string> Messages(const std::vector<ImportProblem>& problems) {
  std::vector<std::string> lines;
  for (const ImportProblem& p : problems)
    lines.push_back("row " + std::to_string(p.row) + ": " + p.message);
  return lines;
}

TEST(ImportRows, ColumnsFoundByHeaderInAnyOrderAndCase) {
  // Typed values off the quarter inch are brought onto it as the entry screen does.
  std::vector<ImportProblem> problems;
  const auto students = Students(
      "Height (in);CLASS;neck;ID;Abdomen [in];Student Name\r\n"
      "70,1;PE4;15,13;17;32,6;Smith John\r\n"
      "70;PE4;15;18;34;jones bob\r\n",
      Sex::male, problems);
  EXPECT_EQ(Messages(problems), std::vector<std::string>{});
  ASSERT_EQ(students.size(), 2u);
  EXPECT_EQ(students[0].row, 2);
  EXPECT_EQ(students[0].entry.name, "SMITH JOHN     ");
  EXPECT_EQ(students[0].entry.abdomen, 32.5f);
  EXPECT_EQ(students[0].entry.neck, 15.25f);
  EXPECT_EQ(students[0].entry.height, 70.0f);
  EXPECT_EQ(students[0].entry.composition, 14.74f);
  EXPECT_EQ(students[1].entry.name, "JONES BOB      ");
  EXPECT_EQ(students[1].entry.composition, 17.95f);
}

TEST(ImportRows, LastAndFirstNamesJoinedUpperCasedInCodePage437) {
  std::vector<ImportProblem> problems;
  const auto students = Students(
      "First Name,Last Name,Abdomen,Neck,Height\n"
      "  john ,  smith ,34,15,70\n"
      "Jörg,Müller,34,15,70\n"
      "Zoë,Ng,34,15,70\n"
      "Élan,,34,15,70\n",
      Sex::male, problems);
  EXPECT_EQ(Messages(problems), std::vector<std::string>{});
  ASSERT_EQ(students.size(), 4u);
  EXPECT_EQ(students[0].entry.name, "SMITH - JOHN   ");
  // Accented letters take the capital code page 437 has; those without one stay as typed.
  EXPECT_EQ(students[1].entry.name, "M\x9ALLER - J\x99RG  ");
  EXPECT_EQ(students[2].entry.name, "NG - ZO\x89       ");
  // A student with one name keeps it alone.
  EXPECT_EQ(students[3].entry.name, "\x90LAN           ");
}

// A name column in the usual "Last, First" layout: the first comma is the dash of LAST - FIRST.
TEST(ImportRows, LastCommaFirstInANameColumnBecomesLastDashFirst) {
  const struct {
    std::string cell;
    std::string name;  // empty: refused with `message`
    std::string message;
  } cases[] = {
      {"\"Smith, John\"", "SMITH - JOHN   ", ""},
      {"\"  smith ,john  \"", "SMITH - JOHN   ", ""},
      {"\"M\u00FCller, J\u00F6rg\"", "M\x9ALLER - J\x99RG  ", ""},
      {"\"Smith,\"", "SMITH          ", ""},
      {"\"Ng, Mary Ann\"", "NG - MARY ANN  ", ""},
      // The joined name is the one that must fit.
      {"\"Vanderbilt, Jonathan\"", "", "row 2: name 'VANDERBILT - JONATHAN' has 21 characters; a roster name has at most 15: shorten it in the sheet, or give "
       "--shorten to cut every long name to its first 15"},
      {"\"Smith, John, Jr\"", "", "row 2: name 'SMITH, JOHN, JR' holds more than one comma; give Last, First or Last - First"},
      {"\"Smith,, John\"", "", "row 2: name 'SMITH,, JOHN' holds more than one comma; give Last, First or Last - First"},
  };
  for (const auto& c : cases) {
    std::vector<ImportProblem> problems;
    const auto students = Students("Name,Abdomen,Neck,Height\n" + c.cell + ",34,15,70\n", Sex::male, problems);
    if (c.name.empty()) {
      EXPECT_TRUE(students.empty()) << c.cell;
      EXPECT_EQ(Messages(problems), std::vector<std::string>{c.message}) << c.cell;
      continue;
    }
    EXPECT_EQ(Messages(problems), std::vector<std::string>{}) << c.cell;
    ASSERT_EQ(students.size(), 1u) << c.cell;
    EXPECT_EQ(students[0].entry.name, c.name) << c.cell;
  }
  // In a last name or first name column a comma is no separator: it is refused as before.
  std::vector<ImportProblem> problems;
  EXPECT_TRUE(Students("Last,First,Abdomen,Neck,Height\n\"Ng, Jr\",Al,34,15,70\n", Sex::male, problems).empty());
  EXPECT_EQ(Messages(problems),
            std::vector<std::string>{"row 2: name 'NG, JR - AL' holds a comma; use a dash or a blank"});
}

TEST(ImportRows, FemaleWeightIsNotRoundedToTheQuarterAndEndsInWholePounds) {
  std::vector<ImportProblem> problems;
  const auto students = Students(
      "Name;Weight;Hips;Height;Forearm;Neck;Wrist\n"
      "Doe Jane;121,4;36,1;64;9;12,5;5,8\n",
      Sex::female, problems);
  ASSERT_EQ(Messages(problems), std::vector<std::string>{});
  ASSERT_EQ(students.size(), 1u);
  const StudentEntry& e = students[0].entry;
  // 121.4 to the quarter would be 121.5 and then 122 pounds.
  EXPECT_EQ(e.weight, 121.0f);
  EXPECT_EQ(e.hips, 36.0f);
  EXPECT_EQ(e.wrist, 5.75f);
  StudentEntry typed;
  typed.weight = 121.4f, typed.hips = 36, typed.height = 64, typed.forearm = 9, typed.neck = 12.5f,
  typed.wrist = 5.75f;
  EXPECT_EQ(e.composition, bodyfat::ComputeStoredComposition(Sex::female, typed));
}

TEST(ImportRows, HeaderProblems) {
  const struct {
    const char* what;
    std::string csv;
    Sex sex;
    std::vector<std::string> messages;
  } cases[] = {
      {"a measurement missing", "Name,Abdomen,Height\nX,34,70\n", Sex::male, {"row 1: no neck column"}},
      {"the other sex's columns do not count", "Name,Neck,Height,Hips,Weight\nX,15,70,36,120\n",
       Sex::male, {"row 1: no abdomen column"}},
      {"a column given twice", "Name,Neck,Abdomen,Height,neck (cm)\nX,15,34,70,38\n", Sex::male,
       {"row 1: the neck column is given twice (columns 2 and 5)"}},
      {"no name", "Abdomen,Neck,Height\n34,15,70\n", Sex::male,
       {"row 1: no name column (Name, or Last name and First name)"}},
      {"both kinds of name", "Name,Last name,First name,Abdomen,Neck,Height\n", Sex::male,
       {"row 1: a name column and last or first name columns: give one or the other"}},
      {"last name alone", "Surname,Abdomen,Neck,Height\n", Sex::male,
       {"row 1: a last name column but no first name column"}},
      {"female missing two", "Name,Weight,Hips,Height,Neck\n", Sex::female,
       {"row 1: no forearm column", "row 1: no wrist column"}},
      {"empty file", "", Sex::male, {"row 0: the file is empty: the first row must name the columns"}},
  };
  for (const auto& c : cases) {
    std::vector<ImportProblem> problems;
    EXPECT_TRUE(Students(c.csv, c.sex, problems).empty()) << c.what;
    EXPECT_EQ(Messages(problems), c.messages) << c.what;
  }
}

TEST(ImportRows, EveryRowProblemReportedWithItsRow) {
  const struct {
    const char* what;
    std::string row;  // under the header Name,Abdomen,Neck,Height
    std::vector<std::string> messages;
  } cases[] = {
      {"not a number", "X,34,abc,70", {"row 2: neck 'abc' is not a number"}},
      {"empty", "X,34,,70", {"row 2: neck is empty"}},
      {"a short row", "X,34", {"row 2: neck is empty", "row 2: height is empty"}},
      {"zero", "X,0,15,70", {"row 2: abdomen '0' must be more than 0"}},
      {"negative", "X,34,15,-70", {"row 2: height '-70' must be more than 0"}},
      {"no name", " ,34,15,70", {"row 2: the name is empty"}},
      {"a second comma", "\"Smith, John, A\",34,15,70",
       {"row 2: name 'SMITH, JOHN, A' holds more than one comma; give Last, First or Last - First"}},
      {"double quote", "\"O\"\"Brien\",34,15,70",
       {"row 2: name 'O\"BRIEN' holds a double quote, which a roster file cannot carry"}},
      // Unless asked to, a long name is reported, never cut to fit.
      {"sixteen characters", "Abcdefghijklmnop,34,15,70",
       {"row 2: name 'ABCDEFGHIJKLMNOP' has 16 characters; a roster name has at most 15: shorten it in the sheet, or give "
       "--shorten to cut every long name to its first 15"}},
      {"letters code page 437 lacks", "Łukasz Wiśniewski,34,15,70",
       {"row 2: name 'ŁUKASZ WIśNIEWSKI' holds 'Ł', 'ś', which code page 437 does not have",
        "row 2: name 'ŁUKASZ WIśNIEWSKI' has 17 characters; a roster name has at most 15: shorten it in the sheet, or give "
       "--shorten to cut every long name to its first 15"}},
      {"a control character, shown as its glyph", "A\tB,34,15,70",
       {"row 2: name 'A○B' holds a control character"}},
      // Code page 437 has them only as pictures of control bytes, which the name field refuses.
      {"the glyphs of control bytes", "\u00A7 Smith \u263A \u2302 \u263A,34,15,70",
       {"row 2: name '\u00A7 SMITH \u263A \u2302 \u263A' holds '\u00A7', '\u263A', '\u2302', which a name typed "
        "at the keyboard cannot hold"}},
      {"not UTF-8", "M\xFCller,34,15,70", {"row 2: name 'M\xEF\xBF\xBDller' is not UTF-8 text"}},
      {"out of range", "Low,26,17.5,70",
       {"row 2: composition -8.76 is out of range (not strictly between 0 and 100)"}},
      // Unmarked, no abdomen in inches is that large: it reads as centimetres.
      {"too large for inches", "Huge,420,15,70",
       {"row 2: abdomen '420' is more than any student's abdomen in inches (70)",
        "row 0: the sheet looks metric: give --units cm, or the unit in the header, as in 'Abdomen (cm)'"}},
      {"a long value is cut short in the message", "X,34," + std::string(60, '9') + "x,70",
       {"row 2: neck '" + std::string(40, '9') + "...' is not a number"}},
      {"a field past the header", "X,34,15,70,extra",
       {"row 2: field 5 'extra' has no column in the header"}},
      {"several at once", "\"a,b,c\",x,15,y",
       {"row 2: name 'A,B,C' holds more than one comma; give Last, First or Last - First",
        "row 2: abdomen 'x' is not a number",
        "row 2: height 'y' is not a number"}},
  };
  for (const auto& c : cases) {
    std::vector<ImportProblem> problems;
    const auto students = Students("Name,Abdomen,Neck,Height\n" + c.row + "\n", Sex::male, problems);
    EXPECT_TRUE(students.empty()) << c.what;
    EXPECT_EQ(Messages(problems), c.messages) << c.what;
  }
  // A good row does not hide a bad one after it, and no student comes back.
  std::vector<ImportProblem> problems;
  EXPECT_TRUE(Students("Name,Abdomen,Neck,Height\nA,34,15,70\n\nB,34,abc,70\nC,34,15,70\n",
                       Sex::male, problems)
                  .empty());
  EXPECT_EQ(Messages(problems), std::vector<std::string>{"row 4: neck 'abc' is not a number"});
}

std::string ClassCsv(int students) {
  std::string csv = "Name,Abdomen,Neck,Height\n";
  for (int i = 1; i <= students; ++i) {
    csv += "Student " + std::to_string(1000 + i) + ",34,15,70\n";
    if (i == 50) csv += ",,,\n";  // an empty spreadsheet row: skipped, but it keeps its number
  }
  return csv;
}

TEST(ImportRows, AHundredStudentsAtMost) {
  std::vector<ImportProblem> problems;
  EXPECT_EQ(Students(ClassCsv(100), Sex::male, problems).size(), 100u);
  EXPECT_TRUE(problems.empty());

  EXPECT_TRUE(Students(ClassCsv(103), Sex::male, problems).empty());
  // Header row 1, students on rows 2 to 51 and 53 on: the 101st is on row 103.
  EXPECT_EQ(Messages(problems),
            std::vector<std::string>{"row 103: a roster holds at most 100 students; this is student 101"});
}

}  // namespace
}  // namespace import
