// A session whose students' blob is damaged: every command that reads it names it and exits 1,
// with no numbers made up from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/history_run.h"
#include "support/files.h"
#include "support/history_db.h"

namespace cli {
namespace {

using cli_testing::Outcome;
using console::ReadFile;

class HistoryDamageTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
    Add("PE5.MAL", "2026-03-01", "\"DOE JOE\",30,14,68\r\n");
  }
  // The line naming the damaged session of PE4.
  std::string Named(const std::string& command) const {
    return "talvena history " + command + ": " + db_ + ": session PE4 male 2026-03-01 is damaged: its students cannot be read\n";
  }
};

TEST_F(HistoryDamageTest, EveryReaderOfADamagedSessionSaysSo) {
  const struct {
    const char* how;
    const char* sql;
  } kDamage[] = {
      {"cut short", "UPDATE sessions SET roster = substr(roster, 1, 20) WHERE class = 'PE4'"},
      {"a byte more", "UPDATE sessions SET roster = roster || x'00' WHERE class = 'PE4'"},
      {"another format", "UPDATE sessions SET roster = x'03' || substr(roster, 2) WHERE class = 'PE4'"},
      {"empty", "UPDATE sessions SET roster = x'' WHERE class = 'PE4'"},
      {"text", "UPDATE sessions SET roster = 'SMITH JOHN' WHERE class = 'PE4'"},
  };
  const std::string out = (dir_.path() / "pages").string();
  const std::vector<std::vector<std::string>> kCommands = {
      {"report", "--format", "csv"}, {"report"}, {"report", "--format", "html"}, {"list"},
      {"export"},                    {"export", "--anonymise"},                  {"students", "--out", out},
  };
  const std::string file = (dir_.path() / "PE4.MAL").string();
  for (const auto& damage : kDamage) {
    SetUp();  // PE4 added again (PE5 is held already, unchanged)
    history_testing::Exec(db_, damage.sql);
    for (const std::vector<std::string>& command : kCommands) {
      const Outcome run = History(command);
      EXPECT_EQ(run.status, 1) << damage.how << ": " << command[0];
      if (command[0] == "list") {
        // The good session is listed all the same.
        EXPECT_EQ(run.err, Named("list")) << damage.how;
        EXPECT_EQ(run.out, "class\tsex\tdate\tstudents\n\"PE5\"\tmale\t2026-03-01\t1\n") << damage.how;
        continue;
      }
      EXPECT_EQ(run.err, Named(command[0]) + (command[0] == "export" ? "talvena history export: nothing was written\n" : ""))
          << damage.how;
      // No row of either class came out before the failure.
      EXPECT_EQ(run.out.find("PE"), std::string::npos) << damage.how << ": " << command[0] << ": " << run.out;
    }
    // Adding the same session again compares with what is held, read as every reader reads it:
    // named as damaged, and nothing is added.
    const Outcome again = History({"add", file, "--date", "2026-03-01"});
    EXPECT_EQ(again.status, 1) << damage.how;
    EXPECT_EQ(again.err, Named("add")) << damage.how;
    EXPECT_EQ(history_testing::Count(db_, "SELECT count(*) FROM sessions"), 2) << damage.how;
    // --replace needs nothing of the session it replaces: the file's roster takes its place.
    const Outcome replaced = History({"add", file, "--date", "2026-03-01", "--replace"});
    EXPECT_EQ(replaced.status, 0) << damage.how << ": " << replaced.err;
    EXPECT_EQ(replaced.out, file + ": PE4 male 2026-03-01: 2 students replaced\n") << damage.how;
    const Outcome read = History({"report", "--format", "csv", "--class", "PE4"});
    EXPECT_EQ(read.status, 0) << damage.how << ": " << read.err;
    EXPECT_NE(read.out.find("\"PE4\",male,\"SMITH JOHN\",2026-03-01,32.5,"), std::string::npos) << damage.how;
    history_testing::Exec(db_, "DELETE FROM sessions WHERE class = 'PE4'");
  }
}

// A command restricted to classes is not stopped by a damaged session of another class; asked
// for the damaged class too, it names it and fails as before.
TEST_F(HistoryDamageTest, ADamagedSessionOfAnotherClassStopsNothing) {
  history_testing::Exec(db_, "UPDATE sessions SET roster = x'' WHERE class = 'PE4'");
  const std::string out = (dir_.path() / "pages").string();
  const struct {
    std::vector<std::string> command;
    std::string shows;  // in the output, or in the page written
  } kOthers[] = {
      {{"report", "--class", "PE5"}, "DOE JOE"},
      {{"report", "--class", "PE5", "--format", "csv"}, "\"PE5\",male,\"DOE JOE\",2026-03-01,30,14,68,"},
      {{"report", "--class", "PE5", "--format", "html"}, "DOE JOE"},
      {{"report", "--class", "PE5", "--student", "DOE JOE"}, "DOE JOE"},
      {{"students", "--out", out, "--class", "PE5"}, "1 page and index.html written to " + out},
  };
  for (const auto& c : kOthers) {
    const Outcome run = History(c.command);
    EXPECT_EQ(run.status, 0) << c.command[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.command[0];
    EXPECT_NE(run.out.find(c.shows), std::string::npos) << c.command[0] << ": " << run.out;
  }
  const std::string page = ReadFile(out + "/PE5-male-0001-DOE_JOE.html");
  EXPECT_NE(page.find("DOE JOE"), std::string::npos);
  EXPECT_NE(ReadFile(out + "/index.html").find("PE5-male-0001-DOE_JOE.html"), std::string::npos);
  for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>>{
           {"students", "--out", out, "--class", "PE4"},
           {"students", "--out", out, "--class", "PE5", "--class", "PE4"},
           {"students", "--out", out},
           {"report", "--class", "PE4", "--class", "PE5"}}) {
    const Outcome run = History(asked);
    EXPECT_EQ(run.status, 1) << asked.size();
    EXPECT_EQ(run.err, Named(asked[0])) << asked.size();
  }
}

}  // namespace
}  // namespace cli
