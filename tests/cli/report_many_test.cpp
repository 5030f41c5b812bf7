// Several roster files in one report: a school's classes in one sheet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/report.h"
#include "report/csv_report.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using cli_testing::Lines;
using cli_testing::Outcome;

class ReportManyTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    console::WriteFile(dir_.path() / name, bytes);
    return (dir_.path() / name).string();
  }
  static Outcome Report(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    return cli_testing::Run(cli_testing::ReportCommand, std::move(args));
  }
  testing_support::TempDir dir_;
};

const std::string kPe4 = "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n";
const std::string kPe5 = "\"LOW            \",26,17.5,70\r\n";
const std::string kPe10 = "\"DOE JANE       \",120.5,36,64,9,12.5,5.75\r\n";

TEST_F(ReportManyTest, OneSexInOneSheetWithAFileColumn) {
  const std::string a = Write("PE4.MAL", kPe4), b = Write("PE5.MAL", kPe5);
  const Outcome run = Report({a, b, "--format", "csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "file,number,name,abdomen,neck,height,composition\n"
            "\"" + a + "\",1,\"SMITH JOHN     \",32.5,15.25,70,14.74\n"
            "\"" + a + "\",2,\"JONES BOB      \",34,15,70,17.95\n"
            "\"" + b + "\",1,\"LOW            \",26,17.5,70,-8.76\n");
  // The warning still names its file and record.
  EXPECT_EQ(Lines(run.err), 1);
  EXPECT_NE(run.err.find(b + ": warning: record 1 \"LOW            \": composition -8.76"), std::string::npos)
      << run.err;
}

// Neck and height are one column each; a cell stays empty where a sex has no such measurement.
TEST_F(ReportManyTest, BothSexesShareTheirCommonColumns) {
  const std::string m = Write("PE4.MAL", kPe4.substr(0, kPe4.find('\n') + 1));
  const std::string f = Write("PE10.FML", kPe10);
  const Outcome run = Report({m, f});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "file,number,name,abdomen,neck,height,weight,hips,forearm,wrist,composition\n"
            "\"" + m + "\",1,\"SMITH JOHN     \",32.5,15.25,70,,,,,14.74\n"
            "\"" + f + "\",1,\"DOE JANE       \",,12.5,64,120,36,9,5.75,23.5\n");
}

TEST_F(ReportManyTest, TextGivesOneListingPerFile) {
  const std::string m = Write("PE5.MAL", kPe5), f = Write("PE10.FML", kPe10);
  const Outcome run = Report({"--format", "text", m, f});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            m + "\n"
            "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------\n"
            " 1 LOW              26.00  17.50  70.00  -8.76 \n"
            "\n" + f + "\n"
            " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-\n"
            " 1 DOE JANE        120     36.00  64.00   9.00  12.50   5.75  23.50 \n");
}

// One bad file spoils the sheet: nothing is printed, every bad file is named.
TEST_F(ReportManyTest, AFileThatFailsPrintsNothing) {
  const std::string good = Write("PE4.MAL", kPe4);
  const std::string cut = Write("CUT.MAL", "\"SMITH JOHN     \",32.5,15.25\r\n");
  const std::string gone = (dir_.path() / "GONE.FML").string();
  for (const char* format : {"csv", "text", "html"}) {
    const Outcome run = Report({good, cut, gone, "--format", format});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.out, "") << format;
    EXPECT_EQ(run.err,
              "talvena report: " + cut + ": record 1: the file ends inside the record (error 62)\n"
              "talvena report: " + gone + ": no such file\n")
        << format;
  }
  // A name that is no roster file's is a usage error, whatever else is named.
  const Outcome usage = Report({good, Write("NOTES.TXT", "")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
}

// File names as the file system holds them: UTF-8 as it is, control bytes as their pictures.
TEST_F(ReportManyTest, TheFileColumnKeepsTheFileSystemsOwnText) {
  const std::string umlaut = Write("M\u00FCller.MAL", kPe5), control = Write("A\x01" "B.MAL", kPe5);
  const Outcome run = Report({umlaut, control});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string shownControl = (dir_.path() / "A\u263AB.MAL").string();
  EXPECT_EQ(run.out,
            "file,number,name,abdomen,neck,height,composition\n"
            "\"" + umlaut + "\",1,\"LOW            \",26,17.5,70,-8.76\n"
            "\"" + shownControl + "\",1,\"LOW            \",26,17.5,70,-8.76\n");
}

// A name from a Latin-1 file system is no UTF-8: the pages, declared UTF-8, show U+FFFD for
// its bytes instead of passing them on.
TEST_F(ReportManyTest, AFileNameThatIsNotUtf8IsShownWithReplacementCharacters) {
  const std::string latin1 = Write("M\xFCller.MAL", kPe5), other = Write("PE4.MAL", kPe4);
  const std::string shown = (dir_.path() / "M\uFFFDller.MAL").string();
  const struct {
    const char* format;
    std::string expected;
  } cases[] = {
      {"csv", "\"" + shown + "\",1,"},
      {"text", shown + "\n"},
      {"html", "<h1>M\uFFFDller</h1>\n<p class=\"file\">" + shown + "</p>"},
  };
  for (const auto& c : cases) {
    const Outcome run = Report({latin1, other, "--format", c.format});
    EXPECT_EQ(run.status, 0) << c.format << ": " << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.format << ": " << run.out;
    EXPECT_EQ(run.out.find("\xFC"), std::string::npos) << c.format;
  }
}

// A file named so that a spreadsheet would run it is guarded as a name is.
TEST_F(ReportManyTest, AFileNameThatWouldStartAFormulaIsGuarded) {
  report::RosterRead pe4, pe5;
  std::ostringstream err;
  ASSERT_EQ(ReadRosterForReport(Write("PE4.MAL", kPe4), pe4, err), 0);
  ASSERT_EQ(ReadRosterForReport(Write("PE5.MAL", kPe5), pe5, err), 0);
  EXPECT_EQ(report::CsvReport({"=HYPERLINK(X).MAL", "-5.MAL"}, {pe4, pe5}),
            "file,number,name,abdomen,neck,height,composition\n"
            "\"'=HYPERLINK(X).MAL\",1,\"SMITH JOHN     \",32.5,15.25,70,14.74\n"
            "\"'=HYPERLINK(X).MAL\",2,\"JONES BOB      \",34,15,70,17.95\n"
            "\"'-5.MAL\",1,\"LOW            \",26,17.5,70,-8.76\n");
}

TEST_F(ReportManyTest, HtmlGivesOneSectionPerClass) {
  const std::string m = Write("PE4.MAL", kPe4), f = Write("PE10.FML", kPe10);
  const Outcome run = Report({m, f, "--format", "html"});
  EXPECT_EQ(run.status, 0) << run.err;
  auto count = [&run](const std::string& what) {
    int n = 0;
    for (size_t at = run.out.find(what); at != std::string::npos; at = run.out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<section class=\"class\">"), 2);
  EXPECT_EQ(count("<h1>"), 2);
  EXPECT_EQ(count("<html"), 1);
  EXPECT_LT(run.out.find("<h1>PE4</h1>\n<p class=\"file\">" + m + "</p>"),
            run.out.find("<h1>PE10</h1>\n<p class=\"file\">" + f + "</p>"));
  EXPECT_NE(run.out.find("<h1>PE10</h1>"), std::string::npos);
}

}  // namespace
}  // namespace cli
