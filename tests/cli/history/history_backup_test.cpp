// `talvena history backup FILE`: a whole copy the history reads as the original, made for the user
// alone, never over anything already there, and consistent while another run is recording.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "history/sql.h"
#include "cli/history_run.h"

namespace cli {
namespace {

using cli_testing::Outcome;
namespace fs = std::filesystem;

class HistoryBackupTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN\",32.5,15.25,70\r\n\"JONES BOB\",34,15,70\r\n");
    Add("PE4.FML", "2026-03-02", "\"DOE JANE\",120,36,64,9,12.5,5.75\r\n");
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // What the history reads from a database: the sessions and every measurement.
  std::string Held(const std::string& db) {
    return History({"list"}, db).out + History({"report", "--format", "csv"}, db).out;
  }
};

TEST_F(HistoryBackupTest, TheBackupHoldsEverythingAndIsTheUsersAlone) {
  const mode_t before = ::umask(0);  // a lax umask must not open the copy to others
  const std::string backup = Path("copy.db");
  const Outcome run = History({"backup", backup});
  ::umask(before);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "backed up to " + backup + "\n");
  struct stat st {};
  ASSERT_EQ(::lstat(backup.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const std::string original = Held(db_);
  EXPECT_NE(original.find("DOE JANE"), std::string::npos);
  EXPECT_EQ(Held(backup), original);
  // The backup is a database of its own: adding to it leaves the original as it was.
  Add("PE5.MAL", "2026-03-03", "\"DOE JOE\",30,14,68\r\n", backup);
  EXPECT_EQ(Held(db_), original);
  EXPECT_NE(Held(backup), original);
}

TEST_F(HistoryBackupTest, AnEntryAlreadyThereIsNeverReplacedNorFollowed) {
  struct Case {
    std::string what;
    std::function<void(const std::string&)> make;
  };
  const std::string target = Path("target.txt");
  const std::vector<Case> cases = {
      {"a file", [](const std::string& p) { std::ofstream(p) << "teacher's notes\n"; }},
      {"a link to a file", [&](const std::string& p) { fs::create_symlink(target, p); }},
      {"a dangling link", [&](const std::string& p) { fs::create_symlink(Path("nowhere.db"), p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::ofstream(target) << "kept\n";
    const std::string path = Path("taken" + std::to_string(n++));
    c.make(path);
    const fs::file_status was = fs::symlink_status(path);
    const Outcome run = History({"backup", path});
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, "talvena history backup: " + path + ": is already there; nothing was written\n") << c.what;
    EXPECT_EQ(fs::symlink_status(path).type(), was.type()) << c.what;
    EXPECT_EQ(Contents(target), "kept\n") << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("nowhere.db")))) << c.what;
  }
  EXPECT_EQ(Contents(Path("taken0")), "teacher's notes\n");
}

TEST_F(HistoryBackupTest, RefusalsLeaveNoFileBehind) {
  struct Case {
    std::vector<std::string> args;
    std::string db;
    int status;
    std::string err;
  };
  const std::string copy = Path("copy.db");
  const std::string missing = Path("missing.db");
  const std::vector<Case> cases = {
      {{"backup"}, {}, 2, "no backup file named"},
      {{"backup", copy, Path("other.db")}, {}, 2, "one backup file only"},
      {{"backup", copy}, missing, 1, "talvena history backup: no history database at " + missing + "\n"},
      {{"backup", Path("no-such-dir/copy.db")}, {}, 1, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const Outcome run = History(c.args, c.db);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(copy)) << c.err;
    EXPECT_FALSE(fs::exists(Path("other.db"))) << c.err;
    EXPECT_FALSE(fs::exists(missing)) << c.err;
  }
}

TEST_F(HistoryBackupTest, ARunHoldingTheWriteLockGetsItsCommittedStateCopied) {
  const std::string original = Held(db_);
  history::Connection writer(db_, {});
  writer.Exec("BEGIN IMMEDIATE; DELETE FROM sessions;");
  const std::string backup = Path("copy.db");
  const Outcome run = History({"backup", backup});
  ASSERT_EQ(run.status, 0) << run.err;
  writer.Exec("COMMIT");
  EXPECT_EQ(Held(backup), original);  // what was being changed is not half in the copy
  EXPECT_NE(Held(db_), original);
}

}  // namespace
}  // namespace cli
