// The students the screens could not record yet: every history command on the screens' database
// records them first, `history list` names those still kept, and another database never gets them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/cli_run.h"
#include "history/pending.h"
#include "history/recording.h"
#include "history/sql.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using cli_testing::Outcome;
namespace fs = std::filesystem;

// A variable set for one scope, as it was afterwards.
using testing_support::ScopedEnv;

class HistoryPendingTest : public ::testing::Test {
 protected:
  Outcome History(std::vector<std::string> args) {
    args.insert(args.begin(), "history");
    return cli_testing::Run(RunHistoryCommand, args);
  }
  // SMITH JOHN of PE4 kept as a recovery file keeps a roster's marked students.
  void KeepPending(const std::string& name = "SMITH JOHN") {
    model::StudentEntry e;
    e.name = name;
    e.abdomen = 32.5f;
    e.neck = 15.25f;
    e.height = 70;
    const history::SaveRecord save{"PE4", model::Sex::male, "2026-10-01", {{e, {}}}, {}, {}};
    ASSERT_EQ(history::RecordPending({db_, state_}, save).pending, 1u);
  }
  std::vector<std::string> Pending() const { return history::PendingLines(state_); }
  std::string Log() const {
    std::ifstream in(state_ / "talvena.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A database made by recording another class, so that it is there before the test's step.
  void RecordOther() {
    model::StudentEntry e;
    e.name = "DOE JOE";
    e.abdomen = 30;
    e.neck = 14;
    e.height = 68;
    const history::SaveRecord save{"PE5", model::Sex::male, "2026-09-01", {{e, {}}}, {}, {}};
    ASSERT_EQ(history::RecordSave({db_, state_}, save).recorded, 1u);
  }

  testing_support::TempDir dir_;
  std::string db_ = (dir_.path() / "history.db").string();
  fs::path state_ = dir_.path() / "state" / "talvena";
  ScopedEnv history_{"TALVENA_HISTORY", db_};
  ScopedEnv stateHome_{"XDG_STATE_HOME", (dir_.path() / "state").string()};
  const std::string kPe4 = "\"PE4\"\tmale\t2026-10-01\t1\n";
};

TEST_F(HistoryPendingTest, EveryCommandOnTheScreensDatabaseRecordsThemFirst) {
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"report", "--format", "csv"}, {"export"}, {"backup", (dir_.path() / "copy.db").string()},
      {"remove", "--class", "PE5"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    fs::remove(db_);
    fs::remove(dir_.path() / "copy.db");
    fs::remove(state_ / "talvena.log");
    RecordOther();
    KeepPending();
    ASSERT_FALSE(Pending().empty());
    const Outcome run = History(command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Pending().empty());
    EXPECT_NE(History({"list"}).out.find(kPe4), std::string::npos);
    // The log says what became of them, never who they are.
    const std::string log = Log();
    EXPECT_NE(log.find("PE4"), std::string::npos) << log;
    EXPECT_EQ(log.find("SMITH"), std::string::npos) << log;
  }
}

TEST_F(HistoryPendingTest, ABusyDatabaseKeepsThemAndListNamesThemUntilTheNextCommand) {
  RecordOther();
  KeepPending();
  {
    history::Connection writer(db_, {});
    writer.Exec("BEGIN IMMEDIATE");
    const auto start = std::chrono::steady_clock::now();
    const Outcome busy = History({"list"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(busy.status, 0) << busy.err;
    EXPECT_EQ(busy.out, "class\tsex\tdate\tstudents\n\"PE5\"\tmale\t2026-09-01\t1\n");
    EXPECT_EQ(busy.err, "pending: PE4 male 2026-10-01 SMITH JOHN\n");
    writer.Exec("ROLLBACK");
  }
  const Outcome after = History({"list"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.err, "");
  EXPECT_NE(after.out.find(kPe4), std::string::npos) << after.out;
  EXPECT_TRUE(Pending().empty());
}

TEST_F(HistoryPendingTest, AnotherDatabaseNeverGetsThem) {
  RecordOther();
  const std::string other = (dir_.path() / "other.db").string();
  fs::copy_file(db_, other);
  KeepPending();
  const Outcome run = History({"--db", other, "list"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("PE4"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Pending(), std::vector<std::string>{"pending: PE4 male 2026-10-01 SMITH JOHN"});
  // Named by --db, the screens' own database is theirs all the same.
  const Outcome named = History({"--db", db_, "list"});
  EXPECT_NE(named.out.find(kPe4), std::string::npos) << named.out;
  EXPECT_TRUE(Pending().empty());
}

}  // namespace
}  // namespace cli
