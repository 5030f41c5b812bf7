// Importing a class from CSV through the command: the file written by the program's own save, and
// read back by the report and by the console's file channel.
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
#include "import/import_sheet.h"
#include "import/sheet_rows.h"
#include "support/console_fixture.h"
#include "support/files.h"

namespace cli {
namespace {

using import::ImportProblem;
using import::ImportedStudent;
using import::StudentsFromTable;
namespace fs = std::filesystem;
using cli_testing::Lines;
using cli_testing::Outcome;
using import_testing::Table;
using model::Sex;
using model::StudentEntry;

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and no roster from another test can make a file seem to exist already.
class ImportCommandTest : public ::testing::Test {
 protected:
  // Only joins the name to the directory and creates nothing, so it serves equally for files that
  // must not exist.
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // Writes the text and returns its path, ready to be the first argument of the import. A second
  // call under the default name replaces the first sheet, so a test that needs two at once must
  // name them apart.
  std::string Csv(const std::string& text, const std::string& name = "class.csv") {
    console::WriteFile(dir_.path() / name, text);
    return Path(name);
  }
  // Callers give only what follows the command name, which is put in front here. The vector is
  // taken by value, so inserting and moving leave the caller's list as it was.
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

// The sheet starts with a UTF-8 byte order mark, ends its lines with CR LF and uses decimal
// commas. The mark must be dropped before the header is read, or the first column would not be
// recognised as the last name.
const std::string kMaleCsv =
    "\xEF\xBB\xBF"
    "Last Name;First Name;Class;Abdomen (in);Neck (in);Height (in)\r\n"
    "Smith;John;PE4;32,6;15,13;70,1\r\n"
    "Jones;Bob;PE4;34;15;70\r\n";

TEST_F(ImportCommandTest, WritesTheRosterFileAndListsTheStudents) {
  const Outcome run = Import({Csv(kMaleCsv), "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The list shows the values after rounding, with two decimals, while the file checked below
  // holds them in their shortest form. The composition is printed but not saved, so whoever loads
  // the file has to compute it again.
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
  // Row 2 of this sheet is good, yet no file may appear: one bad row anywhere holds back the whole
  // class. The messages go to standard error, one line per problem with a summary last, and
  // standard output stays empty.
  const Outcome run = Import({csv, "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "row 3: neck 'abc' is not a number\n"
            "row 4: name 'C, D, E' holds more than one comma; give Last, First or Last - First\n"
            "talvena import: " + csv + ": 2 problems; nothing written\n");
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));

  // An unclosed quote is an error of the CSV text itself, found before any row can be checked. It
  // is reported for the row where the quote opens. Only the first line is compared here.
  const Outcome unclosed = Import({Csv("Name,Abdomen,Neck,Height\n\"A,34,15,70\n"), "--sex", "male",
                                   "--out", Path("PE4.MAL")});
  EXPECT_EQ(unclosed.status, 1);
  EXPECT_EQ(unclosed.err.substr(0, unclosed.err.find('\n')), "row 2: a quoted field is never closed");
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));

  // A missing input gives status 1, as bad content does; status 2 is kept for a wrong command
  // line.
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
  // The first 17 characters are the opening quote, 15 characters of padded name and the closing
  // quote, which is enough to tell the new content from the old.
  EXPECT_EQ(console::ReadFile(Path("pe4.mal")).substr(0, 17), "\"SMITH - JOHN   \"");
  // Replaced under its own spelling; no second file, no temporary left behind.
  std::vector<std::string> names;
  // Listing the whole directory catches both a second file in the other spelling and a leftover
  // temporary. The iterator gives entries in no fixed order, so the names are sorted before the
  // comparison.
  for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"class.csv", "pe4.mal"}));
}

// Long names through the command: cut with --shorten, each cut said with its row; refused without it
// or when two students would get one name, and then nothing is written.
TEST_F(ImportCommandTest, LongNamesCutOnlyWithShorten) {
  const std::string csv = Csv(
      "Last Name,First Name,Abdomen,Neck,Height\n"
      "Smith-Jones,Tyler,32.5,15.25,70\n"
      "Lopez,Ana Maria,34,15,70\n");
  const Outcome refused = Import({csv, "--sex", "male", "--out", Path("PE4.MAL")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "row 2: name 'SMITH-JONES - TYLER' has 19 characters; a roster name has at most 15: shorten it in the "
            "sheet, or give --shorten to cut every long name to its first 15\n"
            "row 3: name 'LOPEZ - ANA MARIA' has 17 characters; a roster name has at most 15: shorten it in the "
            "sheet, or give --shorten to cut every long name to its first 15\n"
            "talvena import: " + csv + ": 2 problems; nothing written\n");
  EXPECT_FALSE(fs::exists(Path("PE4.MAL")));

  const Outcome cut = Import({csv, "--sex", "male", "--out", Path("PE4.MAL"), "--shorten"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err,
            "row 2: name 'SMITH-JONES - TYLER' cut to 'SMITH-JONES - T'\n"
            "row 3: name 'LOPEZ - ANA MARIA' cut to 'LOPEZ - ANA MAR'\n");
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")),
            "\"SMITH-JONES - T\",32.5,15.25,70\r\n"
            "\"LOPEZ - ANA MAR\",34,15,70\r\n");

  const std::string twins = Csv(
      "Name,Abdomen,Neck,Height\n"
      "Smith-Jones - Tyler,32.5,15.25,70\n"
      "Smith-Jones - Taylor,34,15,70\n",
      "twins.csv");
  const Outcome one = Import({twins, "--sex", "male", "--out", Path("PE5.MAL"), "--shorten"});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(one.err,
            "row 2: name 'SMITH-JONES - TYLER' cut to 'SMITH-JONES - T'\n"
            "row 3: name 'SMITH-JONES - TAYLOR' cut to 'SMITH-JONES - T'\n"
            "row 3: name 'SMITH-JONES - TAYLOR' and row 2's 'SMITH-JONES - TYLER' both become 'SMITH-JONES - T'; "
            "two students cannot have one name: shorten one of them in the sheet\n"
            "talvena import: " + twins + ": 1 problem; nothing written\n");
  EXPECT_FALSE(fs::exists(Path("PE5.MAL")));

  const Outcome help = Import({"--help"});
  EXPECT_NE(help.out.find("\n  --shorten "), std::string::npos);
  const Outcome withTemplate = Import({"--template", "male", "--shorten"});
  EXPECT_EQ(withTemplate.status, 2);
  EXPECT_EQ(withTemplate.out, "");
}

// A save that fails half way leaves the old file as it was.
TEST_F(ImportCommandTest, AFailedSaveKeepsTheOldFile) {
  const std::string old = "\"OLD            \",34,15,70\r\n";
  console::WriteFile(Path("PE4.MAL"), old);
  std::string csv = "Name,Abdomen,Neck,Height\n";
  for (int i = 0; i < 60; ++i) csv += "Student " + std::to_string(i) + ",34,15,70\n";
  // The sheet is itself longer than 512 bytes, so it has to be written before the limit below
  // comes into force.
  const std::string csvPath = Csv(csv);
  {
    // A saved record takes 28 bytes: 17 for the quoted name, 9 for the numbers and 2 for the line
    // end. Sixty make 1680, so the limit is hit after about 18 records, in the middle of the save.
    // The inner block keeps the limit away from the checks that follow.
    console::FileSizeLimit limit(512);
    const Outcome full = Import({csvPath, "--sex", "male", "--out", Path("PE4.MAL"), "--force"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "talvena import: " + Path("PE4.MAL") +
                            ": cannot be written: the disk is full; nothing was changed\n");
  }
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")), old);

  ::chmod(Path("PE4.MAL").c_str(), 0444);
  // The force option allows a file to be replaced but does not override its read-only mode.
  const Outcome readOnly = Import({csvPath, "--sex", "male", "--out", Path("PE4.MAL"), "--force"});
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_NE(readOnly.err.find("read-only"), std::string::npos) << readOnly.err;
  EXPECT_EQ(console::ReadFile(Path("PE4.MAL")), old);

  // The import does not create a missing directory. No force option is needed to get this far,
  // since there is no file to replace.
  const Outcome noDirectory =
      Import({csvPath, "--sex", "male", "--out", Path("gone/PE4.MAL")});
  EXPECT_EQ(noDirectory.status, 1);
  EXPECT_NE(noDirectory.err.find("its directory does not exist"), std::string::npos) << noDirectory.err;
}

TEST_F(ImportCommandTest, UsageErrors) {
  const std::string csv = Csv(kMaleCsv);
  const std::string out = Path("PE4.MAL");
  // The extension must agree with the sex, so .FML with male and .MAL with female are both wrong.
  // LONGCLASS has nine characters where a DOS file name allows eight before the dot. An option
  // given twice is refused rather than letting the last one win.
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
  // Each wrong command line must give status 2, nothing on standard output and exactly one line on
  // standard error.
  for (const auto& args : cases) {
    const Outcome run = Import(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(out));

  const Outcome help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // help begins with the usage line and leaves the rest free to change.
  EXPECT_EQ(help.out.rfind("usage: talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--units in|cm] [--force]\n", 0), 0u);
}

// Each usage error says what is wrong in the user's terms, not as a drive's error number.
TEST_F(ImportCommandTest, UsageMessagesSayWhatIsWrong) {
  const std::string csv = Csv(kMaleCsv);
  const std::string see = ". Try 'talvena import --help'.\n";
  // The directory has to exist for the check at the end to mean anything: if the backslash were
  // let through, the save would find o/A and create B.MAL there.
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
  // The whole line is compared, with the pointer to the help. The forms "--units cm" and
  // "--units=cm" count as the same option, and a repeat is refused even when both values agree, as
  // with male given twice.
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
  // A stream without a buffer is in the bad state from the start, so everything written to it
  // fails. That stands in for a closed or full standard output.
  std::ostream refusing(nullptr);
  std::ostringstream err;
  // The arguments must be named, writable strings that outlive the call, because argv holds plain
  // char pointers into them.
  std::string import = "import", help = "--help", program = "talvena";
  char* argv[] = {program.data(), import.data(), help.data(), nullptr};
  EXPECT_EQ(RunImportCommand(3, argv, refusing, err), 1);
  EXPECT_EQ(err.str(), "talvena import: the help could not be written to standard output\n");
}

// What the import printed is what loading the written file gives: the report's reader, the
// console's file channel on a headless host, and the report itself agree on every field.
class ImportRoundTrip : public testing_support::ConsoleFixture {};

// The measurements are partly off the quarter inch, so the round trip also covers rounding. The
// last student, on row 5, has a name with two commas; as it stands the sheet is refused, and the
// first test below alters that cell.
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
  // The 17 characters replaced are the whole cell with both quotes, so the new text must bring its
  // own.
  femaleCsv.replace(femaleCsv.find("\"O'Neil, Kate, A\""), 17, "\"O'Neil, Kate\"");
  const Case cases[] = {{Sex::male, kMaleCsv, "PE4.MAL"}, {Sex::female, femaleCsv, "PE10.FML"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const fs::path csvPath = dir.path() / "class.csv";
    console::WriteFile(csvPath, c.csv);
    std::vector<ImportProblem> problems;
    // The expected students come straight from the sheet in memory, never from the saved file. At
    // least two are required, so that the comparisons further down cannot pass by looping over
    // nothing.
    const std::vector<ImportedStudent> expected = StudentsFromTable(Table(c.csv), c.sex, problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_GE(expected.size(), 2u);

    std::vector<std::string> args = {"talvena", "import", csvPath.string(), "--sex",
                                     c.sex == Sex::male ? "male" : "female", "--out",
                                     (dir.path() / c.out).string()};
    // The program name is left out, since the runner is given arguments from the command name on.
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
    // Items are read in the order the file holds them: the name, then the measurements in the
    // order of the fields for this sex. A change of that order on either side would put numbers
    // into the wrong members without any read error.
    while (!con.files().AtEnd()) {
      StudentEntry e;
      e.name = con.files().ReadTextItem();
      for (const model::Field& field : model::ConstantsFor(c.sex).fields)
        e.*field.member = con.files().ReadNumberItem();
      // The file has no composition, so it is computed again from what was read. Agreement with
      // the expected value shows that the saved weight is enough, even for a student typed at
      // 120,5 or 121,4 pounds.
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
        // The floats are compared exactly, with no tolerance: saving as text and reading back must
        // not change a value at all.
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
    // The import ends with a line saying how many students were written, which the report lacks.
    // Starting the search one character before the final line end finds the end of the line above,
    // and the cut there removes just that last line.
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
  // Rows 2 to 4 are good, but the name on row 5 is enough to refuse the file. A summary follows on
  // standard error, so only the first line is compared.
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            "row 5: name 'O'NEIL, KATE, A' holds more than one comma; give Last, First or Last - First");
  EXPECT_FALSE(fs::exists(dir.path() / "PE10.FML"));
}

}  // namespace
}  // namespace cli
