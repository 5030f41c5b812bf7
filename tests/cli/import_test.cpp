// Importing a class from CSV: the rules of typed entry on every row, the file written by the
// program's own save, and read back by the report and by the console's file channel.
#include "cli/import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "cli/cli_run.h"
#include "cli/report.h"
#include "console/format/cp437.h"
#include "import/import_sheet.h"
#include "support/console_fixture.h"
#include "support/files.h"

namespace cli {
namespace {

using import::CsvError;
using import::CsvTable;
using import::ImportProblem;
using import::ImportedStudent;
using import::ParseCsv;
using import::StudentsFromTable;
namespace fs = std::filesystem;
using cli_testing::Lines;
using cli_testing::Outcome;
using model::Sex;
using model::StudentEntry;

CsvTable Table(const std::string& text) {
  CsvError error;
  auto table = ParseCsv(text, error);
  if (!table) ADD_FAILURE() << "row " << error.row << ": " << error.message;
  return table.value_or(CsvTable{});
}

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
      {"\"Vanderbilt, Jonathan\"", "", "row 2: name 'VANDERBILT - JONATHAN' has 21 characters; a roster name has at most 15"},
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
      // A long name is reported, never cut to fit.
      {"sixteen characters", "Abcdefghijklmnop,34,15,70",
       {"row 2: name 'ABCDEFGHIJKLMNOP' has 16 characters; a roster name has at most 15"}},
      {"letters code page 437 lacks", "Łukasz Wiśniewski,34,15,70",
       {"row 2: name 'ŁUKASZ WIśNIEWSKI' holds 'Ł', 'ś', which code page 437 does not have",
        "row 2: name 'ŁUKASZ WIśNIEWSKI' has 17 characters; a roster name has at most 15"}},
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

class ImportCommandTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  std::string Csv(const std::string& text, const std::string& name = "class.csv") {
    console::WriteFile(dir_.path() / name, text);
    return Path(name);
  }
  static Outcome Import(std::vector<std::string> args) {
    args.insert(args.begin(), "import");
    return cli_testing::Run(RunImportCommand, std::move(args));
  }
  static Outcome Report(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    return cli_testing::Run(cli_testing::ReportCommand, std::move(args));
  }
  testing_support::TempDir dir_;
};

const std::string kMaleCsv =
    "\xEF\xBB\xBF"
    "Last Name;First Name;Class;Abdomen (in);Neck (in);Height (in)\r\n"
    "Smith;John;PE4;32,6;15,13;70,1\r\n"
    "Jones;Bob;PE4;34;15;70\r\n";

TEST_F(ImportCommandTest, WritesTheRosterFileAndListsTheStudents) {
  const Outcome run = Import({Csv(kMaleCsv), "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------\n"
            " 1 SMITH - JOHN     32.50  15.25  70.00  14.74 \n"
            " 2 JONES - BOB      34.00  15.00  70.00  17.95 \n"
            "2 students written to " + Path("PE4.MAL") + "\n");
  // The record form of the roster file, names padded to 15 characters.
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")),
            "\"SMITH - JOHN   \",32.5,15.25,70\r\n"
            "\"JONES - BOB    \",34,15,70\r\n");
}

TEST_F(ImportCommandTest, ProblemsGoToStandardErrorAndNothingIsWritten) {
  const std::string csv = Csv(
      "Name,Abdomen,Neck,Height\n"
      "A,34,15,70\n"
      "B,34,abc,70\n"
      "\"C, D, E\",34,15,70\n");
  const Outcome run = Import({csv, "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "row 3: neck 'abc' is not a number\n"
            "row 4: name 'C, D, E' holds more than one comma; give Last, First or Last - First\n"
            "talvena import: " + csv + ": 2 problems; nothing written\n");
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));

  const Outcome unclosed = Import({Csv("Name,Abdomen,Neck,Height\n\"A,34,15,70\n"), "--sex", "male",
                                   "--out", Path("PE4.MAL")});
  EXPECT_EQ(unclosed.status, 1);
  EXPECT_EQ(unclosed.err.substr(0, unclosed.err.find('\n')), "row 2: a quoted field is never closed");
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));

  const Outcome missing = Import({Path("none.csv"), "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "talvena import: " + Path("none.csv") + ": no such file\n");
}

TEST_F(ImportCommandTest, AnExistingFileIsReplacedOnlyWithForce) {
  const std::string old = "\"OLD            \",34,15,70\r\n";
  console::WriteFile(Path("pe4.mal"), old);  // the drive finds it whatever the case
  const std::string csv = Csv(kMaleCsv);

  const Outcome refused = Import({csv, "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "talvena import: " + Path("PE4.MAL") + ": the file exists; give --force to replace it\n");
  EXPECT_EQ(console::ReadFile(Path("pe4.mal")), old);

  const Outcome forced = Import({csv, "--sex", "male", "--out", Path("PE4.MAL"), "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(console::ReadFile(Path("pe4.mal")).substr(0, 17), "\"SMITH - JOHN   \"");
  // Replaced under its own spelling; no second file, no temporary left behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"class.csv", "pe4.mal"}));
}

// A save that fails half way leaves the old file as it was.
TEST_F(ImportCommandTest, AFailedSaveKeepsTheOldFile) {
  const std::string old = "\"OLD            \",34,15,70\r\n";
  console::WriteFile(Path("PE4.MAL"), old);
  std::string csv = "Name,Abdomen,Neck,Height\n";
  for (int i = 0; i < 60; ++i) csv += "Student " + std::to_string(i) + ",34,15,70\n";
  const std::string csvPath = Csv(csv);
  {
    console::FileSizeLimit limit(512);
    const Outcome full = Import({csvPath, "--sex", "male", "--out", Path("PE4.MAL"), "--force"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "talvena import: " + Path("PE4.MAL") +
                            ": cannot be written: the disk is full; nothing was changed\n");
  }
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")), old);

  ::chmod(Path("PE4.MAL").c_str(), 0444);
  const Outcome readOnly = Import({csvPath, "--sex", "male", "--out", Path("PE4.MAL"), "--force"});
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_NE(readOnly.err.find("read-only"), std::string::npos) << readOnly.err;
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")), old);

  const Outcome noDirectory =
      Import({csvPath, "--sex", "male", "--out", Path("gone/PE4.MAL")});
  EXPECT_EQ(noDirectory.status, 1);
  EXPECT_NE(noDirectory.err.find("its directory does not exist"), std::string::npos) << noDirectory.err;
}

TEST_F(ImportCommandTest, UsageErrors) {
  const std::string csv = Csv(kMaleCsv);
  const std::string out = Path("PE4.MAL");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {csv, "--out", out},
      {csv, "--sex", "boy", "--out", out},
      {csv, "--sex", "male"},
      {csv, "--sex", "male", "--out", Path("PE4.FML")},
      {csv, "--sex", "female", "--out", out},
      {csv, "--sex", "male", "--out", Path("PE4.TXT")},
      {csv, "--sex", "male", "--out", Path("LONGCLASS.MAL")},
      {csv, "--sex", "male", "--out", Path(".MAL")},
      {csv, "--sex", "male", "--out", Path("P E.MAL")},
      {csv, csv, "--sex", "male", "--out", out},
      {csv, "--sex", "male", "--out", out, "--verbose"},
      {csv, "--sex"},
      {csv, "--sex", "male", "--out", out, "--units", "mm"},
      {csv, "--sex", "male", "--out", out, "--units"},
      {csv, "--sex", "male", "--out", out, "--units", "in", "--units", "cm"},
      {csv, "--sex", "male", "--sex", "female", "--out", out},
      {csv, "--sex", "male", "--out", out, "--out", Path("PE5.MAL")},
      {csv, "--sex", "male", "--out", Path("o/A\\B.MAL")},
      {csv, "--sex", "male", "--out", Path("C:PE4.MAL")},
  };
  for (const auto& args : cases) {
    const Outcome run = Import(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(out));

  const Outcome help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--units in|cm] [--force]\n", 0), 0u);
}

// Each usage error says what is wrong in the user's terms, not as a drive's error number.
TEST_F(ImportCommandTest, UsageMessagesSayWhatIsWrong) {
  const std::string csv = Csv(kMaleCsv);
  const std::string see = ". Try 'talvena import --help'.\n";
  fs::create_directories(dir_.path() / "o" / "A");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // A drive takes the backslash for a directory: o/A/B.MAL would be written.
      {{csv, "--sex", "male", "--out", Path("o/A\\B.MAL")},
       "--out: a roster file name cannot hold '\\' or ':'; give directories with '/'"},
      {{csv, "--sex", "male", "--out", Path("PE4.MAL"), "--units", "mm"}, "--units must be in or cm, not 'mm'"},
      {{csv, "--sex", "male", "--units", "cm", "--out", Path("PE4.MAL"), "--units=cm"}, "--units is given twice"},
      {{csv, "--sex=male", "--out", Path("PE4.MAL"), "--sex", "male"}, "--sex is given twice"},
      {{csv, "--sex", "male", "--out", Path("PE4.MAL"), "--out", Path("PE5.MAL")}, "--out is given twice"},
  };
  for (const auto& c : cases) {
    const Outcome run = Import(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, "talvena import: " + c.message + see);
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "o" / "A" / "B.MAL"));
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));
}

// Help that never reached standard output is no success, and says so.
TEST(ImportHelp, AnOutputThatRefusesTheHelpIsReported) {
  std::ostream refusing(nullptr);
  std::ostringstream err;
  std::string import = "import", help = "--help", program = "talvena";
  char* argv[] = {program.data(), import.data(), help.data(), nullptr};
  EXPECT_EQ(RunImportCommand(3, argv, refusing, err), 1);
  EXPECT_EQ(err.str(), "talvena import: the help could not be written to standard output\n");
}

// What the import printed is what loading the written file gives: the report's reader, the
// console's file channel on a headless host, and the report itself agree on every field.
class ImportRoundTrip : public testing_support::ConsoleFixture {};

const std::string kFemaleCsv =
    "Class;Student;Weight (lb);Hips;Height;Forearm;Neck;Wrist\n"
    "PE10;Doe Jane;120,5;36;64;9;12,5;5,75\n"
    "PE10;Roe Ann;130;38,1;65,2;9,4;13;6\n"
    "PE10;Brontë Émilie;121,4;37,37;63;8,9;12,2;5,6\n"
    "PE10;\"O'Neil, Kate, A\";118;35;62;8,5;12;5,5\n";

TEST_F(ImportRoundTrip, TheWrittenFileLoadsWithThePrintedCompositions) {
  struct Case {
    Sex sex;
    std::string csv;
    std::string out;
  };
  // The second comma in the last female row is refused first; the same row without it goes in.
  std::string femaleCsv = kFemaleCsv;
  femaleCsv.replace(femaleCsv.find("\"O'Neil, Kate, A\""), 17, "\"O'Neil, Kate\"");
  const Case cases[] = {{Sex::male, kMaleCsv, "PE4.MAL"}, {Sex::female, femaleCsv, "PE10.FML"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const fs::path csvPath = dir.path() / "class.csv";
    console::WriteFile(csvPath, c.csv);
    std::vector<ImportProblem> problems;
    const std::vector<ImportedStudent> expected = StudentsFromTable(Table(c.csv), c.sex, problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_GE(expected.size(), 2u);

    std::vector<std::string> args = {"talvena", "import", csvPath.string(), "--sex",
                                     c.sex == Sex::male ? "male" : "female", "--out",
                                     (dir.path() / c.out).string()};
    const Outcome imported = cli_testing::Run(RunImportCommand, {args.begin() + 1, args.end()});
    ASSERT_EQ(imported.status, 0) << imported.err;

    // The report's reader.
    report::RosterRead read;
    std::ostringstream err;
    ASSERT_EQ(ReadRosterForReport((dir.path() / c.out).string(), read, err), 0) << err.str();
    EXPECT_EQ(read.warnings, "");
    ASSERT_EQ(read.records.size(), expected.size());

    // The console's file channel, as the program's loader reads a roster.
    con.files().OpenForInput(c.out);
    std::vector<StudentEntry> loaded;
    while (!con.files().AtEnd()) {
      StudentEntry e;
      e.name = con.files().ReadTextItem();
      for (const model::Field& field : model::ConstantsFor(c.sex).fields)
        e.*field.member = con.files().ReadNumberItem();
      e.composition = bodyfat::ComputeStoredComposition(c.sex, e);
      loaded.push_back(e);
    }
    con.files().Close();
    ASSERT_EQ(loaded.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i) {
      const StudentEntry& want = expected[i].entry;
      EXPECT_EQ(read.records[i].entry.name, want.name) << i;
      EXPECT_EQ(loaded[i].name, want.name) << i;
      for (const model::Field& field : model::ConstantsFor(c.sex).fields) {
        EXPECT_EQ(read.records[i].entry.*field.member, want.*field.member) << i << field.name;
        EXPECT_EQ(loaded[i].*field.member, want.*field.member) << i << field.name;
      }
      ASSERT_TRUE(read.records[i].composition);
      EXPECT_EQ(*read.records[i].composition, want.composition) << i;
      EXPECT_EQ(loaded[i].composition, want.composition) << i;
    }

    // The report prints what the import printed, both in UTF-8.
    const Outcome report = cli_testing::Run(
        cli_testing::ReportCommand, {"report", (dir.path() / c.out).string(), "--format", "text"});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string listed = imported.out.substr(0, imported.out.rfind('\n', imported.out.size() - 2) + 1);
    EXPECT_EQ(report.out, listed);
  }
}

TEST_F(ImportRoundTrip, ANameWithASecondCommaIsRefusedInTheFemaleFileToo) {
  const fs::path csvPath = dir.path() / "class.csv";
  console::WriteFile(csvPath, kFemaleCsv);
  const Outcome run = cli_testing::Run(
      RunImportCommand, {"import", csvPath.string(), "--sex", "female", "--out", (dir.path() / "PE10.FML").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            "row 5: name 'O'NEIL, KATE, A' holds more than one comma; give Last, First or Last - First");
  EXPECT_FALSE(fs::exists(dir.path() / "PE10.FML"));
}

}  // namespace
}  // namespace cli
