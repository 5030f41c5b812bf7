// Where the reasons for printer failures go: stderr when it is not a terminal, else a log file.
#include "console/devices/printer_log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "console/devices/state_dir.h"
#include "support/files.h"

namespace console {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kChristmas2026 = 1798191000;  // 2026-12-25 09:30:00 UTC

// A pseudo-terminal of the test's own: stderr as it is when the program runs in a terminal.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int slave() const { return slave_; }
  // What reached the terminal's screen side.
  std::string Shown() const {
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

class PrinterLogTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz) oldTz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (oldTz_) ::setenv("TZ", oldTz_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> oldTz_;
};

TEST_F(PrinterLogTest, OneLineWithTimeProgramErrorAndReason) {
  const struct {
    int number;
    const char* reason;
    const char* line;
  } cases[] = {
      {err::kPrinterNotReady, "queue raw is stopped", "2026-12-25T09:30:00 talvena: printer not ready: queue raw is stopped\n"},
      {err::kPrinterFault, "cannot write to /dev/full", "2026-12-25T09:30:00 talvena: printer write fault: cannot write to /dev/full\n"},
      {err::kOutOfPaper, "queue paper is out of paper", "2026-12-25T09:30:00 talvena: printer out of paper: queue paper is out of paper\n"},
      // A message of several lines from CUPS stays one line of the log.
      {err::kPrinterNotReady, "jammed\r\nin tray 2", "2026-12-25T09:30:00 talvena: printer not ready: jammed  in tray 2\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrinterLogLine(kChristmas2026, PrinterFailure(c.number, c.reason)), c.line) << c.reason;
}

// Redirected stderr (a file, a pipe, the journal) takes the lines, and no log file is made.
TEST_F(PrinterLogTest, StderrThatIsNotATerminalTakesTheLines) {
  TempDir dir;
  const fs::path err = dir.path() / "err";
  const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const fs::path state = dir.path() / "state" / "talvena";
  HostPrinterLog log(fd, state, [] { return kChristmas2026; });
  log.Note(PrinterFailure(err::kPrinterNotReady, "first"));
  log.Note(PrinterFailure(err::kOutOfPaper, "second"));
  ::close(fd);
  EXPECT_EQ(ReadFile(err),
            "2026-12-25T09:30:00 talvena: printer not ready: first\n"
            "2026-12-25T09:30:00 talvena: printer out of paper: second\n");
  EXPECT_FALSE(fs::exists(dir.path() / "state")) << "a log file was made beside a redirected stderr";
}

// stderr is the program's own screen: the lines go to talvena.log in the state directory, made for
// the user alone, and appended to; the terminal gets none of it.
TEST_F(PrinterLogTest, StderrOnTheTerminalAppendsToTheStateDirectoryLog) {
  TempDir dir;
  Pty pty;
  ASSERT_GE(pty.slave(), 0) << "no pseudo-terminal";
  const fs::path xdg = dir.path() / "xdg";
  const std::map<std::string, std::string> env{{"XDG_STATE_HOME", xdg.string()}, {"HOME", "/nonexistent"}};
  const auto dirs = StateDirectories([&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  ASSERT_FALSE(dirs.empty());
  ASSERT_EQ(dirs.front(), xdg / "talvena");

  HostPrinterLog log(pty.slave(), dirs.front(), [] { return kChristmas2026; });
  log.Note(PrinterFailure(err::kPrinterNotReady, "no default destination"));
  const fs::path file = xdg / "talvena" / "talvena.log";
  EXPECT_EQ(ReadFile(file), "2026-12-25T09:30:00 talvena: printer not ready: no default destination\n");
  for (const fs::path& made : {xdg, xdg / "talvena"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  HostPrinterLog later(pty.slave(), dirs.front(), [] { return kChristmas2026 + 61; });
  later.Note(PrinterFailure(err::kPrinterFault, "job 3 broke off"));
  EXPECT_EQ(ReadFile(file),
            "2026-12-25T09:30:00 talvena: printer not ready: no default destination\n"
            "2026-12-25T09:31:01 talvena: printer write fault: job 3 broke off\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the log is readable by others";
  EXPECT_EQ(pty.Shown(), "") << "a log line reached the screen";
}

// A log that cannot be written is left out: no crash, nothing on the screen.
TEST_F(PrinterLogTest, ALogThatCannotBeWrittenIsSkipped) {
  TempDir dir;
  Pty pty;
  ASSERT_GE(pty.slave(), 0) << "no pseudo-terminal";
  const fs::path file = dir.path() / "file";
  WriteFile(file, "x");
  const fs::path logDir = dir.path() / "logdir";
  fs::create_directories(logDir / "talvena.log");  // the log's name taken by a directory
  const struct {
    const char* name;
    std::optional<fs::path> stateDir;
  } cases[] = {
      {"no state directory", std::nullopt},
      {"under a file", file / "talvena"},
      {"log name taken", logDir},
  };
  for (const auto& c : cases) {
    HostPrinterLog log(pty.slave(), c.stateDir);
    EXPECT_NO_THROW(log.Note(PrinterFailure(err::kPrinterNotReady, "reason"))) << c.name;
  }
  HostPrinterLog closed(-1, std::nullopt);
  EXPECT_NO_THROW(closed.Note(PrinterFailure(err::kPrinterNotReady, "reason"))) << "closed stderr";
  EXPECT_EQ(pty.Shown(), "");
  EXPECT_EQ(ReadFile(file), "x");
}

}  // namespace
}  // namespace console
