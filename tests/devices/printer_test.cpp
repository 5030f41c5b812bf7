#include "console/devices/printer.h"
#include "support/memory_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <thread>

#include "console/devices/device_error.h"
#include "support/errors.h"
#include "support/files.h"

namespace console {
namespace {

using testing_support::ErrorOf;

TEST(PrinterTest, NoPrinterIsAlwaysNotReady) {
  NoPrinterPort port;
  EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady);
  EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady);
}

TEST(PrinterTest, MemoryPortFailsAsToldThenPrints) {
  MemoryPrinterPort port;
  port.FailNext(err::kOutOfPaper, 2);
  EXPECT_EQ(ErrorOf(port, "ONE\r\n"), err::kOutOfPaper);
  EXPECT_EQ(ErrorOf(port, "ONE\r\n"), err::kOutOfPaper);
  EXPECT_EQ(port.printed(), "");
  EXPECT_EQ(ErrorOf(port, "ONE\r\n"), 0);
  EXPECT_EQ(ErrorOf(port, "TWO\r\n"), 0);
  EXPECT_EQ(port.printed(), "ONE\r\nTWO\r\n");
  EXPECT_EQ(port.sends(), 4);
}

TEST(PrinterTest, FileIsAppendedLineByLineAndFoundAgainWhenRecreated) {
  TempDir dir;
  const auto path = dir.path() / "lpt1.txt";
  WriteFile(path, "EARLIER\r\n");
  PathPrinterPort port(path.string());
  ASSERT_EQ(ErrorOf(port, "FIRST\r\n"), 0);
  ASSERT_EQ(ErrorOf(port, "SECOND\r\n"), 0);
  EXPECT_EQ(ReadFile(path), "EARLIER\r\nFIRST\r\nSECOND\r\n");
  // Each line opens the path again, so a file taken away is simply started anew.
  std::filesystem::remove(path);
  ASSERT_EQ(ErrorOf(port, "THIRD\r\n"), 0);
  EXPECT_EQ(ReadFile(path), "THIRD\r\n");
}

TEST(PrinterTest, PathThatCannotBeOpenedIsNotReady) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {
      (dir.path() / "missing" / "lpt1").string(),  // no such directory
      dir.path().string(),                         // a directory
      fifo.string(),                               // a pipe nobody reads: must not hang
  };
  for (const auto& p : paths) {
    PathPrinterPort port(p);
    EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterNotReady) << p;
  }
}

TEST(PrinterTest, DeviceThatRefusesTheWriteIsAWriteFault) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  PathPrinterPort port("/dev/full");
  EXPECT_EQ(ErrorOf(port, "LINE\r\n"), err::kPrinterFault);
}

TEST(PrinterTest, PipeThatStopsTakingBytesTimesOutAsNotReady) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PathPrinterPort port(fifo.string(), 50);
  MemoryPrinterLog log;
  port.SetLog(&log);
  EXPECT_EQ(ErrorOf(port, "SHORT\r\n"), 0);
  // Far more than a pipe holds, with nobody reading.
  EXPECT_EQ(ErrorOf(port, std::string(4 << 20, 'x')), err::kPrinterNotReady);
  ::close(reader);
  // The log names the path and how long it waited.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].reason, fifo.string() + " took no byte for 50 ms");
}

TEST(PrinterTest, PipeWhoseReaderGoesAwayMidLineIsNotReadyAndDoesNotKillTheProgram) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PathPrinterPort port(fifo.string(), 5000);
  // The line fills the pipe; while the port waits for room, the reader goes. Without care the
  // next write would end the program with SIGPIPE.
  std::thread off([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(reader);
  });
  const int error = ErrorOf(port, std::string(4 << 20, 'x'));
  off.join();
  EXPECT_EQ(error, err::kPrinterNotReady);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(PrinterTest, FailedWriteToAFileLeavesNoPartOfTheLine) {
  TempDir dir;
  const auto path = dir.path() / "lpt1.txt";
  WriteFile(path, "0123456789");
  PathPrinterPort port(path.string());
  {
    FileSizeLimit limit(16);
    EXPECT_EQ(ErrorOf(port, "A LINE TOO LONG FOR WHAT IS LEFT\r\n"), err::kPrinterFault);
  }
  EXPECT_EQ(ReadFile(path), "0123456789");
  EXPECT_EQ(ErrorOf(port, "RETRIED\r\n"), 0);
  EXPECT_EQ(ReadFile(path), "0123456789RETRIED\r\n");
}

// Each failure reaches the log with the path and the system's reason; a line that went is not
// logged. The dialog shows only the number, so this is all anyone learns of the cause.
TEST(PrinterTest, EachFailureTellsTheLogWhy) {
  TempDir dir;
  const auto gone = dir.path() / "class" / "lpt1";
  std::filesystem::create_directories(gone.parent_path());
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::function<void()> before;  // what happens to the printer between a good line and the failing one
    int number;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {gone.string(), [&] { std::filesystem::remove_all(gone.parent_path()); }, err::kPrinterNotReady,
       "cannot open " + gone.string() + ": No such file or directory"},
      {fifo.string(), nullptr, err::kPrinterNotReady, "cannot open " + fifo.string() + ": No such device or address"},
      {"/dev/full", nullptr, err::kPrinterFault, "cannot write to /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    MemoryPrinterLog log;
    PathPrinterPort port(c.path);
    port.SetLog(&log);
    if (c.before) {
      ASSERT_EQ(ErrorOf(port, "FIRST\r\n"), 0) << c.path;
      EXPECT_TRUE(log.entries().empty()) << c.path << ": a line that went was logged";
      c.before();
    }
    EXPECT_EQ(ErrorOf(port, "LINE\r\n"), c.number) << c.path;
    ASSERT_EQ(log.entries().size(), 1u) << c.path;
    EXPECT_EQ(log.entries()[0].number, c.number) << c.path;
    EXPECT_EQ(log.entries()[0].reason, c.reason) << c.path;
  }
  MemoryPrinterLog log;
  NoPrinterPort none;
  none.SetLog(&log);
  EXPECT_EQ(ErrorOf(none, "LINE\r\n"), err::kPrinterNotReady);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].reason, "no printer is attached");
}

}  // namespace
}  // namespace console
