// Opening the history: what stands at its path, which commands may make it, many first runs at
// once, the modes of what is made, and a class or student asked for that is not held.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/history/history.h"
#include "cli/cli_run.h"
#include "history/database.h"
#include "cli/history_run.h"
#include "support/binary_run.h"
#include "support/history_db.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;
using testing_support::BinaryRun;

const std::string kMale =
    "\"SMITH JOHN     \",32.5,15.25,70\r\n"
    "\"JONES BOB      \",34,15,70\r\n";

std::string Written(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// The binary run with `env` ("NAME=value", "NAME=" unsets), killed when it takes longer than
// `limit`: a run that would wait for ever on what it opened fails the test instead of hanging it.
struct Bounded {
  BinaryRun run;
  bool killed = false;
};
Bounded RunWithin(std::vector<std::string> args, const fs::path& scratch, const std::vector<std::string>& env,
                  std::chrono::seconds limit = std::chrono::seconds(20)) {
  const pid_t pid = testing_support::StartBinary(TALVENA_BINARY, std::move(args), scratch, env);
  Bounded bounded;
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      bounded.killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  bounded.run = testing_support::FinishedRun(WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch);
  return bounded;
}

using testing_support::ScopedEnv;

mode_t Mode(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Five adds of five classes started together on a database that is not there yet: each one
// waits for the one that makes it; none takes the file being made for someone else's.
TEST(HistoryOpen, FiveFirstAddsAtOnceAllSucceed) {
  constexpr int kRounds = 60;
  constexpr int kRuns = 5;
  testing_support::TempDir dir;
  std::vector<std::string> rosters;
  for (int i = 0; i < kRuns; ++i)
    rosters.push_back(Written(dir.path() / ("PE" + std::to_string(i + 1) + ".MAL"), kMale));
  int refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path at = dir.path() / ("round" + std::to_string(round));
    fs::create_directories(at);
    const std::string db = (at / "history.db").string();
    std::vector<BinaryRun> runs(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i) {
      const fs::path scratch = at / ("run" + std::to_string(i));
      fs::create_directories(scratch);
      threads.emplace_back([&, i, scratch] {
        runs[i] = testing_support::RunBinary(TALVENA_BINARY, {"history", "--db", db, "add", "--date", "2026-03-01", rosters[i]},
                                             scratch, {"TALVENA_HISTORY="});
      });
    }
    for (std::thread& t : threads) t.join();
    for (const BinaryRun& run : runs) {
      if (run.status != 0) ++refused;
      EXPECT_EQ(run.status, 0) << "round " << round << ": " << run.err;
      EXPECT_EQ(run.err, "") << "round " << round;
    }
    EXPECT_EQ(history_testing::Count(db, "SELECT count(*) FROM sessions"), kRuns) << "round " << round;
    if (HasFailure()) break;
  }
  EXPECT_EQ(refused, 0);
}

// What is not a regular file is refused by every subcommand, the recording one included,
// without being opened (a FIFO opened for reading would wait for ever) or made anew.
TEST(HistoryOpen, WhatIsNoRegularFileIsRefusedWithoutBeingOpened) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string roster = Written(at / "PE4.MAL", kMale);
  const std::string fifo = (at / "fifo.db").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(at / "folder.db");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (at / "s.db").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Another account's file: one made here and given away, or one of the system's.
  std::string foreign = "/etc/passwd";
  if (::geteuid() == 0) {
    foreign = Written(at / "theirs.db", "");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  const std::string kNotAFile = ", not a database file; it was not opened\n";
  const std::string kBadLink = ": is a symbolic link to something that is not a file of your own; it was not opened\n";
  const struct {
    const char* name;
    std::string path;
    std::string link;  // made a symbolic link to this, when not empty
    std::string why;   // after "COMMAND: PATH"
  } cases[] = {
      {"a FIFO", fifo, "", ": is a FIFO" + kNotAFile},
      {"a directory", (at / "folder.db").string(), "", ": is a directory" + kNotAFile},
      {"a device", "/dev/null", "", ": is a device" + kNotAFile},
      {"a socket", socketPath, "", ": is a socket" + kNotAFile},
      {"a link to a FIFO", (at / "to-fifo.db").string(), fifo, kBadLink},
      {"a link to a directory", (at / "to-folder.db").string(), (at / "folder.db").string(), kBadLink},
      {"a link to nothing", (at / "to-nothing.db").string(), (at / "nothing.db").string(), kBadLink},
      {"a link to another account's file", (at / "to-theirs.db").string(), foreign, kBadLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.link.empty()) fs::create_symlink(c.link, c.path);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--db", c.path, "list"}, {"--db", c.path, "add", "--date", "2026-03-01", roster},
          {"report", "--db", c.path}, {"export", "--db", c.path}}) {
      SCOPED_TRACE(args[2]);
      std::vector<std::string> call{"history"};
      call.insert(call.end(), args.begin(), args.end());
      const Bounded ran = RunWithin(call, at, {"TALVENA_HISTORY="});
      ASSERT_FALSE(ran.killed) << "it waited on what it opened";
      EXPECT_EQ(ran.run.status, 1);
      EXPECT_EQ(ran.run.out, "");
      const std::string command = "talvena history " + std::string(args[0] == "--db" ? args[2] : args[0]);
      EXPECT_EQ(ran.run.err, command + ": " + c.path + c.why);
    }
    // TALVENA_HISTORY is checked as --db is.
    const Bounded named = RunWithin({"history", "list"}, at, {"TALVENA_HISTORY=" + c.path});
    ASSERT_FALSE(named.killed);
    EXPECT_EQ(named.run.err, "talvena history list: " + c.path + c.why);
    EXPECT_FALSE(fs::exists(c.path + "-journal"));
  }
  ::close(sock);
  // Nothing was made where a link pointed, and what was there is as it was.
  EXPECT_FALSE(fs::exists(at / "nothing.db"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_empty(at / "folder.db"));
  if (::geteuid() == 0) {
    EXPECT_EQ(fs::file_size(foreign), 0u);
  }
}

// A link to the user's own database is followed: that file is read and added to, and the link
// stays a link.
TEST(HistoryOpen, ALinkToADatabaseOfTheUsersOwnIsFollowed) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string roster = Written(at / "PE4.MAL", kMale);
  const std::string real = (at / "real" / "history.db").string();
  fs::create_directories(at / "real");
  fs::create_directories(at / "elsewhere");
  const std::string link = (at / "elsewhere" / "history.db").string();
  ASSERT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "--db", real, "add", "--date", "2026-03-01", roster}).status, 0);
  fs::create_symlink(real, link);
  const Outcome added = cli_testing::Run(RunHistoryCommand, {"history", "--db", link, "add", "--date", "2026-06-01", roster});
  EXPECT_EQ(added.status, 0) << added.err;
  const Outcome listed = cli_testing::Run(RunHistoryCommand, {"history", "--db", link, "list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n\"PE4\"\tmale\t2026-06-01\t2\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(history_testing::Count(real, "SELECT count(*) FROM sessions"), 2);
  EXPECT_FALSE(fs::exists(link + "-journal"));
}

// Only add makes a database; the others name the one that is missing, make nothing (no file, no
// directory, no pages folder) and fail, wherever the path came from.
TEST(HistoryOpen, AMissingDatabaseIsNamedAndNotMadeButByAdd) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string empty = Written(at / "empty.db", "");
  const std::string pages = (at / "pages").string();
  const std::vector<std::vector<std::string>> commands = {
      {"list"},
      {"report"},
      {"report", "--format", "html"},
      {"students", "--out", pages},
      {"export"},
      {"export", "--anonymise"},
      // The corrections change a database that is there: none is made for them, not even to
      // find that nothing matches.
      {"remove", "--class", "PE4"},
      {"remove", "--class", "PE4", "--student", "SMITH JOHN", "--dry-run"},
      {"rename", "--class", "PE4", "--to", "PE5"},
      {"rename", "--class", "PE4", "--student", "SMITH JOHN", "--to", "SMITH JON", "--dry-run"},
      {"backup", (at / "copy.db").string()}};
  const struct {
    const char* name;
    std::optional<std::string> db;        // --db
    std::optional<std::string> variable;  // TALVENA_HISTORY
    std::string path;                     // the one named in the message
  } places[] = {
      {"--db", (at / "typo.db").string(), std::nullopt, (at / "typo.db").string()},
      {"TALVENA_HISTORY", std::nullopt, (at / "env.db").string(), (at / "env.db").string()},
      {"the default", std::nullopt, std::nullopt, (at / "home/.local/share/talvena/history.db").string()},
      {"an empty file", empty, std::nullopt, empty},
  };
  const ScopedEnv home("HOME", (at / "home").c_str());
  const ScopedEnv data("XDG_DATA_HOME", nullptr);
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    const ScopedEnv named("TALVENA_HISTORY", place.variable ? place.variable->c_str() : nullptr);
    for (const std::vector<std::string>& command : commands) {
      std::vector<std::string> args{"history"};
      if (place.db) args.insert(args.end(), {"--db", *place.db});
      args.insert(args.end(), command.begin(), command.end());
      const Outcome run = cli_testing::Run(RunHistoryCommand, args);
      EXPECT_EQ(run.status, 1) << command[0];
      EXPECT_EQ(run.out, "") << command[0];
      EXPECT_EQ(run.err, "talvena history " + command[0] + ": no history database at " + place.path + "\n");
    }
    if (place.path != empty) {
      EXPECT_FALSE(fs::exists(place.path));
    }
  }
  EXPECT_FALSE(fs::exists(at / "home")) << "a directory was made for a database that is not made";
  EXPECT_FALSE(fs::exists(pages));
  EXPECT_FALSE(fs::exists(at / "copy.db"));
  EXPECT_EQ(fs::file_size(empty), 0u);
  // add makes it where the others looked, the empty file given the schema.
  const std::string roster = Written(at / "PE4.MAL", kMale);
  const ScopedEnv none("TALVENA_HISTORY", nullptr);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", roster}).status, 0);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "--db", empty, "add", roster}).status, 0);
  for (const std::string& made : {(at / "home/.local/share/talvena/history.db").string(), empty}) {
    const Outcome listed = cli_testing::Run(RunHistoryCommand, {"history", "--db", made, "list"});
    EXPECT_EQ(listed.status, 0) << made << ": " << listed.err;
    EXPECT_EQ(cli_testing::Lines(listed.out), 2) << made;
  }
}

// What add makes is for the user alone under the usual umask: the database, its journal, the
// default place's directories; a directory or database that was there keeps its mode.
TEST(HistoryOpen, WhatAddMakesIsPrivateAndWhatWasThereIsLeftAlone) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string roster = Written(at / "PE4.MAL", kMale);
  const mode_t umaskWas = ::umask(022);
  {
    const ScopedEnv home("HOME", (at / "home").c_str());
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    const ScopedEnv named("TALVENA_HISTORY", nullptr);
    fs::create_directories(at / "home");
    ::chmod((at / "home").c_str(), 0755);
    EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", roster}).status, 0);
  }
  {
    // XDG_DATA_HOME there already (0755): only talvena/ is made.
    fs::create_directories(at / "data");
    ::chmod((at / "data").c_str(), 0755);
    const ScopedEnv data("XDG_DATA_HOME", (at / "data").c_str());
    const ScopedEnv named("TALVENA_HISTORY", nullptr);
    EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "add", roster}).status, 0);
  }
  // A named database in a directory that is there (0755), and one there already (0644).
  fs::create_directories(at / "shared");
  ::chmod((at / "shared").c_str(), 0755);
  const std::string named = (at / "shared" / "new.db").string();
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "--db", named, "add", roster}).status, 0);
  const std::string old = (at / "shared" / "old.db").string();
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "--db", old, "add", roster}).status, 0);
  ::chmod(old.c_str(), 0644);
  EXPECT_EQ(cli_testing::Run(RunHistoryCommand, {"history", "--db", old, "add", "--date", "2026-06-01", roster}).status, 0);

  const struct {
    fs::path path;
    mode_t mode;
  } expected[] = {
      {at / "home", 0755},
      {at / "home/.local", 0700},
      {at / "home/.local/share", 0700},
      {at / "home/.local/share/talvena", 0700},
      {at / "home/.local/share/talvena/history.db", 0600},
      {at / "data", 0755},
      {at / "data/talvena", 0700},
      {at / "data/talvena/history.db", 0600},
      {at / "shared", 0755},
      {named, 0600},
      {old, 0644},
  };
  for (const auto& e : expected) EXPECT_EQ(Mode(e.path), e.mode) << e.path;

  // The journal, while a transaction writes, under the journal mode the program keeps.
  {
    history::Database db(named, history::Opening::mustExist);
    history::Statement mode(db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    const std::string journalMode = mode.Text(0);
    ASSERT_TRUE(journalMode == "delete" || journalMode == "wal") << journalMode;
    history::Transaction writing(db);
    history::Statement(db, "INSERT INTO sessions(class, sex, date, roster) VALUES ('PE9', 0, '2026-03-01', x'010000')").Run();
    const std::string journal = named + (journalMode == "wal" ? "-wal" : "-journal");
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_EQ(Mode(journal), 0600u);
  }
  ::umask(umaskWas);
}

// A class or student asked for that the database does not hold: nothing written, the call
// refused with what is missing and what is held.
TEST(HistoryOpen, AClassOrStudentNotHeldIsRefused) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string db = (at / "history.db").string();
  const std::string pages = (at / "pages").string();
  const std::string female = "\"M\x81LLER ANN\",120.5,36,64,9,12.5,5.75\r\n";
  for (const auto& [file, bytes] : {std::pair{"PE4.MAL", kMale}, {"PE4.FML", female}, {"PE5.MAL", kMale}}) {
    const Outcome added =
        cli_testing::Run(RunHistoryCommand, {"history", "--db", db, "add", "--date", "2026-03-01", Written(at / file, bytes)});
    ASSERT_EQ(added.status, 0) << added.err;
  }
  const std::string held = " (the classes held: PE4, PE5)\n";
  const struct {
    std::vector<std::string> args;
    std::string why;  // after "talvena history COMMAND: DB: "
  } cases[] = {
      {{"report", "--class", "PE9"}, "no class PE9 is held" + held},
      {{"report", "--format", "html", "--class", "pe4", "--class", "PE9", "--class", "PE8"}, "no classes PE9, PE8 are held" + held},
      {{"report", "--student", "Nobody Here"}, "no student Nobody Here is held" + held},
      // Held in PE4 only.
      {{"report", "--format", "csv", "--class", "PE5", "--student", "m\u00FCller ann"}, "no student m\u00FCller ann is held in PE5" + held},
      // U for \u00DC: another name.
      {{"report", "--student", "MULLER ANN"}, "no student MULLER ANN is held" + held},
      {{"students", "--out", pages, "--class", "PE9"}, "no class PE9 is held" + held},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"history", "--db", db};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = cli_testing::Run(RunHistoryCommand, args);
    EXPECT_EQ(run.status, 1) << c.why;
    EXPECT_EQ(run.out, "") << c.why;
    EXPECT_EQ(run.err, "talvena history " + c.args[0] + ": " + db + ": " + c.why);
  }
  EXPECT_FALSE(fs::exists(pages));
  // What is held is answered as before.
  const Outcome found = cli_testing::Run(RunHistoryCommand, {"history", "--db", db, "report", "--format", "csv", "--class", "pe5", "--student", "smith john"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(cli_testing::Lines(found.out), 2) << found.out;
  // A database that holds nothing says so.
  const std::string bare = (at / "bare.db").string();
  { history::Database made(bare, history::Opening::mayCreate); }
  const Outcome none = cli_testing::Run(RunHistoryCommand, {"history", "--db", bare, "report", "--class", "PE4"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "talvena history report: " + bare + ": no class PE4 is held (the classes held: none)\n");
}

// What an add killed before the schema was made leaves: an empty file (the schema's transaction
// begun, its journal there). The user's own is no database to every reader, and add makes it
// one, readable by the user alone as a new one is; another account's empty file is never
// written into, since that account could read the students in it.
TEST(HistoryOpen, AnEmptyFileIsNoDatabaseUntilAddMakesItOneOfTheUsersOwn) {
  testing_support::TempDir dir;
  const fs::path at = dir.path();
  const std::string db = Written(at / "history.db", "");
  fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    history::Connection begun(db, history::OpenOptions{});
    begun.Exec("BEGIN IMMEDIATE; CREATE TABLE sessions(id INTEGER PRIMARY KEY)");
    ::_exit(0);  // as a kill: no commit, no rollback
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_EQ(fs::file_size(db), 0u);
  ASSERT_TRUE(fs::exists(db + "-journal"));
  const std::string roster = Written(at / "PE4.MAL", kMale);
  const std::string pages = (at / "pages").string();
  const std::vector<std::vector<std::string>> readers = {
      {"list"}, {"report"}, {"students", "--out", pages}, {"export"}, {"remove", "--class", "PE4"},
      {"rename", "--class", "PE4", "--to", "PE5"}, {"backup", (at / "copy.db").string()}};
  for (const std::vector<std::string>& command : readers) {
    std::vector<std::string> args{"history", "--db", db};
    args.insert(args.end(), command.begin(), command.end());
    const Outcome run = cli_testing::Run(RunHistoryCommand, args);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_EQ(run.err, "talvena history " + command[0] + ": no history database at " + db + "\n");
  }
  EXPECT_EQ(fs::file_size(db), 0u);
  const Outcome added = cli_testing::Run(RunHistoryCommand, {"history", "--db", db, "add", roster, "--date", "2026-03-01"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, roster + ": PE4 male 2026-03-01: 2 students added\n");
  EXPECT_EQ(fs::status(db).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const Outcome listed = cli_testing::Run(RunHistoryCommand, {"history", "--db", db, "list"});
  EXPECT_EQ(listed.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n") << listed.err;

  if (::geteuid() != 0) GTEST_SKIP() << "an empty file of another account needs root to make";
  const std::string theirs = Written(at / "theirs.db", "");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  fs::permissions(theirs, fs::perms::all, fs::perm_options::replace);
  std::vector<std::vector<std::string>> every = readers;
  every.push_back({"add", roster});
  for (const std::vector<std::string>& command : every) {
    std::vector<std::string> args{"history", "--db", theirs};
    args.insert(args.end(), command.begin(), command.end());
    const Outcome run = cli_testing::Run(RunHistoryCommand, args);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_EQ(run.err, "talvena history " + command[0] + ": " + theirs +
                           ": is an empty file of another account, not a database; it was not used\n");
  }
  EXPECT_EQ(fs::file_size(theirs), 0u);
  EXPECT_FALSE(fs::exists(theirs + "-journal"));
}

}  // namespace
}  // namespace cli
