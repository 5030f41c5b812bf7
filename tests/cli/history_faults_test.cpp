// The history database when the disk fails it: full, read-only, or the program killed in the
// middle of an add. A clear message, status 1, and the database as it was before the call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/history.h"
#include "cli_run.h"
#include "history/database.h"
#include "history/held_records.h"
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
  const Outcome fresh = cli_testing::Run(RunHistoryCommand, {"history", "--db", (disk.path() / "new.db").string(), "list"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_NE(fresh.err.find("new.db: "), std::string::npos) << fresh.err;
}

// Killed while the transaction is being written, the program leaves a journal that the next
// opening rolls back: all of the call or none of it.
TEST(HistoryFaults, KilledInTheMiddleOfALargeAddTheDatabaseHoldsAllOrNone) {
  testing_support::TempDir dir;
  const std::string db = (dir.path() / "history.db").string();
  ASSERT_EQ(Add(db, {OneClass(dir.path())}).status, 0);
  const std::vector<std::string> files = Classes(dir.path() / "many", 1500);
  std::vector<std::string> args{TALVENA_BINARY, "history", "--db", db, "add", "--date", "2026-03-01"};
  args.insert(args.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The journal appears once the transaction writes to the file.
  const fs::path journal = db + "-journal";
  bool seen = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!seen && std::chrono::steady_clock::now() < until) {
    seen = fs::exists(journal);
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Well into the call, not at its first write.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(seen) << "the add never wrote a journal";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the add ended before it was killed";
  {
    history::Database opened(db);  // rolls the journal back
  }
  EXPECT_EQ(history_testing::Text(db, "PRAGMA integrity_check"), "ok");
  const long long sessions = history_testing::Count(db, "SELECT count(*) FROM sessions");
  const long long rows = history_testing::Measurements(db);
  EXPECT_TRUE((sessions == 1 && rows == 2) || (sessions == 1501 && rows == 150002)) << sessions << " " << rows;
}

}  // namespace
}  // namespace cli
