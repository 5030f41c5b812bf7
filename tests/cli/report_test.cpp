// The report command on small roster files written into a fresh directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/report.h"
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cli {
namespace {

namespace fs = std::filesystem;

using cli_testing::Outcome;

class ReportTest : public ::testing::Test {
 protected:
  // Gives back the full path, since the command is run with the test's own working directory. A
  // second call with the same name replaces the contents, which tests that reuse a name such as
  // QUOTE.MAL depend on.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.path() / name;
    // Binary mode keeps CR, LF and byte 26 exactly as the test spells them. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the
    // command opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Takes the words by value because argv needs writable strings that live until the command
  // returns. The caller supplies the streams, which lets a test pass one that refuses output.
  static int Run(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    args.insert(args.begin(), {"talvena", "report"});
    std::vector<char*> argv;
    // The pointers are taken only after the two leading words are inserted: an insertion moves the
    // strings and would leave earlier pointers dangling.
    for (std::string& a : args) argv.push_back(a.data());
    // argv ends in a null pointer as it does for main; argc is taken from args and so does not
    // count it.
    argv.push_back(nullptr);
    return RunReportCommand(static_cast<int>(args.size()), argv.data(), out, err);
  }

  static Outcome Report(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    return cli_testing::Run(cli_testing::ReportCommand, std::move(args));
  }

  static int Lines(const std::string& text) { return cli_testing::Lines(text); }

  // GoogleTest builds a new fixture object for each test, so two tests can both write PE4.MAL
  // without meeting.
  testing_support::TempDir dir_;
};

// Both names are padded to 15 characters inside their quotes, and the CSV expectations keep that
// padding. The text ends with CR LF so that a test can append a third record or a byte 26
// directly.
const std::string kMaleFile =
    "\"SMITH JOHN     \",32.5,15.25,70\r\n"
    "\"JONES BOB      \",34,15,70\r\n";

// No --format is given, so this also fixes CSV as the default.
TEST_F(ReportTest, MaleRosterAsCsv) {
  const Outcome run = Report({Write("PE4.MAL", kMaleFile)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"SMITH JOHN     \",32.5,15.25,70,14.74\n"
            "2,\"JONES BOB      \",34,15,70,17.95\n");
  EXPECT_EQ(run.err, "");
}

// The weight 120.5 comes out as 120, while 121.5 in the text listing below comes out as 122.
// Halves go to the even number; cutting off or rounding up would fit only one of the two.
TEST_F(ReportTest, FemaleRosterAsCsvShowsTheWholeWeight) {
  const std::string file = Write("PE10.FML",
                                 "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n"
                                 "\"ROE ANN        \",130,38,65,9.5,13,6\r\n");
  const Outcome run = Report({file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "number,name,weight,hips,height,forearm,neck,wrist,composition\n"
            "1,\"DOE JANE       \",120,36,64,9,12.5,5.75,23.5\n"
            "2,\"ROE ANN        \",130,38,65,9.5,13,6,23.93\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ReportTest, ListingLinesAsText) {
  // The format is given here as two words before the file, and for the female roster below as one
  // word with "=", so both spellings are covered.
  const Outcome male = Report({"--format", "text", Write("PE4.MAL", kMaleFile)});
  EXPECT_EQ(male.status, 0);
  EXPECT_EQ(male.out,
            "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------\n"
            " 1 SMITH JOHN       32.50  15.25  70.00  14.74 \n"
            " 2 JONES BOB        34.00  15.00  70.00  17.95 \n");

  const Outcome female = Report(
      {"--format=text", Write("PE10.FML", "\"DOE JANE       \",121.5,36,64,9,12.5,5.75\r\n")});
  EXPECT_EQ(female.status, 0);
  EXPECT_EQ(female.out,
            " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-\n"
            " 1 DOE JANE        122     36.00  64.00   9.00  12.50   5.75  24.25 \n");
}

TEST_F(ReportTest, ExtensionMatchedWithoutRegardToCase) {
  for (const char* name : {"pe4.mal", "Pe4.Mal", "PE4.MAL"}) {
    const Outcome run = Report({Write(name, kMaleFile)});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(Lines(run.out), 3) << name;
  }
  const Outcome female = Report({Write("pe10.fml", "\"A\",130,38,65,9.5,13,6\r\n")});
  // The female header shows that the lower-case extension also chose the sex and its columns, not
  // merely that the file was accepted.
  EXPECT_EQ(female.status, 0);
  EXPECT_EQ(female.out.substr(0, female.out.find('\n')),
            "number,name,weight,hips,height,forearm,neck,wrist,composition");
}

// Values from a file are used as read: 25.1 - 15 lies between two keys, factor 0.
TEST_F(ReportTest, OutOfRangeCompositionIsPrintedAndWarnedAbout) {
  // The differences of abdomen and neck are 17.25, 10.1 and 8.5. Only the last two records give a
  // composition out of range, so two warnings are expected for three rows.
  const std::string file = Write("PE4.MAL",
                                 "\"SMITH JOHN     \",32.5,15.25,70\r\n"
                                 "\"OFF GRID       \",25.1,15,70\r\n"
                                 "\"LOW            \",26,17.5,70\r\n");
  const Outcome run = Report({file});
  // An odd composition is a warning only: the value is still printed and the status stays 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"SMITH JOHN     \",32.5,15.25,70,14.74\n"
            "2,\"OFF GRID       \",25.1,15,70,-79.83\n"
            "3,\"LOW            \",26,17.5,70,-8.76\n");
  EXPECT_EQ(Lines(run.err), 2);
  EXPECT_NE(run.err.find("record 2 \"OFF GRID       \": composition -79.83 is out of range"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("record 3 \"LOW            \": composition -8.76 is out of range"),
            std::string::npos)
      << run.err;
}

TEST_F(ReportTest, OverflowingRecordGetsAnEmptyComposition) {
  // The overflow stays with its own record: the cell after the last comma is empty, and the next
  // record still gets its 17.95.
  const Outcome male = Report({Write("BIG.MAL", "\"HUGE\",420,15,70\r\n\"SMITH\",34,15,70\r\n")});
  EXPECT_EQ(male.status, 0);
  EXPECT_EQ(male.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"HUGE\",420,15,70,\n"
            "2,\"SMITH\",34,15,70,17.95\n");
  EXPECT_NE(male.err.find("record 1 \"HUGE\": the composition overflows (error 6)"),
            std::string::npos)
      << male.err;
  EXPECT_EQ(Lines(male.err), 1);

  // A weight beyond 16 bits fails in the weight step and stays as read.
  const std::string heavy = "\"HEAVY\",40000,38,65,9.5,13,6\r\n";
  // 40000 is above 32767, the largest signed 16-bit number. The weight column therefore shows the
  // value from the file instead of a rounded one.
  const Outcome female = Report({Write("BIG.FML", heavy)});
  EXPECT_EQ(female.status, 0);
  EXPECT_EQ(female.out,
            "number,name,weight,hips,height,forearm,neck,wrist,composition\n"
            "1,\"HEAVY\",40000,38,65,9.5,13,6,\n");
  EXPECT_EQ(Lines(female.err), 1);

  const Outcome text = Report({"--format", "text", Write("BIG.MAL", "\"HUGE\",420,15,70\r\n")});
  // Skips the heading line. Blanks fill the place of the composition, so the row is as wide as one
  // that has a value.
  EXPECT_EQ(text.out.substr(text.out.find('\n') + 1),
            " 1 HUGE            420.00  15.00  70.00        \n");
}

// A file that is not there or cannot be read whole prints nothing and names the first problem.
TEST_F(ReportTest, AFileThatCannotBeReadWholePrintsNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: the file is not there
    std::string problem;
  };
  const Case cases[] = {
      {"CUT.MAL", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15\r\n",
       "record 2: the file ends inside the record (error 62)"},
      {"BIG.MAL", kMaleFile + "\"BIG\",1E+40,15,70\r\n", "record 3: a number too large for single precision (error 6)"},
      {"GONE.MAL", std::nullopt, "no such file"},
  };
  for (const Case& c : cases) {
    const std::string file = c.bytes ? Write(c.name, *c.bytes) : (dir_.path() / c.name).string();
    const Outcome run = Report({file});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "talvena report: " + file + ": " + c.problem + "\n");
  }
}

TEST_F(ReportTest, ByteTwentySixEndsTheFile) {
  // The text behind byte 26 is itself an unfinished record, so reading on would give an error as
  // well as a third row.
  const Outcome run = Report({Write("EOF.MAL", kMaleFile + "\x1a\"NOT READ\",1,2,")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.out), 3);
  EXPECT_EQ(run.out.find("NOT READ"), std::string::npos);
  EXPECT_EQ(run.err, "");
  // Byte 26 inside a record ends the file there too.
  const Outcome cut = Report({Write("CUT.MAL", "\"SMITH\",32.5,\x1a" "15.25,70\r\n")});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_NE(cut.err.find("record 1: the file ends inside the record"), std::string::npos);
}

TEST_F(ReportTest, EmptyFileGivesTheHeaderAlone) {
  // No bytes at all means a roster of no students, not a record cut short, so the status is 0.
  const Outcome run = Report({Write("NONE.FML", "")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "number,name,weight,hips,height,forearm,neck,wrist,composition\n");
}

// Numbering from 1001 keeps the names equally long for the counts used here: "STUDENT 1001" and
// three blanks make 15 characters. The measurements are the same in each record, so each
// composition is 17.95.
std::string Records(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += "\"STUDENT " + std::to_string(1000 + i) + "   \",34,15,70\r\n";
  return text;
}

TEST_F(ReportTest, AHundredRecordsAtMost) {
  const Outcome full = Report({Write("FULL.MAL", Records(100))});
  EXPECT_EQ(full.status, 0);
  // The header and 100 rows.
  EXPECT_EQ(Lines(full.out), 101);

  const std::string file = Write("OVER.MAL", Records(101));
  // One record too many fails the whole file; the first 100 are not printed as a shortened report.
  const Outcome over = Report({file});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.out, "");
  EXPECT_EQ(Lines(over.err), 1);
  EXPECT_NE(over.err.find(file + ": record 101: more than 100 records"), std::string::npos)
      << over.err;
}

// Entry number 100 is printed over the last character of a 15-character name.
TEST_F(ReportTest, NumberOneHundredRunsIntoColumnTwenty) {
  const Outcome run = Report({"--format", "text", Write("FULL.MAL", Records(100))});
  ASSERT_EQ(run.status, 0);
  std::istringstream lines(run.out);
  std::string line, last;
  while (std::getline(lines, line)) last = line;
  // A two-place number puts the name in columns 4 to 18. Here " 100 " takes five columns, so the
  // 15 characters reach column 20, while the abdomen's digits still start in column 21 as in the
  // other rows.
  EXPECT_EQ(last, " 100 STUDENT 1100   34.00  15.00  70.00  17.95 ");
}

TEST_F(ReportTest, NamesKeptExactlyAsRead) {
  // A comma inside the quotes belongs to the name; an unquoted name loses its trailing blanks.
  const Outcome run =
      Report({Write("NAMES.MAL", "\"DOE, JOHN  \",34,15,70\r\nPLAIN NAME   ,34,15,70\r\n")});
  EXPECT_EQ(run.status, 0);
  // Both names are quoted in the CSV, whether or not the file quoted them.
  EXPECT_EQ(run.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"DOE, JOHN  \",34,15,70,17.95\n"
            "2,\"PLAIN NAME\",34,15,70,17.95\n");
}

// A CSV reader gets back the name exactly as read only if a quote inside it is doubled; an
// unquoted name in the file can hold one.
TEST_F(ReportTest, QuoteInsideANameIsDoubledInCsv) {
  // The quote is not the first character of the field, so it is read as an ordinary letter of an
  // unquoted name.
  const Outcome run = Report({Write("QUOTE.MAL", "O\"BRIEN PAT    ,34,15,70\r\n")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"O\"\"BRIEN PAT\",34,15,70,17.95\n");
  // Doubling belongs to CSV alone; the listing shows the single quote.
  const Outcome text = Report({"--format", "text", Write("QUOTE.MAL", "O\"BRIEN,34,15,70\r\n")});
  EXPECT_EQ(text.out.substr(text.out.find('\n') + 1),
            " 1 O\"BRIEN          34.00  15.00  70.00  17.95 \n");
}

// A spreadsheet runs a cell that starts with = + - or @ (and, in some, a tab or a CR) as a
// formula: a name such as =1+1 is kept behind an apostrophe; the numbers stay numbers.
TEST_F(ReportTest, TextThatASpreadsheetWouldRunAsAFormulaIsGuarded) {
  // The first six names start with a character that needs the guard. The tab and the CR get the
  // apostrophe too, although they are printed as pictures, and the CR inside quotes does not end
  // its record. The last two names stay as they are: an equals sign further in is harmless to a
  // spreadsheet, and a leading apostrophe is not doubled. The composition -8.76 starts with a
  // minus but is a number, so it has no guard.
  const Outcome run = Report({Write("EVIL.MAL",
                                    "\"=1+1\",34,15,70\r\n"
                                    "\"+CMD|' /C CALC'!A0\",34,15,70\r\n"
                                    "\"-LOW\",26,17.5,70\r\n"
                                    "\"@SUM(A1)\",34,15,70\r\n"
                                    "\"\tTAB\",34,15,70\r\n"
                                    "\"\rCR\",34,15,70\r\n"
                                    "\"SMITH = 1\",34,15,70\r\n"
                                    "\"'QUOTED\",34,15,70\r\n")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"'=1+1\",34,15,70,17.95\n"
            "2,\"'+CMD|' /C CALC'!A0\",34,15,70,17.95\n"
            "3,\"'-LOW\",26,17.5,70,-8.76\n"
            "4,\"'@SUM(A1)\",34,15,70,17.95\n"
            "5,\"'\u25CBTAB\",34,15,70,17.95\n"
            "6,\"'\u266ACR\",34,15,70,17.95\n"
            "7,\"SMITH = 1\",34,15,70,17.95\n"
            "8,\"'QUOTED\",34,15,70,17.95\n");
}

TEST_F(ReportTest, AFormatGivenTwiceIsAUsageError) {
  const std::string file = Write("PE4.MAL", kMaleFile);
  // The second case repeats the same value, so it is the repetition that is refused and not a
  // contradiction.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{file, "--format", "text", "--format", "csv"},
        std::vector<std::string>{"--format=csv", file, "--format=csv"}}) {
    const Outcome run = Report(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "talvena report: --format is given twice. Try 'talvena report --help'.\n");
  }
}

// What standard output refuses, as a full disk does: the report did not reach its reader.
class RefusingBuffer : public std::streambuf {
 protected:
  // The stream has no buffer of its own, so a single character written to it arrives here, and the
  // end-of-file answer makes the stream bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Strings are written through this call. Taking 0 characters is fewer than asked, which also
  // sets the stream's error state, so both overrides are needed to refuse whichever way the
  // command writes.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(ReportTest, OutputThatCannotBeWrittenIsAFailure) {
  const std::string file = Write("PE4.MAL", kMaleFile);
  // Help is included because it too goes to standard output and must not report success when
  // nobody received it.
  const std::vector<std::vector<std::string>> cases = {{file}, {"--format", "text", file},
                                                       {"--help"}};
  for (const auto& args : cases) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    // Uses Run and not Report, because Report always collects the output in a string stream that
    // accepts it.
    EXPECT_EQ(Run(args, out, err), 1) << args.back();
    EXPECT_EQ(err.str(), "talvena report: the report could not be written to standard output\n")
        << args.back();
  }
}

TEST_F(ReportTest, UsageErrors) {
  const std::string file = Write("PE4.MAL", kMaleFile);
  // In order: no file at all, an option without its value, a value that is no format, an unknown
  // option, and an extension that is no roster's although the contents are a good male roster.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {file, "--format"},
      {file, "--format", "xml"},
      {file, "--verbose"},
      {Write("PE4.TXT", kMaleFile)},
  };
  for (const auto& args : cases) {
    const Outcome run = Report(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err), 1) << run.err;
  }
}

Outcome Printout(const std::string& file) { return cli_testing::RunReport({file, "--format", "printout"}); }

// The printer's bytes: the file name without its extension in the header, CR LF line ends,
// the composition computed again, a form feed at the end.
TEST_F(ReportTest, PrintoutIsWhatPrintAllSends) {
  const Outcome male = Printout(Write("PE4.MAL", kMaleFile));
  EXPECT_EQ(male.status, 0);
  EXPECT_EQ(male.err, "");
  EXPECT_EQ(male.out,
            "PE4           04-15-1990    14:05:09\r\n"
            "\r\n"
            "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION\r\n"
            "\r\n"
            " 1. SMITH JOHN      32.50            15.25        70.00    14.74\r\n"
            " 2. JONES BOB       34.00            15.00        70.00    17.95\r\n"
            "\f\r\n");

  // A female name of 20 characters prints as its first 15; the weight in whole pounds.
  const Outcome female = Printout(Write("PE10.FML", "\"DOE JANE ABCDEFGHIJK\",120.5,36,64,9,12.5,5.75\r\n"));
  EXPECT_EQ(female.status, 0);
  // The female layout starts directly with its column heading: the line with file name, date and
  // time is in the male printout only. The name "DOE JANE ABCDEFGHIJK" is cut after the F, its
  // fifteenth character.
  EXPECT_EQ(female.out,
            " Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-\r\n"
            "\r\n"
            "  1. DOE JANE ABCDEF 120.00  36.00  64.00   9.00  12.50   5.75  23.50 \r\n"
            "\f\r\n");
}

TEST_F(ReportTest, PrintoutOfSixtyStudentsHasTwoPages) {
  std::string file;
  // 55 students fit on the first page, so 60 leave five for the second, and a header and a form
  // feed are expected for each page.
  for (int k = 1; k <= 60; ++k) file += "\"STUDENT " + std::to_string(k) + "\",32.5,15.25,70\r\n";
  const Outcome run = Printout(Write("BIG.MAL", file));
  EXPECT_EQ(run.status, 0);
  size_t headers = 0, feeds = 0, at = 0;
  while ((at = run.out.find("BIG           04-15-1990", at)) != std::string::npos) ++headers, ++at;
  // The first loop ends with the position at npos, and a search from there finds nothing, so it
  // has to start again from 0.
  at = 0;
  while ((at = run.out.find("\r\n\f\r\n", at)) != std::string::npos) ++feeds, ++at;
  EXPECT_EQ(headers, 2u);
  EXPECT_EQ(feeds, 2u);
  EXPECT_NE(run.out.find("55. STUDENT 55"), std::string::npos);
  // The first form feed must come after student 55, which is what places that student on page one.
  EXPECT_LT(run.out.find("55. STUDENT 55"), run.out.find("\f"));
  EXPECT_TRUE(run.out.ends_with("60. STUDENT 60      32.50            15.25        70.00    14.74\r\n\f\r\n"))
      << run.out.substr(run.out.size() - 80);
}

// A file the program could not load has no printout: nothing on standard output.
TEST_F(ReportTest, PrintoutOfABrokenFilePrintsNothing) {
  const Outcome broken = Printout(Write("BAD.MAL", "\"SMITH JOHN     \",32.5\r\n"));
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  EXPECT_NE(broken.err.find("record 1"), std::string::npos) << broken.err;

  // The same overflow is only a warning with an empty cell in CSV and text. The printout treats it
  // as a file that does not load, so the good first record is not printed either.
  const Outcome huge = Printout(Write("HUGE.MAL", "\"SMITH\",34,15,70\r\n\"HUGE\",420,15,70\r\n"));
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.out, "");
  EXPECT_NE(huge.err.find("record 2: the composition overflows (error 6)"), std::string::npos) << huge.err;
}

TEST_F(ReportTest, HelpExplainsTheCommand) {
  const Outcome run = Report({"--help"});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 can match only at the very start, so this tests a prefix without
  // searching the whole text.
  EXPECT_EQ(run.out.rfind("usage: talvena report FILE [--format csv|text|printout]\n", 0), 0u);
  for (const char* word : {".MAL", ".FML", "--format text", "--format printout", "100", "Exit status"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  EXPECT_EQ(run.err, "");
}


// Files from Linux editors and spreadsheet exports end their lines with LF alone.
TEST_F(ReportTest, LinesEndedByLfAloneAreRecordsToo) {
  for (const char* ending : {"\n", "\r\n", "\r"}) {
    // PrintToString writes the line end as an escape such as "\r", so a failure shows which of the
    // three it was.
    SCOPED_TRACE(testing::PrintToString(std::string(ending)));
    const std::string e = ending;
    // One record is quoted and the other is not, and both end in an unquoted number, so the line
    // end has to close a number as well as a record.
    const Outcome run = Report({Write("LF.MAL", "\"SMITH JOHN\",32.5,15.25,70" + e + "JONES BOB,34,15,70" + e)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "number,name,abdomen,neck,height,composition\n"
              "1,\"SMITH JOHN\",32.5,15.25,70,14.74\n"
              "2,\"JONES BOB\",34,15,70,17.95\n");
    EXPECT_EQ(run.err, "");
  }
}

// Roster bytes reach the terminal as the screen shows them: code page 437 in UTF-8, control
// bytes as their pictures. Nothing a terminal would obey, no NUL, no invalid UTF-8.
TEST_F(ReportTest, NamesLeaveAsTheScreenShowsThem) {
  // The NUL is added as a string of length 1, because a literal converted to a string would stop
  // at it.
  const std::string name = std::string("\x1b]0;PWNED\x07\x1b[2J") + std::string(1, '\0') + "\x82T\xe9\x9b";
  // The second record's measurements give a composition out of range on purpose, so that a name
  // with an escape byte also passes through a warning.
  const std::string file = Write("EVIL.MAL", "\"" + name + "\",34,15,70\r\n\"\x1b[31mRED\",1,1,1\r\n");
  // Byte by byte: 1B is the left arrow, 07 the bullet, NUL a figure space, and 82, E9 and 9B are
  // é, Θ and ¢ in code page 437.
  const std::string shown = "←]0;PWNED•←[2J\u2007éTΘ¢";
  const Outcome csv = Report({file});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out,
            "number,name,abdomen,neck,height,composition\n"
            "1,\"" + shown + "\",34,15,70,17.95\n"
            "2,\"←[31mRED\",1,1,1,-23.61\n");
  // The warning names the record the same way.
  EXPECT_NE(csv.err.find("record 2 \"←[31mRED\""), std::string::npos) << csv.err;
  const Outcome text = Report({"--format", "text", file});
  EXPECT_EQ(text.status, 0);
  // The listing has room for 16 characters of this name, up to the é, before the abdomen. The
  // arrow and the bullet count as one character each although they take three bytes in UTF-8.
  EXPECT_NE(text.out.find(" 1 ←]0;PWNED•←[2J\u2007é 34.00"), std::string::npos) << text.out;
  for (const Outcome* run : {&csv, &text}) {
    for (const std::string* stream : {&run->out, &run->err}) {
      for (const char c : *stream) {
        // Where char is signed, the bytes of UTF-8 letters would be negative and fail the
        // comparison with 0x20; as unsigned values they pass.
        const auto b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b >= 0x20 || b == '\n') << "control byte " << int(b) << " in\n" << *stream;
      }
    }
  }
  // A file name with control bytes in it does not reach the terminal raw either.
  const Outcome missing = Report({(dir_.path() / "\x1b[2JGONE.MAL").string()});
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("←[2JGONE.MAL: no such file"), std::string::npos) << missing.err;
}

// Nothing is read past the size of a roster: a link to /dev/zero or a huge file ends at once.
TEST_F(ReportTest, OnlyOrdinaryFilesOfARostersSizeAreRead) {
  const fs::path zero = dir_.path() / "ZERO.MAL";
  fs::create_symlink("/dev/zero", zero);
  const fs::path pipe = dir_.path() / "PIPE.MAL";
  // Nobody writes to this pipe, so a plain blocking open for reading would wait forever and hang
  // the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // 3 MiB is 3,145,728 bytes, twelve times the 262,144 that the message names.
  const std::string big = Write("BIG.MAL", std::string(3 * 1024 * 1024, ' '));
  const fs::path loop = dir_.path() / "LOOP.MAL";
  // The link points to itself, so resolving it can never arrive at a file.
  fs::create_symlink(loop, loop);
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {zero.string(), "is not an ordinary file (a device, a pipe or a socket), not a roster file"},
      {pipe.string(), "is not an ordinary file (a device, a pipe or a socket), not a roster file"},
      {big, "is larger than any roster file can be (more than 262144 bytes); it was not read"},
      {loop.string(), "cannot be opened: a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    const Outcome run = Report({c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "talvena report: " + c.file + ": " + c.message + "\n");
  }
}

TEST_F(ReportTest, ADirectoryWithoutAccessSaysSo) {
  if (::geteuid() == 0) {
    // Root reads through any permission; drop to nobody in a child to see what a user sees.
    const fs::path closed = dir_.path() / "closed";
    fs::create_directory(closed);
    Write("closed/PE4.MAL", kMaleFile);
    // The child must be able to pass through the temporary directory, so that the refusal can come
    // only from the closed one inside it.
    fs::permissions(dir_.path(), fs::perms::all, fs::perm_options::add);
    // Comes after the roster is written, and shuts the directory to a user who is neither root nor
    // allowed in by its mode.
    fs::permissions(closed, fs::perms::none);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group goes first: once the user is no longer root, the process may not change its
      // group. Status 3 tells a failed drop from a wrong message, which gives 1.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      std::ostringstream out, err;
      Run({(closed / "PE4.MAL").string()}, out, err);
      // The child reports its result only through its exit status, since an expectation that
      // failed in it would not reach the parent. It leaves by _exit, so no destructors run on its
      // copy of the fixture.
      const bool ok = err.str().find("PE4.MAL: cannot be read: permission denied\n") != std::string::npos;
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Access is given back before the assertions, because a failing ASSERT returns at once and
    // would leave a directory that cannot be entered.
    fs::permissions(closed, fs::perms::owner_all);
    // The exit status has a meaning only if the child ended normally and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return;
  }
  const fs::path closed = dir_.path() / "closed";
  fs::create_directory(closed);
  Write("closed/PE4.MAL", kMaleFile);
  fs::permissions(closed, fs::perms::none);
  const Outcome run = Report({(closed / "PE4.MAL").string()});
  // The outcome is already captured, so access can be restored before anything is checked.
  fs::permissions(closed, fs::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena report: " + (closed / "PE4.MAL").string() + ": cannot be read: permission denied\n");
}

// "--" ends the options: a file whose name starts with "-" can be named after it.
TEST_F(ReportTest, DoubleDashEndsTheOptions) {
  const std::string file = Write("-PE4.MAL", kMaleFile);
  const Outcome run = Report({"--", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out), 3);
  const Outcome dashed = Report({"--format", "text", "--", "--help"});
  EXPECT_EQ(dashed.status, 2);  // "--help" is a file name there, and not a roster's
  EXPECT_NE(dashed.err.find("--help: not a roster file"), std::string::npos) << dashed.err;
}

TEST_F(ReportTest, AnEmptyFormatValueIsNamedAsMissing) {
  // The empty text after "=" is taken as the value, and the file that follows is not used in its
  // place. The message therefore says a value is needed, not that a format is unknown.
  const Outcome run = Report({"--format=", Write("PE4.MAL", kMaleFile)});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "talvena report: --format needs a value: csv, text, printout or html. Try 'talvena report --help'.\n");
}

}  // namespace
}  // namespace cli
