// `talvena history report` over sessions added in another order than their dates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "history/database.h"
#include "cli/history_run.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;

class HistoryReportTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    // June first, then March, then September: the report goes by date.
    Add("PE4.MAL", "2026-06-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
    Add("PE4.MAL", "2026-03-01", "\"smith john\",33,15.25,70\r\n\"JONES BOB      \",25.1,15,70\r\n");
    Add("PE4.MAL", "2026-09-01", "\"SMITH JOHN     \",31,15.25,70\r\n\"JONES BOB      \",33,15,70\r\n");
    Add("PE4.FML", "2026-03-01", "\"M\x81LLER ANN\",120.5,36,64,9,12.5,5.75\r\n");
    Add("PE5.MAL", "2026-03-01", "\"SMITH JOHN     \",30,14,68\r\n");
  }
};

const std::string kHeader =
    "class,sex,student,date,abdomen,neck,height,weight,hips,forearm,wrist,composition,change,change_since_first,"
    "in_range\n";

// JONES BOB's March value is out of range (25.1 lies off the table's grid): no change to or
// from it, and none since a first session that has no value in range.
TEST_F(HistoryReportTest, CsvChangesGoByDateAndSkipValuesOutOfRange) {
  const Outcome run = History({"report", "--format", "csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kHeader +
                         "\"PE4\",male,\"JONES BOB\",2026-03-01,25.1,15,70,,,,,-79.83,,,no\n"
                         "\"PE4\",male,\"JONES BOB\",2026-06-01,34,15,70,,,,,17.95,,,yes\n"
                         "\"PE4\",male,\"JONES BOB\",2026-09-01,33,15,70,,,,,16.15,-1.80,,yes\n"
                         "\"PE4\",male,\"SMITH JOHN\",2026-03-01,33,15.25,70,,,,,15.69,,,yes\n"
                         "\"PE4\",male,\"SMITH JOHN\",2026-06-01,32.5,15.25,70,,,,,14.74,-0.95,-0.95,yes\n"
                         "\"PE4\",male,\"SMITH JOHN\",2026-09-01,31,15.25,70,,,,,11.72,-3.02,-3.97,yes\n"
                         "\"PE4\",female,\"M\u00FCLLER ANN\",2026-03-01,,12.5,64,120,36,9,5.75,23.5,,,yes\n"
                         "\"PE5\",male,\"SMITH JOHN\",2026-03-01,30,14,68,,,,,13.55,,,yes\n");
}

TEST_F(HistoryReportTest, ChosenClassesAndStudentsWithTheColumnsOfTheSexesShown) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> firstCells;  // class and student of each row
    std::string header;
  } cases[] = {
      {{"--class", "pe5"}, {"\"PE5\",male,\"SMITH JOHN\""},
       "class,sex,student,date,abdomen,neck,height,composition,change,change_since_first,in_range"},
      {{"--student", "Smith John  "},
       {"\"PE4\",male,\"SMITH JOHN\"", "\"PE4\",male,\"SMITH JOHN\"", "\"PE4\",male,\"SMITH JOHN\"",
        "\"PE5\",male,\"SMITH JOHN\""},
       "class,sex,student,date,abdomen,neck,height,composition,change,change_since_first,in_range"},
      // Typed in UTF-8 and lower case, held as code page 437 in upper case.
      {{"--student", "m\u00FCller ann"}, {"\"PE4\",female,\"M\u00FCLLER ANN\""},
       "class,sex,student,date,weight,hips,height,forearm,neck,wrist,composition,change,change_since_first,in_range"},
      {{"--class", "PE5", "--class", "PE4", "--student", "jones bob"},
       {"\"PE4\",male,\"JONES BOB\"", "\"PE4\",male,\"JONES BOB\"", "\"PE4\",male,\"JONES BOB\""},
       "class,sex,student,date,abdomen,neck,height,composition,change,change_since_first,in_range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"report", "--format=csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = History(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(run.out.substr(at, end - at));
    ASSERT_FALSE(lines.empty()) << c.args.back();
    EXPECT_EQ(lines[0], c.header) << c.args.back();
    std::vector<std::string> cells;
    for (size_t i = 1; i < lines.size(); ++i) {
      size_t third = 0;
      for (int k = 0; k < 3; ++k) third = lines[i].find(',', third + 1);
      cells.push_back(lines[i].substr(0, third));
    }
    EXPECT_EQ(cells, c.firstCells) << c.args.back();
  }
}

TEST_F(HistoryReportTest, TextBlocksPerClassAndStudent) {
  const Outcome run = History({"report", "--class", "PE4", "--student", "SMITH JOHN"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "PE4 male\n"
            "\n"
            "  SMITH JOHN\n"
            "    date        Abdomen     Neck   Height  Composition   Change  Since first\n"
            "    2026-03-01       33    15.25       70        15.69\n"
            "    2026-06-01     32.5    15.25       70        14.74    -0.95        -0.95\n"
            "    2026-09-01       31    15.25       70        11.72    -3.02        -3.97\n");
  const Outcome jones = History({"report", "--student", "JONES BOB"});
  EXPECT_NE(jones.out.find("    2026-03-01     25.1       15       70       -79.83                        out of range\n"), std::string::npos)
      << jones.out;
}

TEST_F(HistoryReportTest, AnEmptyHistoryAndUsageErrors) {
  const std::string fresh = (dir_.path() / "new.db").string();
  { history::Database made(fresh, history::Opening::mayCreate); }
  const Outcome empty = cli_testing::Run(RunHistoryCommand, {"history", "--db", fresh, "report", "--format", "csv"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "class,sex,student,date,composition,change,change_since_first,in_range\n");
  const Outcome bad = History({"report", "--format", "pdf"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--format must be"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace cli
