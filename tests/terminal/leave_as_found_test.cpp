// What the program sends a terminal at start and at each way out, read from the far end of a
// pseudo-terminal that answers as a terminal would (or does not): Meta-sends-Escape asked for and
// given back as it was, the colours set and put back, a small window asked to grow and to shrink
// back unless the user has resized it.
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
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How the far end behaves.
struct Answers {
  std::optional<int> meta;  // its answer to the request for mode 1036, or none
  bool attributes = true;   // it answers the device-attributes request
  bool grows = true;        // it takes a request for a larger window
  std::chrono::milliseconds late{0};  // how long its answers take
};

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1b) s += "\\e";
    else if (c < 0x20 || c >= 0x7f) s += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else s.push_back(static_cast<char>(c));
  }
  return s;
}

size_t Count(const std::string& in, const std::string& what) {
  size_t n = 0;
  for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
  return n;
}

// The requests for a window size ("CSI 8 ; rows ; columns t") among the bytes.
std::vector<std::smatch> SizeRequests(const std::string& bytes) {
  static const std::regex request("\x1b\\[8;([0-9]+);([0-9]+)t");
  return {std::sregex_iterator(bytes.begin(), bytes.end(), request), std::sregex_iterator()};
}

// The demo on a pseudo-terminal of its own (its controlling terminal, so resizes reach it).
class PtyDemo {
 public:
  PtyDemo(const Answers& answers, int rows, int cols, const std::vector<std::string>& args,
          const std::string& term = "xterm-256color")
      : answers_(answers) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    Resize(rows, cols);
    const std::string slave = ::ptsname(master_);
    const std::string err = (dir_.path() / "err").string();
    child_ = ::fork();
    if (child_ == 0) {
      ::setsid();
      const int fd = ::open(slave.c_str(), O_RDWR);  // the controlling terminal from now on
      ::dup2(fd, STDIN_FILENO);
      ::dup2(fd, STDOUT_FILENO);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, STDERR_FILENO);
      ::setenv("TERM", term.c_str(), 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv{const_cast<char*>(TALVENA_TERMINAL_DEMO)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TALVENA_TERMINAL_DEMO, argv.data());
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PtyDemo() {
    if (child_ > 0 && ::waitpid(child_, nullptr, WNOHANG) == 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return child_ > 0; }
  pid_t pid() const { return child_; }
  const std::string& got() const { return got_; }
  std::string Said() const { return console::ReadFile(dir_.path() / "err"); }

  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }

  // Reads and answers until `text` has come; the time it came, or nothing.
  std::optional<Clock::time_point> WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      const size_t from = got_.size() > text.size() ? got_.size() - text.size() : 0;
      const bool more = Pump();
      if (got_.find(text, from) != std::string::npos) return Clock::now();
      if (!more) std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  }
  // Reads until the demo has ended; its wait status (-1 when it would not end).
  int End() {
    const auto end = Clock::now() + 10s;
    int status = 0;
    while (Clock::now() < end) {
      const bool more = Pump();
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        while (Pump()) {
        }
        child_ = -1;
        return status;
      }
      if (!more) std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  // When the request to grow came.
  std::optional<Clock::time_point> asked() const { return asked_; }

 private:
  bool Pump() {
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    SendDue();
    if (n <= 0) return false;
    got_.append(buffer, static_cast<size_t>(n));
    Answer("\x1b[?1036$p", seenMeta_, [this] {
      if (answers_.meta) Send("\x1b[?1036;" + std::to_string(*answers_.meta) + "$y");
    });
    Answer("\x1b[c", seenAttributes_, [this] {
      if (answers_.attributes) Send("\x1b[?64;1;2;22c");
    });
    const auto requests = SizeRequests(got_);
    for (size_t i = sizeRequests_; i < requests.size(); ++i) {
      if (!asked_) asked_ = Clock::now();
      if (answers_.grows) Resize(std::stoi(requests[i][1]), std::stoi(requests[i][2]));
    }
    sizeRequests_ = requests.size();
    return true;
  }
  template <typename F>
  void Answer(const std::string& request, size_t& seen, F reply) {
    for (size_t at = got_.find(request, seen); at != std::string::npos; at = got_.find(request, seen)) {
      seen = at + request.size();
      reply();
    }
  }
  void Send(const std::string& bytes) {
    if (answers_.late > 0ms) {
      due_.emplace_back(Clock::now() + answers_.late, bytes);
      return;
    }
    Write(bytes);
  }
  void SendDue() {
    while (!due_.empty() && due_.front().first <= Clock::now()) {
      Write(due_.front().second);
      due_.erase(due_.begin());
    }
  }
  void Write(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  Answers answers_;
  testing_support::TempDir dir_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string got_;
  size_t seenMeta_ = 0, seenAttributes_ = 0, sizeRequests_ = 0;
  std::optional<Clock::time_point> asked_;
  std::vector<std::pair<Clock::time_point, std::string>> due_;  // late answers not yet sent
};

// xterm-256color's strings, which the far end expects.
const std::string kKeypadOn = "\x1b[?1h\x1b=";
const std::string kKeypadOff = "\x1b[?1l\x1b>";
const std::string kPaletteBack = "\x1b]104\x07";
const std::string kCursorBack = "\x1b]112\x07";

// What follows the last screen: from the keypad mode's end on (the screen never ends it), the
// program's own leave bytes, then curses' own.
std::string Ending(const std::string& got) {
  const size_t at = got.find(kKeypadOff);
  return at == std::string::npos ? std::string() : got.substr(at);
}

// However the program ends, Meta sends Escape is given back as the terminal said it was, and
// only then; the palette and the cursor's colour are put back.
TEST(LeftAsFound, MetaSendsEscapeAndColoursAtEveryWayOut) {
  struct Terminal {
    std::string name;
    Answers answers;
    std::string whileRunning;  // sent with the screen
    std::string atEnd;
  };
  const Terminal terminals[] = {
      {"meta on", {1, true, true}, "", "\x1b[?1036h"},
      {"meta off", {2, true, true}, "\x1b[?1036h", "\x1b[?1036l"},
      {"mode unknown to it", {0, true, true}, "", ""},
      {"no answer but the attributes", {std::nullopt, true, true}, "", ""},
      {"no answer at all", {std::nullopt, false, true}, "", ""},
  };
  struct Way {
    std::string name;
    std::vector<std::string> args;
    std::string keys;  // typed, else the signal is sent
    int signal;
  };
  testing_support::TempDir hooks;
  const Way ways[] = {
      {"quit", {}, "q", 0},
      {"exception", {}, "e", 0},
      {"sigterm with a hook", {"--hook", (hooks.path() / "hook").string()}, "", SIGTERM},
      {"sigterm in the signal handler", {}, "", SIGTERM},
      {"sighup", {}, "", SIGHUP},
      {"abort", {}, "a", 0},
  };
  for (const Terminal& t : terminals) {
    for (const Way& w : ways) {
      SCOPED_TRACE(t.name + ", " + w.name);
      PtyDemo demo(t.answers, 25, 80, w.args);
      ASSERT_TRUE(demo.started());
      ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO")) << "the demo never drew; it says: " << demo.Said();
      const std::string start = demo.got();
      EXPECT_TRUE(start.starts_with("\x1b[?1036$p\x1b[c")) << Printable(start.substr(0, 40));
      if (w.signal) {
        ASSERT_EQ(::kill(demo.pid(), w.signal), 0);
      } else {
        demo.Type(w.keys);
      }
      ASSERT_NE(demo.End(), -1) << "the demo did not end";
      const std::string& got = demo.got();
      const std::string ending = Ending(got);
      ASSERT_FALSE(ending.empty()) << Printable(got.substr(got.size() > 200 ? got.size() - 200 : 0));
      EXPECT_TRUE(ending.starts_with(kKeypadOff + t.atEnd + kPaletteBack + kCursorBack)) << Printable(ending);
      // Nothing else touches the mode: only the request, the screen's own setting, the end's.
      const std::string running = got.substr(0, got.size() - ending.size());
      const size_t set = t.whileRunning.empty() ? 0 : Count(running, t.whileRunning);
      EXPECT_EQ(Count(running, "\x1b[?1036"), 1 + set) << Printable(running);
      EXPECT_EQ(Count(ending, "\x1b[?1036"), t.atEnd.empty() ? 0u : 1u) << Printable(ending);
      if (!t.whileRunning.empty()) {
        EXPECT_NE(start.find(kKeypadOn + t.whileRunning), std::string::npos) << Printable(start);
      }
      EXPECT_EQ(Count(ending, "\x1b]4;"), 0u);
      // The PC's 16 colours with the screen (its blue as ANSI blue), the cursor light grey.
      EXPECT_EQ(Count(start, "\x1b]4;"), 16u);
      EXPECT_NE(start.find("\x1b]4;4;rgb:00/00/AA\x1b\\"), std::string::npos);
      EXPECT_NE(start.find("\x1b]4;11;rgb:FF/FF/55\x1b\\"), std::string::npos);
      EXPECT_NE(start.find("\x1b]12;rgb:aa/aa/aa\x07"), std::string::npos);
    }
  }
}

// An answer that comes after the first screen still sets the mode, and every whole screen drawn
// after it (here after a resize) keeps the keypad mode and the PC's colours with it.
TEST(LeftAsFound, ALateAnswerKeepsTheWholeScreensModes) {
  PtyDemo demo({2, true, true, 400ms}, 25, 80, {});
  ASSERT_TRUE(demo.started());
  ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO")) << demo.Said();
  ASSERT_TRUE(demo.WaitFor("\x1b[?1036h")) << Printable(demo.got());
  const size_t before = demo.got().size();
  demo.Resize(30, 100);
  ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO"));
  const std::string redrawn = demo.got().substr(before);
  EXPECT_NE(redrawn.find(kKeypadOn + "\x1b[?1036h"), std::string::npos) << Printable(redrawn.substr(0, 80));
  EXPECT_GE(Count(redrawn, "\x1b]4;"), 16u);  // the palette with each whole screen
  demo.Type("q");
  ASSERT_NE(demo.End(), -1);
  EXPECT_TRUE(Ending(demo.got()).starts_with(kKeypadOff + "\x1b[?1036l" + kPaletteBack + kCursorBack))
      << Printable(Ending(demo.got()));
}

// --keep-terminal-colours: the palette is left alone, the cursor still gets its colour back.
TEST(LeftAsFound, KeepingTheTerminalsColoursLeavesThePaletteAlone) {
  PtyDemo demo({2, true, true}, 25, 80, {"--keep-terminal-colours"});
  ASSERT_TRUE(demo.started());
  ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO")) << demo.Said();
  demo.Type("q");
  ASSERT_NE(demo.End(), -1);
  EXPECT_EQ(Count(demo.got(), "\x1b]4;"), 0u);
  EXPECT_EQ(Count(demo.got(), "\x1b]104"), 0u);
  EXPECT_TRUE(Ending(demo.got()).starts_with(kKeypadOff + "\x1b[?1036l" + kCursorBack)) << Printable(Ending(demo.got()));
}

// A window smaller than the screen is asked to grow before anything is drawn, and at the end to
// take the size it had, unless the user has resized it meanwhile. One large enough is never
// asked.
TEST(LeftAsFound, ASmallWindowIsAskedToGrowAndToShrinkBack) {
  struct Case {
    std::string name;
    int rows, cols;
    bool userResizes;
    std::string asked, back;  // empty: no request
  };
  const Case cases[] = {
      {"80x24", 24, 80, false, "\x1b[8;25;80t", "\x1b[8;24;80t"},
      {"100x20", 20, 100, false, "\x1b[8;25;100t", "\x1b[8;20;100t"},
      {"80x24 resized by the user", 24, 80, true, "\x1b[8;25;80t", ""},
      {"80x25", 25, 80, false, "", ""},
      {"120x40 resized by the user", 40, 120, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyDemo demo({2, true, true}, c.rows, c.cols, {});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO")) << demo.Said();
    const std::string start = demo.got();
    if (c.asked.empty()) {
      EXPECT_EQ(SizeRequests(start).size(), 0u) << Printable(start.substr(0, 60));
    } else {
      // Asked at once, with the mode request, before the screen.
      EXPECT_TRUE(start.starts_with("\x1b[?1036$p\x1b[c" + c.asked)) << Printable(start.substr(0, 60));
    }
    if (c.userResizes) {
      demo.Resize(30, 100);
      ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO"));  // drawn again at the new size
    }
    demo.Type("q");
    ASSERT_NE(demo.End(), -1);
    const std::string ending = Ending(demo.got());
    ASSERT_FALSE(ending.empty());
    if (c.back.empty()) {
      EXPECT_EQ(SizeRequests(ending).size(), 0u) << Printable(ending);
    } else {
      EXPECT_TRUE(ending.ends_with(c.back)) << Printable(ending);
    }
  }
}

// A terminal that does not grow gets half a second, then the too-small notice; at the end it is
// asked for the size it had, which changes nothing.
TEST(LeftAsFound, ATerminalThatRefusesToGrowShowsTheNoticeAfterTheWait) {
  PtyDemo demo({2, true, false}, 24, 80, {});
  ASSERT_TRUE(demo.started());
  const auto notice = demo.WaitFor("This terminal is too small");
  ASSERT_TRUE(notice) << demo.Said();
  ASSERT_TRUE(demo.asked());
  EXPECT_GE(*notice - *demo.asked(), 450ms);
  EXPECT_NE(demo.got().find("it has 80 columns and 24 rows."), std::string::npos);
  demo.Type("q");  // refused while the screen cannot be seen
  demo.Resize(25, 80);
  ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO"));
  demo.Type("q");
  ASSERT_NE(demo.End(), -1);
  // The user made it larger: it keeps that size.
  EXPECT_EQ(SizeRequests(Ending(demo.got())).size(), 0u);
}

// The Linux console is not asked for a mode it has not got (it would print the request's last
// letter); its palette (the 8 colours its entry has) goes in its own strings and comes back with its own
// reset.
TEST(LeftAsFound, TheLinuxConsoleIsAskedNothingAndGetsItsOwnPaletteStrings) {
  PtyDemo demo({std::nullopt, true, true}, 25, 80, {}, "linux");
  ASSERT_TRUE(demo.started());
  ASSERT_TRUE(demo.WaitFor("TERMINAL  DEMO")) << demo.Said();
  demo.Type("q");
  ASSERT_NE(demo.End(), -1);
  const std::string& got = demo.got();
  EXPECT_EQ(Count(got, "\x1b[?1036"), 0u) << Printable(got.substr(0, 80));
  EXPECT_EQ(Count(got, "\x1b[c"), 0u);
  EXPECT_EQ(Count(got, "\x1b]P"), 8u);  // an 8-colour entry: bold gives the bright ones
  EXPECT_NE(got.find("\x1b]P4"), std::string::npos);  // ANSI blue, the PC's
  EXPECT_GT(got.rfind("\x1b]R"), got.rfind("TERMINAL  DEMO"));
  EXPECT_EQ(Count(got, "\x1b]4;"), 0u);
  EXPECT_EQ(Count(got, "\x1b]12;"), 0u);
}

}  // namespace
