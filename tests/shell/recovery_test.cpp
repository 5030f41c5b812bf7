// Unsaved rosters kept in recovery files when the program is told to end.
#include "shell/recovery.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmpfs.h"

namespace shell {
namespace {

using model::Sex;

// Checks WriteRecoveryFiles and RecoveryFallbacks against real directories. A test fills rosters
// in memory through Add, hands them over with a disk whose drive C: is a temporary directory, then
// compares both the returned messages and the bytes left on disk. The later fixtures build on this
// one: the first adds an ordered list of places to try when the drive refuses, and the second
// mounts a small file system over the drive's directory. Googletest builds a new fixture for each
// test, so directories and rosters start fresh, but within a test files must be put in place
// before their directory is made read-only.
class RecoveryTest : public ::testing::Test {
 protected:
  // The count is raised before it is used as the index, so the first student lands in entries[1]
  // and entries[0] stays untouched. The measures are read unchecked and must supply one value per
  // field: three for a male, six for a female.
  void Add(Sex sex, const std::string& name, std::vector<float> measures) {
    model::Roster& r = state.rosterOf(sex);
    model::StudentEntry& e = r.entries[static_cast<size_t>(++r.count)];
    // Names are stored at a fixed width of 15: "SMITH JOHN" has 10 characters and gets 5 blanks. A
    // name longer than 15 would wrap the unsigned subtraction and make the string constructor
    // throw.
    e.name = name + std::string(15 - name.size(), ' ');
    const auto fields = model::ConstantsFor(sex).fields;
    // Each field names its struct member by a pointer to member, so the values go in by field
    // order, which is also the order the tests expect in the file.
    for (size_t i = 0; i < fields.size(); ++i) e.*fields[i].member = measures[i];
  }
  std::string Read(const std::string& name) { return console::ReadFile(dir.path() / name); }

  testing_support::TempDir dir;
  // Must stay declared after dir, because members are initialised in declaration order and this
  // one uses dir.path().
  console::Disk disk{{{'C', dir.path()}}};
  flow::State state;
};

// The measures are all exact in binary, so the expected text needs no rounding. The two rosters
// also cover both the plural and the singular of the message.
TEST_F(RecoveryTest, EachUnsavedRosterGoesToAFileOfItsOwnInTheRecordForm) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  Add(Sex::male, "ADAMS AL", {30, 14, 68.75f});
  Add(Sex::female, "DOE JANE", {120, 36, 64, 9, 12.5f, 5.75f});
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "the male roster (2 students, not saved) was written to C:\\RECOVER1.MAL");
  EXPECT_EQ(said[1], "the female roster (1 student, not saved) was written to C:\\RECOVER1.FML");
  EXPECT_EQ(Read("RECOVER1.MAL"), "\"SMITH JOHN     \",32.5,15.25,70\r\n\"ADAMS AL       \",30,14,68.75\r\n");
  EXPECT_EQ(Read("RECOVER1.FML"), "\"DOE JANE       \",120,36,64,9,12.5,5.75\r\n");
}

TEST_F(RecoveryTest, NeverOverAnExistingFile) {
  console::WriteFile(dir.path() / "RECOVER1.MAL", "old class\r\n");
  // The lower-case spelling counts as taking number 2, so the roster has to go to number 3.
  console::WriteFile(dir.path() / "recover2.mal", "older class\r\n");
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "the male roster (1 student, not saved) was written to C:\\RECOVER3.MAL");
  EXPECT_EQ(Read("RECOVER1.MAL"), "old class\r\n");
  EXPECT_EQ(Read("recover2.mal"), "older class\r\n");
  EXPECT_EQ(Read("RECOVER3.MAL"), "\"SMITH JOHN     \",32.5,15.25,70\r\n");
}

TEST_F(RecoveryTest, SavedEmptyAndBlankOnlyRostersWriteNothing) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  state.male.saved = true;
  Add(Sex::female, "", {0, 0, 0, 0, 0, 0});  // the blank entry an unfinished name leaves
  // Both rosters have a count of 1 here, so an empty result shows that the saved flag and the
  // all-blank name are what hold the files back.
  EXPECT_TRUE(WriteRecoveryFiles(disk, state).empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// No fallbacks are passed, so the message stops after the error number. It names the file without
// the drive, unlike the message for a successful write.
TEST_F(RecoveryTest, ADriveThatCannotTakeTheFileSaysSo) {
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  const auto said = WriteRecoveryFiles(disk, state);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "the male roster (1 student, not saved) could not be written to RECOVER1.MAL (error 70)");
}

namespace fs = std::filesystem;

// The exact record, line end included, for the male student the tests below add with measures
// 32.5, 15.25 and 70.
const std::string kSmith = "\"SMITH JOHN     \",32.5,15.25,70\r\n";

// Whatever holds the first name stays as it was, and the roster takes the next free name.
TEST_F(RecoveryTest, ANameTakenByAnythingIsPassedOver) {
  testing_support::TempDir outside;
  const fs::path first = dir.path() / "RECOVER1.MAL";
  const fs::path precious = outside.path() / "precious";
  struct Case {
    const char* what;
    // Occupies the first name before the write; unchanged then checks, after it, that the occupant
    // and whatever it points to were left alone.
    std::function<void()> take;
    std::function<void()> unchanged;
    const char* used;
  };
  const Case cases[] = {
      {"a link to a file outside the drive", [&] { console::WriteFile(precious, "keep\r\n");
                                                   // The target lies outside the drive, so a write that
                                                   // followed the link would show up as a change to
                                                   // "keep".
                                                   fs::create_symlink(precious, first); },
       [&] { EXPECT_TRUE(fs::is_symlink(first)); EXPECT_EQ(console::ReadFile(precious), "keep\r\n"); },
       "RECOVER2.MAL"},
      {"a link to nowhere", [&] { fs::create_symlink(outside.path() / "nothing", first); },
       [&] { EXPECT_TRUE(fs::is_symlink(first)); EXPECT_FALSE(fs::exists(outside.path() / "nothing")); },
       "RECOVER2.MAL"},
      {"a link to a file of the drive", [&] { console::WriteFile(dir.path() / "PE4.MAL", "class\r\n");
                                              fs::create_symlink("PE4.MAL", first); },
       [&] { EXPECT_TRUE(fs::is_symlink(first)); EXPECT_EQ(Read("PE4.MAL"), "class\r\n"); },
       "RECOVER2.MAL"},
      {"a directory", [&] { fs::create_directory(first); },
       [&] { EXPECT_TRUE(fs::is_directory(first)); EXPECT_TRUE(fs::is_empty(first)); }, "RECOVER2.MAL"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0); },
       [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(first))); }, "RECOVER2.MAL"},
      {"a file of another spelling", [&] { console::WriteFile(dir.path() / "Recover1.mal", "old\r\n"); },
       [&] { EXPECT_EQ(Read("Recover1.mal"), "old\r\n"); EXPECT_FALSE(fs::exists(first)); }, "RECOVER2.MAL"},
      {"a read-only file", [&] { console::WriteFile(first, "old\r\n");
                                 fs::permissions(first, fs::perms::owner_read); },
       [&] { EXPECT_EQ(Read("RECOVER1.MAL"), "old\r\n"); }, "RECOVER2.MAL"},
      {"the first nine names", [&] { for (int n = 1; n <= 9; ++n)
                                       fs::create_directory(dir.path() / ("RECOVER" + std::to_string(n) + ".MAL")); },
       [&] { EXPECT_TRUE(fs::is_directory(dir.path() / "RECOVER9.MAL")); }, "RECOV010.MAL"},
  };
  // Added once for all cases: each pass expects the same single message, so writing a recovery
  // file must not mark the roster as saved.
  Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directories are emptied so that numbering starts at 1 again. Removing a link leaves its
    // target in place, hence the separate pass over outside.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(outside.path())) fs::remove_all(e.path());
    c.take();
    const auto said = WriteRecoveryFiles(disk, state);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], std::string("the male roster (1 student, not saved) was written to C:\\") + c.used);
    // Spelt in capitals on the disk, as the program names every roster file.
    EXPECT_EQ(Read(c.used), kSmith);
    // symlink_status does not follow links, so a link to a regular file would not pass here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / c.used)));
    c.unchanged();
  }
}

TEST(RecoveryFallbacks, StateHomeThenHomeThenTheTemporaryDirectory) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::vector<fs::path> dirs;
  };
  const Case cases[] = {
      {{{"XDG_STATE_HOME", "/st"}, {"HOME", "/h"}, {"TMPDIR", "/t"}},
       {"/st/talvena", "/h/.local/state/talvena", "/t"}},
      {{{"HOME", "/h"}}, {"/h/.local/state/talvena", "/tmp"}},
      // Empty or relative values are not places.
      {{{"XDG_STATE_HOME", ""}, {"HOME", "/h"}, {"TMPDIR", ""}}, {"/h/.local/state/talvena", "/tmp"}},
      {{{"XDG_STATE_HOME", "state"}, {"HOME", "/h/"}, {"TMPDIR", "tmp"}}, {"/h/.local/state/talvena", "/tmp"}},
      // The same place once.
      {{{"XDG_STATE_HOME", "/h/.local/state"}, {"HOME", "/h"}, {"TMPDIR", "/t"}},
       {"/h/.local/state/talvena", "/t"}},
  };
  for (const Case& c : cases) {
    // Stands in for getenv, so the process environment is neither read nor changed. An unset name
    // gives null while a set but empty one gives "", and the pointer stays valid because it
    // borrows from the case's own map.
    const auto env = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(RecoveryFallbacks(env), c.dirs) << shown;
  }
}

// The data drive cannot take the file: the fallbacks are tried in order until one does.
class RecoveryFallbackTest : public RecoveryTest {
 protected:
  void SetUp() override { Add(Sex::male, "SMITH JOHN", {32.5f, 15.25f, 70}); }
  // Replaces the whole mode with 0500: the directory can still be listed and entered, but the
  // owner has no write permission to create files in it.
  void ReadOnly(const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec); }
  // Every call performs a write, so a test calls it once. With no message it records the failure
  // and returns an empty string instead of indexing an empty vector.
  std::string Said() {
    const auto said = WriteRecoveryFiles(disk, state, fallbacks);
    EXPECT_EQ(said.size(), 1u);
    return said.empty() ? std::string() : said[0];
  }
  // The mask drops the file type bits, so a directory with st_mode 040700 gives "0700". If stat
  // fails, the reason is returned in place of the mode and appears in the failed comparison.
  static std::string Mode(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::strerror(errno);
    char text[8];
    std::snprintf(text, sizeof text, "%04o", st.st_mode & 07777);
    return text;
  }

  testing_support::TempDir places;
  const fs::path state_ = places.path() / "state" / "talvena";    // made when needed
  const fs::path home = places.path() / "home" / ".local" / "state" / "talvena";
  const fs::path tmp = places.path() / "tmp";
  std::vector<fs::path> fallbacks{state_, home, tmp};
  // Stops just before the error number, so each test appends its own number and the rest of the
  // sentence.
  const std::string lead = "the male roster (1 student, not saved) could not be written to RECOVER1.MAL (error ";
};

TEST_F(RecoveryFallbackTest, AReadOnlyDriveSendsItToTheFirstFallbackMadeForTheUserAlone) {
  ReadOnly(dir.path());
  EXPECT_EQ(Said(), lead + "70), so it was written to " + (state_ / "RECOVER1.MAL").string());
  EXPECT_EQ(console::ReadFile(state_ / "RECOVER1.MAL"), kSmith);
  EXPECT_EQ(Mode(state_), "0700");
  // The parent did not exist either, so each directory made on the way must be private, not just
  // the last one.
  EXPECT_EQ(Mode(state_.parent_path()), "0700");
  EXPECT_EQ(Mode(state_ / "RECOVER1.MAL"), "0600");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(RecoveryFallbackTest, EachFallbackThatFailsPassesItOn) {
  // The drive's directory is gone; the state directory cannot be made (a file is in its way);
  // the home one is there but read-only, and holds a recovery file already.
  fs::remove_all(dir.path());
  fs::create_directories(places.path() / "state");
  // A plain file sits where the directory should be, so creating the directory fails and the
  // message names the directory with no file name after it.
  console::WriteFile(state_, "not a directory");
  fs::create_directories(home);
  // Has to be written before ReadOnly(home) takes the write permission away.
  console::WriteFile(home / "RECOVER1.MAL", "old\r\n");
  ReadOnly(home);
  fs::create_directories(tmp);
  console::WriteFile(tmp / "RECOVER1.MAL", "someone else's\r\n");
  EXPECT_EQ(Said(), lead + "71), nor to " + state_.string() + " (error 76), nor to " +
                        (home / "RECOVER1.MAL").string() + " (error 70), so it was written to " +
                        (tmp / "RECOVER2.MAL").string());
  EXPECT_EQ(console::ReadFile(tmp / "RECOVER2.MAL"), kSmith);
  EXPECT_EQ(console::ReadFile(tmp / "RECOVER1.MAL"), "someone else's\r\n");
  EXPECT_EQ(console::ReadFile(home / "RECOVER1.MAL"), "old\r\n");
}

TEST_F(RecoveryFallbackTest, ADriveWithEveryRecoveryNameTakenSendsItOnToo) {
  for (int n = 1; n <= 999; ++n) {
    const std::string number = std::to_string(n);
    // Keeps the stem at eight characters by shortening the word as the number grows: 7 gives
    // RECOVER7, 42 gives RECOV042 and 123 gives RECOV123.
    const std::string stem = n < 10 ? "RECOVER" + number : n < 100 ? "RECOV0" + number : "RECOV" + number;
    console::WriteFile(dir.path() / (stem + ".MAL"), "");
  }
  // Running out of names is not a disk error, so the message carries a reason in words and names
  // the drive instead of a file.
  EXPECT_EQ(Said(), "the male roster (1 student, not saved) could not be written to C:\\ (no free recovery file "
                    "name), so it was written to " + (state_ / "RECOVER1.MAL").string());
  EXPECT_EQ(console::ReadFile(state_ / "RECOVER1.MAL"), kSmith);
  EXPECT_EQ(console::ReadFile(dir.path() / "RECOV999.MAL"), "");
}

TEST_F(RecoveryFallbackTest, WhenNothingTakesItEveryPlaceTriedIsNamed) {
  ReadOnly(dir.path());
  for (const fs::path& p : fallbacks) {
    fs::create_directories(p);
    ReadOnly(p);
  }
  EXPECT_EQ(Said(), lead + "70), nor to " + (state_ / "RECOVER1.MAL").string() + " (error 70), nor to " +
                        (home / "RECOVER1.MAL").string() + " (error 70), nor to " +
                        (tmp / "RECOVER1.MAL").string() + " (error 70)");
}

// A small file system of its own for the data drive, as a full or read-only disk really is.
class RecoveryMountTest : public RecoveryFallbackTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    drive_.emplace(dir.path(), "64k", "0755");
    if (!drive_->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << drive_->problem();
    RecoveryFallbackTest::SetUp();
  }
  void TearDown() override { drive_.reset(); }
  std::optional<testing_support::Tmpfs> drive_;
};

TEST_F(RecoveryMountTest, AFullDiskSendsItToAFallback) {
  {
    // Fill it to the last byte.
    FILE* f = std::fopen((dir.path() / "FILLER").c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    // Flushing after each block pushes it out of the stdio buffer, so the lack of space is seen at
    // once. With 64k in all, at most 16 blocks of 4096 bytes fit.
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  EXPECT_EQ(Said(), lead + "61), so it was written to " + (state_ / "RECOVER1.MAL").string());
  EXPECT_EQ(console::ReadFile(state_ / "RECOVER1.MAL"), kSmith);
  // A file may be created on a full disk before its data is refused, so no empty or partial file
  // may stay behind.
  EXPECT_FALSE(fs::exists(dir.path() / "RECOVER1.MAL"));
}

TEST_F(RecoveryMountTest, AReadOnlyMountSendsItToAFallback) {
  ASSERT_TRUE(drive_->MakeReadOnly()) << std::strerror(errno);
  EXPECT_EQ(Said(), lead + "70), so it was written to " + (state_ / "RECOVER1.MAL").string());
  EXPECT_EQ(console::ReadFile(state_ / "RECOVER1.MAL"), kSmith);
}

}  // namespace
}  // namespace shell
