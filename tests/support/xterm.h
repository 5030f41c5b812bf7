#pragma once
// Drives a program in a real xterm on a private X server (Xvfb), with real key events (xdotool,
// through the XTEST extension) and the screen read back through xterm's own print-to-file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/tmux.h"

namespace testing_support {

// What is missing for these tests, or empty when all is there.
inline std::string MissingForXterm() {
  for (const char* tool : {"Xvfb", "xterm", "xdotool"})
    if (Shell(std::string("command -v ") + tool).status != 0)
      return std::string(tool) + " is not installed (setup.sh installs it)";
  return {};
}

// A child process started with its own environment additions; ended with SIGTERM when dropped.
class Child {
 public:
  Child() = default;
  // Its output goes to `log` when one is given, else nowhere.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1,
        const fs::path& log = {}) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    const int null = open("/dev/null", O_RDWR);
    const int out = log.empty() ? null : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(null, STDIN_FILENO);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(out >= 0 ? out : null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  Child(Child&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
  Child& operator=(Child&& o) noexcept {
    std::swap(pid_, o.pid_);
    return *this;
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Sends `signal` to the process whose number a program wrote to `pidFile`.
inline testing::AssertionResult SignalPidFile(const fs::path& pidFile, int signal) {
  std::ifstream in(pidFile);
  int number = 0;
  in >> number;
  if (number <= 0) return testing::AssertionFailure() << "no process number in " << pidFile;
  if (kill(number, signal) != 0) return testing::AssertionFailure() << "process " << number << " cannot be signalled";
  return testing::AssertionSuccess();
}

// An X server of its own, on a display number it picks itself.
class XServer {
 public:
  XServer() : log_(fs::temp_directory_path() / ("talvena-xvfb-" + std::to_string(getpid()) + ".log")) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // -noreset: otherwise the server resets when its last client leaves, and a client that comes
    // meanwhile cannot open the display.
    server_ = Child({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp"},
                    {}, fds[1], log_);
    close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd p{fds[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < end && poll(&p, 1, 100) >= 0) {
      char c;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) return;
    // Only a display a client can open is taken as started.
    while (std::chrono::steady_clock::now() < end && server_.Running()) {
      if (Shell("DISPLAY=:" + number + " timeout 5 xdotool getdisplaygeometry").status == 0) {
        display_ = ":" + number;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~XServer() {
    std::error_code ignored;
    fs::remove(log_, ignored);
  }
  const std::string& display() const { return display_; }
  // What the server said, for a failure message.
  std::string Said() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Running() const { return server_.Running(); }

 private:
  fs::path log_;
  Child server_;
  std::string display_;
};

// The window of the terminal `child` runs on `display`, given the keyboard's focus; empty when it
// has ended or shown none in time. Generous: on a machine busy with a parallel build a terminal
// can take seconds to map.
inline std::string TerminalWindow(const std::string& display, const Child& child) {
  const auto tool = [&](const std::string& args) {
    // Bounded: with no window manager a wait for the focus could otherwise last for ever.
    return Shell("DISPLAY=" + display + " timeout 10 xdotool " + args);
  };
  std::string window;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (window.empty() && child.Running() && std::chrono::steady_clock::now() < end) {
    for (const std::string& line : Lines(tool("search --onlyvisible --pid " + std::to_string(child.pid())).out))
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) window = line;
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // No window manager: the keyboard goes to the window given the focus.
  if (!window.empty()) tool("windowfocus --sync " + window);
  return window;
}

// A test on an X server of its own, in a directory named after the test ("talvena-KIND-PID-TEST").
class OnXServer : public testing::Test {
 protected:
  explicit OnXServer(std::string kind) : kind_(std::move(kind)) {}
  void SetUp() override {
    const std::string missing = MissingForXterm();
    ASSERT_TRUE(missing.empty()) << missing;
    dir_ = fs::temp_directory_path() / ("talvena-" + kind_ + "-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  XServer x_;
  fs::path dir_;

 private:
  std::string kind_;
};

// How an xterm is set up beyond the test's own needs.
struct XtermSetup {
  std::string geometry = "80x25";       // columns x rows
  std::vector<std::string> resources;   // "XTerm*name: value", as a user's ~/.Xresources has them
};

// One xterm running `command` through sh in `dir`, with the locale given.
class Xterm {
 public:
  Xterm(const XServer& x, const std::string& lang, const std::string& command, const fs::path& dir,
        const XtermSetup& setup = {})
      : server_(&x), display_(x.display()), dumps_(dir / "screens"), log_(dir / "xterm.log"), errors_(dir / "xterm.err") {
    fs::create_directories(dumps_);
    const std::string script = "cd " + Quote(dir.string()) + " && " + command;
    // xterm prints its screen to a file at Ctrl+Shift+P, and logs what it is sent.
    std::vector<std::string> argv = {"xterm", "-geometry", setup.geometry, "-l", "-lf", log_.string(),  //
                                     "-xrm", "XTerm*printFileImmediate: " + (dumps_ / "s").string(),    //
                                     "-xrm", "XTerm*printOptsImmediate: 1",                             //
                                     "-xrm", "XTerm*VT100.translations: #override Ctrl Shift <Key>P: print-immediate()"};
    for (const std::string& r : setup.resources) argv.insert(argv.end(), {"-xrm", r});
    argv.insert(argv.end(), {"-e", "sh", "-c", script});
    xterm_ = Child(argv, {"DISPLAY=" + display_, "LANG=" + lang, "LC_ALL=", "LC_CTYPE="}, -1, errors_);
    window_ = TerminalWindow(display_, xterm_);
  }
  bool started() const { return !window_.empty(); }
  // Why there is no window, for the failure message.
  std::string WhyNotStarted() const {
    std::ifstream in(errors_, std::ios::binary);
    const std::string said(std::istreambuf_iterator<char>(in), {});
    return std::string(xterm_.Running() ? "xterm runs but shows no window" : "xterm ended") +
           (said.empty() ? std::string() : "; it said: " + said) + "; the X server " +
           (server_->Running() ? "runs" : "has ended") + " and said: " + server_->Said();
  }
  bool Running() const { return xterm_.Running(); }

  // Real key events, as xdotool names them ("alt+1", "Return").
  void Keys(const std::string& keys) const { Tool("key --delay 30 " + keys); }
  void Type(const std::string& text) const { Tool("type --delay 30 -- " + Quote(text)); }

  // The 25 rows xterm shows, as xterm prints them (UTF-8; line-drawing as its VT100 letters).
  std::vector<std::string> Screen() const {
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(dumps_, ignored)) fs::remove(e.path(), ignored);
    Tool("key ctrl+shift+p");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (const auto& e : fs::directory_iterator(dumps_, ignored)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<std::string> rows = Lines(std::string(std::istreambuf_iterator<char>(in), {}));
        if (rows.size() >= 25) return rows;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return {};
  }

  // How often the program has rung the bell so far (xterm logs what it is sent).
  int Bells() const {
    std::ifstream in(log_, std::ios::binary);
    const std::string sent(std::istreambuf_iterator<char>(in), {});
    return static_cast<int>(std::count(sent.begin(), sent.end(), '\a'));
  }

  // Waits until the screen satisfies the test; fails the test (and says what was shown) if not.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& test, const std::string& what,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> shown;
    while (std::chrono::steady_clock::now() < end) {
      shown = Screen();
      if (test(shown)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string text;
    for (const auto& row : shown) text += row + "\n";
    ADD_FAILURE() << "waited in vain for " << what << "; xterm shows:\n" << text;
    return false;
  }
  bool WaitForText(const std::string& text) const {
    return WaitFor(
        [&](const std::vector<std::string>& rows) {
          for (const auto& r : rows)
            if (r.find(text) != std::string::npos) return true;
          return false;
        },
        "\"" + text + "\"");
  }

 private:
  // Bounded: with no window manager a wait for the focus could otherwise last for ever.
  Result Tool(const std::string& args) const { return Shell("DISPLAY=" + display_ + " timeout 10 xdotool " + args); }

  const XServer* server_;
  std::string display_;
  fs::path dumps_;
  fs::path log_;
  fs::path errors_;
  Child xterm_;
  std::string window_;
};

}  // namespace testing_support
