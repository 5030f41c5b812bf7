// Faults of real file systems through the console: a tiny tmpfs that fills up, a read-only
// directory and file system, a drive directory that goes away, and a program killed in the middle
// of a save. The tests mount their own tmpfs; where mounting is not allowed they fail and say so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/devices/device_error.h"
#include "format/record.h"
#include "support/files.h"
#include "support/headless_host.h"
#include "support/memory_printer.h"
#include "support/tmpfs.h"

namespace console {
namespace {

namespace fs = std::filesystem;

using testing_support::Tmpfs;

std::string Why(const Tmpfs& tmpfs) {
  return "cannot mount a tmpfs on " + tmpfs.path().string() + " (" + tmpfs.problem() +
         "): these tests need root or CAP_SYS_ADMIN; they are not skipped";
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Fills the file system up with one file, to the last byte it takes.
void Fill(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

// What the error trap's Abort does: it leaves the activity.
struct Abandoned {};

// A console with drive C: on the tmpfs, and an error handler that records every number and
// answers with the next of the given replies (Retry runs `beforeRetry` first).
struct TrapConsole {
  explicit TrapConsole(const fs::path& c, const fs::path& d = {})
      : disk(d.empty() ? std::map<char, fs::path>{{'C', c}} : std::map<char, fs::path>{{'C', c}, {'D', d}}) {
    con.SetErrorHandler([this](int number) {
      errors.push_back(number);
      if (retries-- > 0) {
        if (beforeRetry) beforeRetry();
        return;
      }
      throw Abandoned{};
    });
  }
  // Writes `records` roster lines to `name` and closes it; true when it got through.
  bool Save(std::string_view name, int records) {
    try {
      con.files().OpenForOutput(name);
      for (int i = 0; i < records; ++i)
        format::WriteRecord(con.files().output(), {std::string("STUDENT NUMBER ") + std::to_string(i), 32.5f, 15.25f, 70.0f});
      con.files().Close();
      return true;
    } catch (const Abandoned&) {
      return false;
    }
  }

  HeadlessHost host;
  Disk disk;
  MemoryPrinterPort printer;
  Console con{host, disk, printer};
  std::vector<int> errors;
  int retries = 0;
  std::function<void()> beforeRetry;
};

std::string Records(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\"STUDENT NUMBER " + std::to_string(i) + "\",32.5,15.25,70\r\n";
  return text;
}

TEST(FileSystemFaults, DiskFullIs61AndRetryAfterSpaceIsFreedSavesTheFile) {
  Tmpfs tmpfs("64k", "0755");
  ASSERT_TRUE(tmpfs.mounted()) << Why(tmpfs);
  WriteFile(tmpfs.path() / "PE4.MAL", "OLD\r\n");
  TrapConsole t(tmpfs.path());
  ASSERT_TRUE(t.Save("KEEP.MAL", 1));
  Fill(tmpfs.path() / "FILLER");
  t.retries = 1;
  t.beforeRetry = [&] { fs::remove(tmpfs.path() / "FILLER"); };
  EXPECT_TRUE(t.Save("PE4.MAL", 400));  // about 14 KB
  EXPECT_EQ(t.errors, std::vector<int>{err::kDiskFull});
  EXPECT_EQ(ReadFile(tmpfs.path() / "PE4.MAL"), Records(400));
  EXPECT_EQ(Names(tmpfs.path()), (std::set<std::string>{"KEEP.MAL", "PE4.MAL"}));
}

TEST(FileSystemFaults, DiskFullAndAbortLeaveTheOldFileAndGiveTheSpaceBack) {
  Tmpfs tmpfs("64k", "0755");
  ASSERT_TRUE(tmpfs.mounted()) << Why(tmpfs);
  WriteFile(tmpfs.path() / "PE4.MAL", Records(3));
  // Room for the old file and a little more, not for the new one.
  WriteFile(tmpfs.path() / "FILLER", std::string(40 * 1024, 'f'));
  const uint64_t freeBefore = tmpfs.FreeBytes();
  TrapConsole t(tmpfs.path());
  EXPECT_FALSE(t.Save("PE4.MAL", 1000));  // about 36 KB
  EXPECT_EQ(t.errors, std::vector<int>{err::kDiskFull});
  EXPECT_EQ(ReadFile(tmpfs.path() / "PE4.MAL"), Records(3));
  EXPECT_EQ(Names(tmpfs.path()), (std::set<std::string>{"FILLER", "PE4.MAL"}));
  EXPECT_EQ(tmpfs.FreeBytes(), freeBefore);
}

TEST(FileSystemFaults, AReadOnlyDirectoryOrFileSystemIsWriteProtected70) {
  Tmpfs tmpfs("64k", "0755");
  ASSERT_TRUE(tmpfs.mounted()) << Why(tmpfs);
  fs::create_directory(tmpfs.path() / "LOCKED");
  WriteFile(tmpfs.path() / "LOCKED" / "PE4.MAL", "OLD\r\n");
  fs::permissions(tmpfs.path() / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec);
  WriteFile(tmpfs.path() / "PE4.MAL", "OLD\r\n");
  {
    TrapConsole t(tmpfs.path());
    EXPECT_FALSE(t.Save("LOCKED\\PE4.MAL", 1));
    EXPECT_EQ(t.errors, std::vector<int>{err::kPermissionDenied});
  }
  EXPECT_EQ(ReadFile(tmpfs.path() / "LOCKED" / "PE4.MAL"), "OLD\r\n");
  fs::permissions(tmpfs.path() / "LOCKED", fs::perms::owner_all);

  // The whole file system read-only: the disk's write-protect tab.
  ASSERT_TRUE(tmpfs.MakeReadOnly()) << std::strerror(errno);
  {
    TrapConsole t(tmpfs.path());
    EXPECT_FALSE(t.Save("PE4.MAL", 1));
    EXPECT_EQ(t.errors, std::vector<int>{err::kPermissionDenied});
    // Reading is still possible.
    t.con.files().OpenForInput("PE4.MAL");
    EXPECT_EQ(t.con.files().ReadTextItem(), "OLD");
  }
  EXPECT_EQ(ReadFile(tmpfs.path() / "PE4.MAL"), "OLD\r\n");
  ASSERT_TRUE(tmpfs.MakeWritable());
}

TEST(FileSystemFaults, ADriveDirectoryRemovedWhileTheProgramRunsIsNotReady71) {
  Tmpfs tmpfs("64k", "0755");
  ASSERT_TRUE(tmpfs.mounted()) << Why(tmpfs);
  const fs::path d = tmpfs.path() / "drive-d";
  fs::create_directory(d);
  WriteFile(d / "PE4.MAL", "OLD\r\n");
  TrapConsole t(tmpfs.path(), d);
  t.con.files().OpenForInput("D:PE4.MAL");
  EXPECT_EQ(t.con.files().ReadTextItem(), "OLD");
  t.con.files().Close();
  // Half way through a save, and then before the next open.
  t.con.files().OpenForOutput("D:PE4.MAL");
  format::WriteRecord(t.con.files().output(), {std::string("NEW")});
  fs::remove_all(d);
  try {
    t.con.files().Close();
    ADD_FAILURE() << "Close of a file on a drive that is gone succeeded";
  } catch (const Abandoned&) {
  }
  auto tryOpen = [&](const char* name) {
    try {
      t.con.files().OpenForInput(name);
    } catch (const Abandoned&) {
    }
  };
  tryOpen("D:PE4.MAL");
  EXPECT_EQ(t.errors, (std::vector<int>{err::kDiskNotReady, err::kDiskNotReady}));
  EXPECT_FALSE(fs::exists(d));
}

// A save killed half way (kill -9 while the new file is being written) leaves the old file as
// it was and nothing else: the new contents had no name yet, and their space is given back.
TEST(FileSystemFaults, AKillDuringASaveLeavesTheOldFileAndNoStrayFile) {
  Tmpfs tmpfs("160m", "0755");
  ASSERT_TRUE(tmpfs.mounted()) << Why(tmpfs);
  const std::string old = Records(50);
  WriteFile(tmpfs.path() / "BIG.MAL", old);
  const uint64_t freeBefore = tmpfs.FreeBytes();
  // About 100 MB, far more than a roster, so that writing it takes long enough to be caught.
  const std::string block = Records(3000);
  const size_t blocks = 100 * 1024 * 1024 / block.size();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Disk disk({{'C', tmpfs.path()}});
    auto out = disk.OpenForOutput("BIG.MAL");
    for (size_t i = 0; i < blocks; ++i) out->Write(block);
    out->Close();
    ::_exit(0);
  }
  // Killed once the new contents are well under way.
  bool writing = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (tmpfs.FreeBytes() + 4 * 1024 * 1024 < freeBefore) {
      writing = true;
      break;
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) break;
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "the save never got under way";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ended before the kill";
  EXPECT_EQ(ReadFile(tmpfs.path() / "BIG.MAL"), old);
  EXPECT_EQ(Names(tmpfs.path()), std::set<std::string>{"BIG.MAL"});
  EXPECT_EQ(tmpfs.FreeBytes(), freeBefore);
}

}  // namespace
}  // namespace console
