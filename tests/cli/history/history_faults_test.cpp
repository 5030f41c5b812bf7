// The history database when the disk fails it: full, read-only, a write failed or the program
// killed at any step of an add. A clear message, status 1, and the database as it was before the call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/cli_run.h"
#include "history/database.h"
#include "history/held_records.h"
#include "support/fault_vfs.h"
#include "support/history_db.h"
#include "support/temp_dir.h"
#include "support/tmpfs.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;

// A class of `students` with names of its own.
std::string Roster(int students, const std::string& tag) {
  std::string bytes;
  for (int i = 0; i < students; ++i)
    bytes += "\"" + tag + "-" + std::to_string(i) + "\"," + std::to_string(28 + i % 10) + ",15,70\r\n";
  return bytes;
}

// `count` roster files of 100 students in `dir`, their paths.
std::vector<std::string> Classes(const fs::path& dir, int count) {
  fs::create_directories(dir);
  std::vector<std::string> files;
  for (int c = 0; c < count; ++c) {
    const std::string path = (dir / ("C" + std::to_string(c) + ".MAL")).string();
    std::ofstream(path, std::ios::binary) << Roster(100, "S" + std::to_string(c));
    files.push_back(path);
  }
  return files;
}

Outcome Add(const std::string& db, const std::vector<std::string>& files) {
  std::vector<std::string> args{"history", "--db", db, "add", "--date", "2026-03-01"};
  args.insert(args.end(), files.begin(), files.end());
  return cli_testing::Run(RunHistoryCommand, args);
}

std::string OneClass(const fs::path& dir) {
  const std::string path = (dir / "PE4.MAL").string();
  std::ofstream(path, std::ios::binary) << Roster(2, "FIRST");
  return path;
}

TEST(HistoryFaults, AFullDiskAddsNothingAndSaysSo) {
  testing_support::Tmpfs disk("160k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of our own: " << disk.problem();
  testing_support::TempDir files;
  const std::string db = (disk.path() / "history.db").string();
  ASSERT_EQ(Add(db, {OneClass(files.path())}).status, 0);
  const Outcome full = Add(db, Classes(files.path() / "many", 40));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err, "talvena history add: " + db + ": the disk is full; nothing was changed\n");
  EXPECT_EQ(history_testing::Text(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(history_testing::Count(db, "SELECT count(*) FROM sessions"), 1);
  EXPECT_EQ(history_testing::Measurements(db), 2);
}

TEST(HistoryFaults, AReadOnlyDiskIsReadButNotWritten) {
  testing_support::Tmpfs disk("1m");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of our own: " << disk.problem();
  testing_support::TempDir files;
  const std::string db = (disk.path() / "history.db").string();
  const std::string roster = OneClass(files.path());
  ASSERT_EQ(Add(db, {roster}).status, 0);
  ASSERT_TRUE(disk.MakeReadOnly());
  std::ofstream(roster, std::ios::binary) << Roster(3, "OTHER");
  const std::vector<std::string> args{"history", "--db", db, "add", "--date", "2026-06-01", roster};
  const Outcome refused = cli_testing::Run(RunHistoryCommand, args);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "talvena history add: " + db + ": is read-only (or its directory is); nothing was changed\n");
  const Outcome listed = cli_testing::Run(RunHistoryCommand, {"history", "--db", db, "list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n");
  // A new database cannot be made there either.
  const Outcome fresh =
      cli_testing::Run(RunHistoryCommand, {"history", "--db", (disk.path() / "new.db").string(), "add", roster});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_NE(fresh.err.find("new.db: "), std::string::npos) << fresh.err;
}

// The database after a fault: it opens (a journal left behind is rolled back), it is sound, it
// holds the one session it held before the add, whole, and the add made again goes in whole.
void ExpectAsBefore(const std::string& db, const std::vector<std::string>& files) {
  { history::Database opened(db, history::Opening::mustExist); }
  EXPECT_EQ(history_testing::Text(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(history_testing::Count(db, "SELECT count(*) FROM sessions"), 1);
  EXPECT_EQ(history_testing::Measurements(db), 2);
  const Outcome again = Add(db, files);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(history_testing::Measurements(db), 3002);
}

// A fault at each write and sync of one add's commit in turn, as an I/O error the program sees
// and as the program killed at exactly that step: all of the call or none of it, every time
// (none, since the commit is the journal's removal, after the last step).
TEST(HistoryFaults, AFaultAtAnyWriteOfAnAddLeavesAllOfItOrNone) {
  using testing_support::FaultVfs;
  testing_support::TempDir dir;
  const std::string base = (dir.path() / "base.db").string();
  ASSERT_EQ(Add(base, {OneClass(dir.path())}).status, 0);
  const std::vector<std::string> files = Classes(dir.path() / "many", 30);
  const std::string db = (dir.path() / "history.db").string();
  const auto fresh = [&] { fs::copy_file(base, db, fs::copy_options::overwrite_existing); };

  // The steps of the whole add, counted without a fault.
  fresh();
  std::vector<FaultVfs::Step> steps;
  {
    FaultVfs counting;
    ASSERT_TRUE(counting.registered());
    const Outcome whole = Add(db, files);
    ASSERT_EQ(whole.status, 0) << whole.err;
    steps = counting.steps();
  }
  ASSERT_EQ(history_testing::Count(db, "SELECT count(*) FROM sessions"), 31);
  ASSERT_EQ(history_testing::Measurements(db), 3002);
  // The journal is written and synced before the database is; the last step is the database's
  // sync, the commit's own: a walk to the last step reaches the commit.
  ASSERT_FALSE(steps.empty());
  EXPECT_FALSE(steps.front().database);
  EXPECT_TRUE(steps.back().sync && steps.back().database);
  const auto databaseWrites = std::count_if(steps.begin(), steps.end(), [](const FaultVfs::Step& s) { return s.database && !s.sync; });
  EXPECT_GE(databaseWrites, 30) << "the classes' pages were not written one by one";

  const long count = static_cast<long>(steps.size());
  for (long at = 1; at <= count; ++at) {
    SCOPED_TRACE("step " + std::to_string(at) + " of " + std::to_string(count));
    // Failed: the program sees the error, says so and changes nothing.
    fresh();
    {
      FaultVfs failing(FaultVfs::Fault::fail, at);
      const Outcome failed = Add(db, files);
      EXPECT_TRUE(failing.fired());
      EXPECT_EQ(failed.status, 1);
      EXPECT_EQ(failed.out, "");
      EXPECT_EQ(failed.err.rfind("talvena history add: " + db + ": ", 0), 0u) << failed.err;
    }
    ExpectAsBefore(db, files);
    // Killed there: the journal left behind takes the file back to where it was.
    fresh();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultVfs killing(FaultVfs::Fault::crash, at);
      Add(db, files);
      _exit(killing.fired() ? 1 : 0);  // never reached when the step came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FaultVfs::kCrashStatus) << "the step never came";
    ExpectAsBefore(db, files);
  }
}

}  // namespace
}  // namespace cli
