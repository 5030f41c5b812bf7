// A class sheet as spreadsheets really export it: measurements in other units, totals rows under
// the class, a sheet with no student at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/import.h"
#include "import/import_sheet.h"
#include "import/sheet_rows.h"
#include "support/files.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;
using import_testing::Messages;
using model::Sex;

// A sheet and what the import says of it on standard error.
struct SheetCase {
  const char* what;
  std::string csv;
  std::string err;
};

// What one import left behind: the command's status and its two output streams, and the roster.
// Tests compare whole rosters byte for byte, padding and line ends included.
struct Imported {
  Outcome run;
  std::string file;  // the roster file's bytes, empty when none was written
};

class ImportSheetTest : public ::testing::Test {
 protected:
  // Runs the import command on the given text, as a user would on a saved sheet, and gathers the
  // result. Both paths are the same for each call of one sex within a test, so console output that
  // names the roster's path can be compared between runs. The extra arguments go last, after
  // --out.
  Imported Import(const std::string& csv, Sex sex, std::vector<std::string> extra = {}) {
    const fs::path csvPath = dir_.path() / "class.csv";
    console::WriteFile(csvPath, csv);
    const fs::path out = dir_.path() / (sex == Sex::male ? "PE4.MAL" : "PE10.FML");
    // Clears the roster of an earlier call in the same test. Without this an import that wrote
    // nothing would hand back the old bytes, and an empty file member would no longer mean that
    // nothing was written. A file that is not there is no error here.
    fs::remove(out);
    std::vector<std::string> args = {"import", csvPath.string(), "--sex", sex == Sex::male ? "male" : "female",
                                     "--out", out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Imported result{cli_testing::Run(RunImportCommand, args), ""};
    if (fs::exists(out)) result.file = console::ReadFile(out);
    return result;
  }
  // The roster path that Import uses, for tests that run the command themselves. The two file
  // names must stay in step with those in Import.
  std::string Out(Sex sex) const { return (dir_.path() / (sex == Sex::male ? "PE4.MAL" : "PE10.FML")).string(); }
  // GoogleTest builds a new fixture for each test, so tests do not share this directory, while the
  // calls inside one test do.
  testing_support::TempDir dir_;
};

// The boy of the listing, 32.5 / 15.25 / 70 inches, 14.74 per cent, however the sheet measures him.
TEST_F(ImportSheetTest, TheSameStudentInCentimetresAndInInchesGivesTheSameRosterBytes) {
  const Imported inches = Import("Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n", Sex::male);
  ASSERT_EQ(inches.run.status, 0) << inches.run.err;
  ASSERT_EQ(inches.file, "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  EXPECT_NE(inches.run.out.find(" 32.50  15.25  70.00  14.74 "), std::string::npos) << inches.run.out;

  const struct {
    const char* what;
    std::string csv;
    std::vector<std::string> extra;
  } cases[] = {
      // 82.5 cm read as inches gave 9.21 per cent.
      {"an abdomen in cm beside inches", "Name,Abdomen (cm),Neck,Height\nSmith John,82.5,15.25,70\n", {}},
      {"every column in cm, brackets of both kinds, any case, blanks",
       "Name;Abdomen (cm);Neck [CM];Height ( Cm )\r\nSmith John;82,5;38,7;177,8\r\n", {}},
      {"millimetres", "Name,Abdomen (mm),Neck (mm),Height (mm)\nSmith John,825,387,1778\n", {}},
      {"metres", "Name,Abdomen (m),Neck (m),Height (m)\nSmith John,0.825,0.387,1.778\n", {}},
      {"the inch words", "Name,Abdomen (inches),Neck [inch],\"Height (\"\")\"\nSmith John,32.6,15.13,70.1\n", {}},
      {"unmarked columns said to be metric", "Name,Abdomen,Neck,Height\nSmith John,82.5,38.7,177.8\n",
       {"--units", "cm"}},
      {"a marked column wins over --units", "Name,Abdomen,Neck,Height (in)\nSmith John,82.5,38.7,70\n",
       {"--units=cm"}},
  };
  for (const auto& c : cases) {
    const Imported metric = Import(c.csv, Sex::male, c.extra);
    EXPECT_EQ(metric.run.status, 0) << c.what << ": " << metric.run.err;
    EXPECT_EQ(metric.file, inches.file) << c.what;
    EXPECT_EQ(metric.run.out, inches.run.out) << c.what;
  }
}

TEST_F(ImportSheetTest, KilogramsBecomeWholePoundsAndCentimetresQuarterInches) {
  // The expected roster again comes from a sheet in pounds and inches, and the metric runs are
  // held against it.
  const Imported pounds =
      Import("Name,Weight,Hips,Height,Forearm,Neck,Wrist\nDoe Jane,121,36,64,9,12.5,5.75\n", Sex::female);
  ASSERT_EQ(pounds.run.status, 0) << pounds.run.err;
  ASSERT_EQ(pounds.file, "\"DOE JANE       \",121,36,64,9,12.5,5.75\r\n");
  // The first header marks each measurement, the second marks none and leans on --units cm, which
  // both runs are given. The second therefore shows that the option also makes an unmarked weight
  // kilograms.
  for (const std::string header : {"Weight (kg),Hips (cm),Height (cm),Forearm (cm),Neck (cm),Wrist (cm)",
                                   "Weight,Hips,Height,Forearm,Neck,Wrist"}) {
    // 54.9 kg is 121.03 lb; 91.4, 162.6, 22.9, 31.8 and 14.6 cm are 35.98, 64.02, 9.02, 12.52
    // and 5.75 inches.
    const Imported metric = Import("Name," + header + "\nDoe Jane,54.9,91.4,162.6,22.9,31.8,14.6\n",
                                   Sex::female, {"--units", "cm"});
    EXPECT_EQ(metric.run.status, 0) << header << ": " << metric.run.err;
    EXPECT_EQ(metric.file, pounds.file) << header;
    EXPECT_EQ(metric.run.out, pounds.run.out) << header;
  }
  // The pound words.
  const Imported words = Import(
      "Name,Weight [LBS],Hips,Height,Forearm,Neck,Wrist\nDoe Jane,121,36,64,9,12.5,5.75\n", Sex::female);
  EXPECT_EQ(words.file, pounds.file) << words.run.err;
  // These words are checked for acceptance alone, through Messages; the run above with [LBS] is
  // the one that compares the roster, and so the value.
  for (const char* word : {"lb", "pound", "pounds"}) {
    EXPECT_EQ(Messages(std::string("Name,Weight (") + word + "),Hips,Height,Forearm,Neck,Wrist\nX,121,36,64,9,12.5,5.75\n",
                       Sex::female),
              std::vector<std::string>{})
        << word;
  }
}

TEST_F(ImportSheetTest, AMetricSheetWithoutUnitsIsRefusedWithTheWayToSaySo) {
  // The same refusal through the whole command: status 1 and no roster.
  const Imported run = Import("Name,Abdomen,Neck,Height\nSmith John,82.5,38.7,177.8\n", Sex::male);
  EXPECT_EQ(run.run.status, 1);
  EXPECT_EQ(run.file, "");
  // On standard error the hint starts its line without "row 0:". The line break before it also
  // shows that the row problems are printed first.
  EXPECT_NE(run.run.err.find("\nthe sheet looks metric: give --units cm, or the unit in the header, as in "
                             "'Abdomen (cm)'\n"),
            std::string::npos)
      << run.run.err;
}

// What a spreadsheet exports under a class: its =AVERAGE() or =SUM() rows as plain figures.
TEST_F(ImportSheetTest, TotalsRowsUnderTheClassAreLeftOutInEveryExportVariant) {
  const std::string roster = "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n";
  // Empty rows are passed over in silence but still counted: in the third case row 4 is empty, so
  // 'Mean' is reported as row 5. A totals row with blank cells draws no complaint about missing
  // measurements. In the last case the word stands in the last name column and the first name is
  // blank.
  const SheetCase cases[] = {
      {"comma, LF", "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\nJones Bob,34,15,70\nAverage,33.25,15.13,70\n",
       "row 4: left out: 'Average' is a totals row, not a student\n"},
      {"semicolon, CR LF, quoted, a colon",
       "\"Name\";\"Abdomen\";\"Neck\";\"Height\"\r\n\"Smith John\";32,5;15,25;70\r\n\"Jones Bob\";34;15;70\r\n"
       "\"TOTAL:\";66,5;30,25;140\r\n",
       "row 4: left out: 'TOTAL:' is a totals row, not a student\n"},
      {"blank cells, an empty row between, several words, blanks around",
       "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\nJones Bob,34,15,70\n,,,\nMean,33.25,,\n  max : ,34,15.25,70\n"
       "MIN,32.5,15,70\nsum,,,\nMedian,33.25,15.13,70\n,,,\n",
       "row 5: left out: 'Mean' is a totals row, not a student\n"
       "row 6: left out: 'max :' is a totals row, not a student\n"
       "row 7: left out: 'MIN' is a totals row, not a student\n"
       "row 8: left out: 'sum' is a totals row, not a student\n"
       "row 9: left out: 'Median' is a totals row, not a student\n"},
      {"last and first names, the word in the last name",
       "Last;First;Abdomen;Neck;Height\nSmith;John;32,5;15,25;70\nJones;Bob;34;15;70\nAverage;;33,25;15,13;70\n",
       "row 4: left out: 'Average' is a totals row, not a student\n"},
  };
  for (const auto& c : cases) {
    const Imported run = Import(c.csv, Sex::male);
    // Rows left out are notes, not problems: the text goes to standard error, yet the status stays
    // 0 and the roster is written.
    EXPECT_EQ(run.run.status, 0) << c.what << ": " << run.run.err;
    EXPECT_EQ(run.run.err, c.err) << c.what;
    EXPECT_NE(run.run.out.find("\n2 students written to "), std::string::npos) << c.what << ": " << run.run.out;
    // The names of the last and first name case are joined, as typed entry would have them.
    std::string want = roster;
    // The case is picked by how its description begins, so rewording that text, or starting
    // another one with "last", changes which roster is expected.
    if (std::string(c.what).starts_with("last")) want = "\"SMITH - JOHN   \",32.5,15.25,70\r\n\"JONES - BOB    \",34,15,70\r\n";
    EXPECT_EQ(run.file, want) << c.what;
  }
}

// The wrong sheet exported, or a class not yet typed in: an empty roster would replace a class.
TEST_F(ImportSheetTest, ASheetWithoutAStudentWritesNothingEvenWithForce) {
  const std::string old = "\"OLD            \",34,15,70\r\n";
  const struct {
    const char* what;
    std::string csv;
    std::string message;
  } cases[] = {
      {"the header alone", "Name,Abdomen,Neck,Height\n", "no student: the sheet holds only its header"},
      {"the header and empty rows", "Name;Abdomen;Neck;Height\r\n;;;\r\n\r\n", "no student: the sheet holds only its header"},
      {"the header and a totals row", "Name,Abdomen,Neck,Height\nAverage,,,\n",
       "no student: the sheet holds only its header and totals rows"},
  };
  for (const auto& c : cases) {
    // Put back before each case, so that one case cannot spoil the next.
    console::WriteFile(Out(Sex::male), old);
    const fs::path csvPath = dir_.path() / "class.csv";
    console::WriteFile(csvPath, c.csv);
    // The command is run directly because Import would first remove the very roster that has to
    // survive.
    const Outcome run = cli_testing::Run(
        RunImportCommand, {"import", csvPath.string(), "--sex", "male", "--out", Out(Sex::male), "--force"});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // The search text joins the reason to the closing line, so it also proves that the reason is
    // the last problem listed and the one problem counted.
    EXPECT_NE(run.err.find(c.message + "\ntalvena import: " + csvPath.string() + ": 1 problem; nothing written\n"),
              std::string::npos)
        << c.what << ": " << run.err;
    // Even --force, given for replacing a roster, leaves the old class byte for byte as it was.
    EXPECT_EQ(console::ReadFile(Out(Sex::male)), old) << c.what;
  }
}

// A title row or two above the header, as teachers head a sheet ("Period 3 PE" in merged cells).
TEST_F(ImportSheetTest, TitleRowsAboveTheHeaderAreLeftOutAndTheHeaderRowNamed) {
  const std::string smith = "\"SMITH JOHN     \",32.5,15.25,70\r\n";
  // The empty row between title and header is counted with the rows above it, which makes 3 in the
  // second case. With a single row the note is worded without a number. The sheet without a title
  // must give no note at all.
  const SheetCase cases[] = {
      {"a merged title row", "Period 3 PE,,,\nName,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n",
       "row 2: taken as the header row; the row above it left out\n"},
      {"two title rows and an empty one, semicolons",
       "Lincoln High;;;\r\nPeriod 3 PE;;;\r\n;;;\r\nName;Abdomen;Neck;Height\r\nSmith John;32,5;15,25;70\r\n",
       "row 4: taken as the header row; the 3 rows above it left out\n"},
      // One word a header knows does not make a header.
      {"a title naming one column", "Student heights,,,\nName,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n",
       "row 2: taken as the header row; the row above it left out\n"},
      {"totals under a titled sheet",
       "Period 3 PE,,,\nName,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\nAverage,32.5,15.25,70\n",
       "row 2: taken as the header row; the row above it left out\n"
       "row 4: left out: 'Average' is a totals row, not a student\n"},
      {"no title: nothing said", "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n", ""},
  };
  for (const auto& c : cases) {
    const Imported run = Import(c.csv, Sex::male);
    EXPECT_EQ(run.run.status, 0) << c.what << ": " << run.run.err;
    EXPECT_EQ(run.run.err, c.err) << c.what;
    EXPECT_EQ(run.file, smith) << c.what;
  }
  // Problems keep the sheet's own row numbers.
  const Imported bad = Import("Period 3 PE,,,\nName,Abdomen,Neck,Height\nSmith John,32.5,abc,70\n", Sex::male);
  EXPECT_EQ(bad.run.status, 1);
  // The closing line names the temporary path, which differs between runs, so the text is cut
  // before it and the rest compared exactly. The title row counts in the numbering: the bad neck
  // is in row 3.
  EXPECT_EQ(bad.run.err.substr(0, bad.run.err.rfind("talvena import:")),
            "row 2: taken as the header row; the row above it left out\nrow 3: neck 'abc' is not a number\n");
}

// The header row a teacher starts a class sheet from, filled in and imported back.
TEST_F(ImportSheetTest, TheTemplateFilledInImportsBack) {
  // Units are given both as two arguments and with an equals sign. The metric rows are the inch
  // rows in centimetres and kilograms, so each pair must end in the same roster.
  const struct {
    Sex sex;
    std::vector<std::string> units;
    std::string header;
    std::string row;
    std::string file;
  } cases[] = {
      {Sex::male, {}, "Last Name,First Name,Abdomen (in),Neck (in),Height (in)\n", "Smith,John,32.5,15.25,70\n",
       "\"SMITH - JOHN   \",32.5,15.25,70\r\n"},
      {Sex::female, {}, "Last Name,First Name,Weight (lb),Hips (in),Height (in),Forearm (in),Neck (in),Wrist (in)\n",
       "Doe,Jane,121,36,64,9,12.5,5.75\n", "\"DOE - JANE     \",121,36,64,9,12.5,5.75\r\n"},
      {Sex::male, {"--units", "cm"}, "Last Name,First Name,Abdomen (cm),Neck (cm),Height (cm)\n",
       "Smith,John,82.5,38.7,177.8\n", "\"SMITH - JOHN   \",32.5,15.25,70\r\n"},
      {Sex::female, {"--units=cm"},
       "Last Name,First Name,Weight (kg),Hips (cm),Height (cm),Forearm (cm),Neck (cm),Wrist (cm)\n",
       "Doe,Jane,54.9,91.4,162.6,22.9,31.8,14.6\n", "\"DOE - JANE     \",121,36,64,9,12.5,5.75\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "--template", c.sex == Sex::male ? "male" : "female"};
    args.insert(args.end(), c.units.begin(), c.units.end());
    const Outcome header = cli_testing::Run(RunImportCommand, args);
    EXPECT_EQ(header.status, 0) << c.header << header.err;
    // Standard error stays empty and standard output holds the header line alone, so the output
    // can be saved as a sheet as it stands.
    EXPECT_EQ(header.err, "");
    EXPECT_EQ(header.out, c.header);
    // Imported without --units: the brackets say what the columns hold.
    const Imported back = Import(header.out + c.row, c.sex);
    EXPECT_EQ(back.run.status, 0) << c.header << back.run.err;
    EXPECT_EQ(back.file, c.file) << c.header;
  }
}

TEST(ImportTemplate, TakesNoSheetOptions) {
  // A wrong value, a missing value, a sheet to read, each option that belongs to reading a sheet,
  // and the option given twice.
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
           {"--template", "boy"},
           {"--template"},
           {"--template", "male", "class.csv"},
           {"--template", "male", "--sex", "male"},
           {"--template", "female", "--out", "PE4.FML"},
           {"--template", "male", "--force"},
           {"--template", "male", "--template", "female"},
       }) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome run = cli_testing::Run(RunImportCommand, args);
    // Status 2 marks a command line that cannot be used, where a sheet that is refused gives 1.
    // The complaint is a single line.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(cli_testing::Lines(run.err), 1) << run.err;
  }
  const Outcome help = cli_testing::Run(RunImportCommand, {"import", "--help"});
  EXPECT_NE(help.out.find("\n       talvena import --template male|female [--units in|cm]\n"), std::string::npos);
  EXPECT_NE(help.out.find("\n  --template male|female\n"), std::string::npos);
}

// CSV written by LibreOffice's own filter with the choices a teacher makes when saving: each
// separator, character set and number format gives the same class.
TEST_F(ImportSheetTest, RealSpreadsheetExportsReadAlike) {
  // Letters outside ASCII take one byte each in the roster, so these names too come to 15 bytes.
  // Some literals are split because a hex escape takes in every hex digit that follows: without
  // the break, the E of "EZ" would become part of "\xA5".
  const std::string male =
      "\"SMITH - JOHN   \",32.5,15.25,70\r\n"
      "\"M\x9ALLER - J\x99RG  \",34,15,70.5\r\n"
      "\"IB\xA0\xA5" "EZ - ANA   \",33.75,14.5,68.25\r\n"
      "\"GAR\x80ON - \x90LIE  \",31,14.25,66\r\n";
  const std::string female =
      "\"\x8F" "BERG - M\x8ERTA  \",121,36.5,64.25,9,12.5,5.75\r\n"
      "\"N\xA3\xA5" "EZ - ZO\x89    \",130,38,65.25,9.5,13,6\r\n"
      "\"O'NEIL - KATE  \",118,35,62,8.5,12.25,5.5\r\n";
  const std::string title = "row 2: taken as the header row; the row above it left out\n";
  // Expected for the two cp1252 files. It comes before the note on the title row, while the UTF-16
  // files are read without any note.
  const std::string ansi = "the sheet is not UTF-8 text: read as Windows-1252\n";
  const struct {
    const char* file;
    Sex sex;
    std::string err;
  } cases[] = {
      {"male-en-comma-utf8.csv", Sex::male, title},
      {"male-de-semicolon-utf8.csv", Sex::male, title},
      {"male-de-comma-utf8.csv", Sex::male, title},
      {"male-en-tab-utf8.csv", Sex::male, title},
      {"male-en-tab-utf16.csv", Sex::male, title},
      {"male-en-comma-utf16.csv", Sex::male, title},
      {"male-de-semicolon-cp1252.csv", Sex::male, ansi + title},
      {"female-de-tab-utf16.csv", Sex::female, ""},
      {"female-en-comma-cp1252.csv", Sex::female, ansi},
  };
  for (const auto& c : cases) {
    // The file's bytes pass through Import unchanged, so the command itself has to find out the
    // character set, the separator and the decimal sign.
    const Imported run = Import(console::ReadFile(fs::path(TALVENA_SHEETS_DIR) / c.file), c.sex);
    EXPECT_EQ(run.run.status, 0) << c.file << ": " << run.run.err;
    EXPECT_EQ(run.run.err, c.err) << c.file;
    EXPECT_EQ(run.file, c.sex == Sex::male ? male : female) << c.file;
  }
}

}  // namespace
}  // namespace cli
