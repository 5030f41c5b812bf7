// The program in a real urxvt, with real key events: Alt+1 reaches the shell after the program as
// it did before, and an 80x24 window grows for the program and shrinks back. urxvt cannot print
// its screen to a file as xterm does, so what is checked is what the shell around the program
// reads from the terminal and the size the terminal reports.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xterm.h"

namespace {

using namespace testing_support;
const std::string kTalvena = TALVENA_BINARY;

// One urxvt running `command` through sh, in a UTF-8 locale.
class Urxvt {
 public:
  Urxvt(const XServer& x, const std::string& command, const std::string& geometry,
        const std::vector<std::string>& resources, const fs::path& dir)
      : display_(x.display()) {
    std::vector<std::string> argv = {"urxvt", "-geometry", geometry};
    for (const std::string& r : resources) argv.insert(argv.end(), {"-xrm", r});
    argv.insert(argv.end(), {"-e", "sh", "-c", "cd " + Quote(dir.string()) + " && " + command});
    urxvt_ = Child(argv, {"DISPLAY=" + display_, "LANG=C.UTF-8", "LC_ALL=", "LC_CTYPE="}, -1, dir / "urxvt.err");
    window_ = TerminalWindow(display_, urxvt_);
  }
  bool started() const { return !window_.empty(); }
  void Keys(const std::string& keys) const { Tool("key --delay 30 " + keys); }

 private:
  Result Tool(const std::string& args) const { return Shell("DISPLAY=" + display_ + " timeout 10 xdotool " + args); }

  std::string display_;
  Child urxvt_;
  std::string window_;
};

// The first line of `file` once it is there, or empty after `limit`.
std::string FirstLineOf(const fs::path& file, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (line.empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::ifstream in(file);
    std::getline(in, line);
  }
  return line;
}

class InUrxvt : public OnXServer {
 protected:
  InUrxvt() : OnXServer("urxvt") {}
  void SetUp() override {
    if (Shell("command -v urxvt").status != 0) {
      if (std::getenv("CI")) FAIL() << "urxvt is not installed (./setup.sh test installs rxvt-unicode)";
      GTEST_SKIP() << "urxvt is not installed; ./setup.sh test installs rxvt-unicode";
    }
    OnXServer::SetUp();
  }
};

// Alt+1 is read by the shell once before the program and once after it, however it ended; the
// two must be the same bytes. Stock urxvt sends Esc and the digit; with meta8 it sets the eighth
// bit instead. The program's title screen is left with Space and its main menu with "q": no
// screen is read, so the keys go after a pause long enough for the program to draw.
TEST_F(InUrxvt, EveryWayOutGivesAltBackAsItWas) {
  struct Setup {
    std::string name;
    std::vector<std::string> resources;
    std::string altOne;  // what Alt+1 sends, as od shows it
  };
  // With meta8 the byte goes as it is, not as UTF-8 as xterm sends it.
  const Setup setups[] = {{"stock", {}, " 1b 31"}, {"meta8", {"URxvt.meta8: true"}, " b1"}};
  struct Case {
    std::string name;
    int signal;  // 0: "q" from the main menu
  };
  const Case cases[] = {{"quit", 0}, {"sigterm", SIGTERM}, {"sigabrt", SIGABRT}};
  // Raw, so that a read returns the key's bytes as soon as urxvt has sent them, in one piece.
  const auto readKey = [](const fs::path& to) {
    return "stty raw -echo; dd bs=16 count=1 2>/dev/null | od -An -tx1 > " + to.string() + "; stty sane; ";
  };
  for (const Setup& s : setups) {
    for (const Case& c : cases) {
      SCOPED_TRACE(s.name + ", " + c.name);
      const std::string tag = s.name.substr(0, 1) + c.name;
      const fs::path before = dir_ / (tag + ".before"), after = dir_ / (tag + ".after"), pid = dir_ / (tag + ".pid"),
                     ready = dir_ / (tag + ".ready");
      const std::string command = "echo up > " + ready.string() + "0; " + readKey(before) + "sh -c 'echo $$ > " +
                                  pid.string() + "; exec \"$0\"' " + Quote(kTalvena) + "; echo ended > " + ready.string() +
                                  "; " + readKey(after);
      Urxvt t(x_, command, "80x25", s.resources, dir_);
      ASSERT_TRUE(t.started()) << "urxvt did not start";
      ASSERT_EQ(FirstLineOf(fs::path(ready.string() + "0")), "up");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      t.Keys("alt+1");
      const std::string sentBefore = FirstLineOf(before);
      ASSERT_EQ(sentBefore, s.altOne) << "Alt+1 before the program";
      ASSERT_NE(FirstLineOf(pid), "");
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the title screen drawn
      if (c.signal) {
        ASSERT_TRUE(SignalPidFile(pid, c.signal));
      } else {
        t.Keys("space");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        t.Keys("q");
      }
      ASSERT_EQ(FirstLineOf(ready), "ended") << "the program did not end";
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      t.Keys("alt+1");
      EXPECT_EQ(FirstLineOf(after), sentBefore);
    }
  }
}

// Started in an 80x24 urxvt, the program asks for the row it lacks and gets it (urxvt honours the
// window operation as it comes); once it has ended the window is 80x24 again. The size is what a
// loop beside the program reads from the terminal while it runs.
TEST_F(InUrxvt, AnEightyByTwentyFourWindowGrowsForTheProgramAndShrinksBack) {
  const fs::path sizes = dir_ / "sizes", done = dir_ / "done";
  const std::string command = "(while :; do stty size < /dev/tty >> " + sizes.string() + "; sleep 0.1; done) & " +
                              Quote(kTalvena) + "; sleep 0.5; stty size > " + done.string() + "; kill $!; sleep 60";
  Urxvt t(x_, command, "80x24", {}, dir_);
  ASSERT_TRUE(t.started()) << "urxvt did not start";
  // The window grows while the program is on its title screen.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool grown = false;
  while (!grown && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(sizes);
    for (std::string line; std::getline(in, line);) grown = grown || line == "25 80";
  }
  EXPECT_TRUE(grown) << "the window never had 25 rows";
  t.Keys("space");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  t.Keys("q");
  EXPECT_EQ(FirstLineOf(done), "24 80");
}

}  // namespace
