// A terminal that goes away under the program, one side at a time: the demo's input and output
// are two pseudo-terminals of their own, and the test closes the far end of one of them. No
// hangup signal comes (neither is the demo's controlling terminal), so only the program's own
// reads and writes can notice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(master, TIOCSWINSZ, &ws);
  }
  ~Pty() {
    CloseMaster();
    if (slave >= 0) ::close(slave);
  }
  void CloseMaster() {
    if (master >= 0) ::close(master);
    master = -1;
  }
};

// Reads what the program sends until `text` has come, or the time is up.
bool Receive(int fd, const std::string& text) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    if (got.find(text) != std::string::npos) return true;
    if (n <= 0) std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The child's wait status, or -1 when it is still running at the deadline (it is killed then).
int StatusWithin(pid_t child, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(20ms);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

TEST(TerminalGone, EitherSideGoingEndsTheProgramAsAHangupWithItsHook) {
  struct Case {
    const char* what;
    bool inputGoes;  // else the output side goes, and the next drawing fails
  };
  const Case cases[] = {{"end of input", true}, {"a failed write", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const fs::path hook = dir.path() / "hook";
    Pty in, out;
    ASSERT_GE(in.slave, 0);
    ASSERT_GE(out.slave, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setsid();
      ::dup2(in.slave, STDIN_FILENO);
      ::dup2(out.slave, STDOUT_FILENO);
      const int err = ::open((dir.path() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(TALVENA_TERMINAL_DEMO, TALVENA_TERMINAL_DEMO, "--hook", hook.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::fcntl(out.master, F_SETFL, O_NONBLOCK);
    const bool drawn = Receive(out.master, "TERMINAL  DEMO");
    EXPECT_TRUE(drawn) << "the demo never drew; it says: " << console::ReadFile(dir.path() / "err");
    if (c.inputGoes) {
      in.CloseMaster();
    } else {
      out.CloseMaster();
      ASSERT_EQ(::write(in.master, "z", 1), 1);  // a key, so the demo draws again
    }
    const int status = StatusWithin(child, 10s);
    ASSERT_NE(status, -1) << "the demo went on running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP)
        << "status " << status << "; it says: " << console::ReadFile(dir.path() / "err");
    EXPECT_EQ(console::ReadFile(hook), "hook ran for signal " + std::to_string(SIGHUP) + "\n");
  }
}

}  // namespace
