// The terminal host as a user meets it: the demo program runs in a tmux pane, keys are sent the
// way a keyboard sends them, and the pane's text and colours are read back.
#include <gtest/gtest.h>

#include "support/tmux.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
const std::string kDemo = TALVENA_TERMINAL_DEMO;

std::string DemoCommand(const fs::path& pidFile = {}) {
  std::string c = "TERM=tmux-256color " + Quote(kDemo);
  if (!pidFile.empty()) c += " --pidfile " + Quote(pidFile.string());
  return c;
}


class TerminalDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    if (Shell("infocmp tmux-256color").status != 0) GTEST_SKIP() << "no terminfo entry for tmux-256color";
  }
  // The demo started in the pane; false (the failure reported) when the pane or `shown` did not come.
  static bool StartDemo(const Tmux& tmux, const std::string& shown = "TERMINAL  DEMO") {
    if (!tmux.started()) return false;
    tmux.Type(DemoCommand());
    return tmux.WaitForText(shown);
  }
};

TEST_F(TerminalDemo, DrawsFramesColoursAndControlGlyphs) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux));
  const auto rows = tmux.CaptureLines();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(RightTrimmed(rows[1]), "  ╔════════════════════╗");
  EXPECT_EQ(RightTrimmed(rows[2]), "  ║   TERMINAL  DEMO   ║");
  EXPECT_EQ(RightTrimmed(rows[3]), "  ╚════════════════════╝");
  EXPECT_EQ(RightTrimmed(rows[7]), "  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(RightTrimmed(rows[24]), "q quit  w width  b bell  t tone  e/x throw  a abort  s segv");

  const auto coloured = tmux.ColouredLines();
  ASSERT_GE(coloured.size(), 6u);
  const auto cells = ParseColouredLine(coloured[5]);
  ASSERT_GE(cells.size(), 30u);
  // PC yellow (14) on blue (1) is bright yellow (11) on blue (4) in terminal numbers.
  EXPECT_EQ(cells[2].glyph, "Y");
  EXPECT_EQ(cells[2].fg, 11);
  EXPECT_EQ(cells[2].bg, 4);
  // PC red (4) is terminal red (1) on black.
  EXPECT_EQ(cells[19].glyph, "R");
  EXPECT_EQ(cells[19].fg, 1);
  EXPECT_EQ(cells[19].bg, 0);
  // PC blue (1) on light grey (7).
  EXPECT_EQ(cells[24].glyph, "B");
  EXPECT_EQ(cells[24].fg, 4);
  EXPECT_EQ(cells[24].bg, 7);
  tmux.Literal("q");
}

TEST_F(TerminalDemo, DecodesKeysAsThePcReportsThem) {
  struct Case {
    std::string tmuxKey;  // tmux key name, or literal text when it starts with '='
    std::string shown;
  };
  const Case cases[] = {
      {"F1", "ch=00 scan=3B key=3B held=00"},
      {"F5", "ch=00 scan=3F key=3F held=00"},
      {"F10", "ch=00 scan=44 key=44 held=00"},
      {"S-F1", "ch=00 scan=54 key=3B held=02"},
      {"C-F5", "ch=00 scan=62 key=3F held=04"},
      {"M-F10", "ch=00 scan=71 key=44 held=08"},
      {"F12", "ch=00 scan=86 key=86 held=00"},
      {"M-1", "ch=00 scan=3B key=3B held=00"},  // Alt+1 stands in for F1
      {"M-5", "ch=00 scan=3F key=3F held=00"},
      {"M-0", "ch=00 scan=44 key=44 held=00"},  // and Alt+0 for F10
      {"Up", "ch=00 scan=48 key=48 held=00"},
      {"Down", "ch=00 scan=50 key=50 held=00"},
      {"Left", "ch=00 scan=4B key=4B held=00"},
      {"Right", "ch=00 scan=4D key=4D held=00"},
      {"Home", "ch=00 scan=47 key=47 held=00"},
      {"End", "ch=00 scan=4F key=4F held=00"},
      {"PPage", "ch=00 scan=49 key=49 held=00"},
      {"NPage", "ch=00 scan=51 key=51 held=00"},
      {"IC", "ch=00 scan=52 key=52 held=00"},
      {"DC", "ch=00 scan=53 key=53 held=00"},
      {"C-Left", "ch=00 scan=73 key=4B held=04"},
      {"C-Right", "ch=00 scan=74 key=4D held=04"},
      {"C-Home", "ch=00 scan=77 key=47 held=04"},
      {"C-End", "ch=00 scan=75 key=4F held=04"},
      {"Escape", "ch=1B scan=00 key=01 held=00"},
      {"Enter", "ch=0D scan=00 key=1C held=00"},
      {"BSpace", "ch=08 scan=00 key=0E held=00"},
      {"Tab", "ch=09 scan=00 key=0F held=00"},
      {"C-a", "ch=01 scan=00 key=1E held=04"},
      {"=A", "ch=41 scan=00 key=1E held=02"},
      {"=é", "ch=82 scan=00 key=00 held=00"},
      {"=½", "ch=AB scan=00 key=00 held=00"},
  };
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux, "Keys: 0"));
  int count = 0;
  for (const auto& c : cases) {
    if (c.tmuxKey[0] == '=')
      tmux.Literal(c.tmuxKey.substr(1));
    else
      tmux.Keys(c.tmuxKey);
    ++count;
    // Keys one at a time, so a lone Esc is not taken for the start of the next key's sequence.
    ASSERT_TRUE(tmux.WaitForText("Keys: " + std::to_string(count))) << c.tmuxKey;
    EXPECT_NE(tmux.Capture().find("Last key: " + c.shown), std::string::npos)
        << c.tmuxKey << " should give " << c.shown << "; the pane shows\n"
        << tmux.Capture();
  }
  // A character the code page lacks is refused with the bell: it is no key at all, and the next
  // key counts.
  EXPECT_EQ(tmux.Format("#{window_bell_flag}"), "0");
  tmux.Literal("€");
  tmux.Literal("z");
  ASSERT_TRUE(tmux.WaitForText("Keys: " + std::to_string(count + 1)));
  EXPECT_NE(tmux.Capture().find("Last key: ch=7A"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{window_bell_flag}"), "1");
  tmux.Literal("q");
}

// Keys typed while the program is busy reach it between its steps: those already read with the
// key that started the work, and those typed during it.
TEST_F(TerminalDemo, KeysTypedWhileBusyAreTakenBetweenSteps) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux, "Keys: 0"));
  tmux.Literal("pab");
  std::this_thread::sleep_for(100ms);
  tmux.Literal("cd");
  ASSERT_TRUE(tmux.WaitForText("Typed ahead: abcd|"));
  EXPECT_NE(tmux.Capture().find("Keys: 1"), std::string::npos) << tmux.Capture();
  tmux.Literal("q");
}

// Stopped with Ctrl+Z and brought back with fg, the program shows its whole screen again, not the
// blank one curses repaints, and goes on taking keys.
TEST_F(TerminalDemo, BackFromAStopTheScreenIsDrawnAgain) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux));
  tmux.Keys("C-z");
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) { return s.find("TERMINAL  DEMO") == std::string::npos; },
                           "the shell after the stop"));
  tmux.Type("fg");
  ASSERT_TRUE(tmux.WaitForText("TERMINAL  DEMO")) << tmux.Capture();
  const auto rows = tmux.CaptureLines();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(RightTrimmed(rows[1]), "  ╔════════════════════╗");
  EXPECT_EQ(RightTrimmed(rows[24]), "q quit  w width  b bell  t tone  e/x throw  a abort  s segv");
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitForText("Keys: 1")) << tmux.Capture();
  tmux.Literal("q");
}

struct WayOut {
  std::string name;
  std::string key;  // sent to the demo; empty when a signal is sent instead
  int signal;
  std::string exitStatus;  // as the shell reports it; empty when any failure will do
};

std::string SignalStatus(int sig) { return std::to_string(128 + sig); }

// Runs the demo in the pane, ends it the case's way and checks that the terminal is as it was:
// the same tty settings, the normal screen and a visible cursor. Returns what the pane shows.
std::string EndAndCompare(const Tmux& tmux, const WayOut& c, const std::string& extra = {}) {
  SCOPED_TRACE(c.name);
  const fs::path pidFile = tmux.dir() / (c.name + ".pid");
  const fs::path before = tmux.dir() / (c.name + ".before");
  const fs::path after = tmux.dir() / (c.name + ".after");
  tmux.Type("clear");
  // The wrapping shell survives Ctrl+C and Ctrl+\ (its trap) so it can report and compare. Its
  // reports are put together from a variable so that the typed line itself never shows them.
  const std::string script = "n=" + c.name + "; trap 'echo interrupted' INT QUIT; stty -g > " +
                             Quote(before.string()) + "; " + DemoCommand(pidFile) + extra +
                             "; echo \"$n status=$?\"; stty -g > " + Quote(after.string()) + "; cmp -s " +
                             Quote(before.string()) + " " + Quote(after.string()) +
                             " && echo \"$n-stty-same\" || echo \"$n-stty-changed\"";
  tmux.Type("sh -c " + Quote(script));
  if (!tmux.WaitForText("TERMINAL  DEMO")) return {};
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  if (c.signal) {
    std::ifstream in(pidFile);
    int pid = 0;
    in >> pid;
    EXPECT_GT(pid, 0);
    if (pid <= 0) return {};
    EXPECT_EQ(kill(pid, c.signal), 0);
  } else if (c.key.starts_with("C-")) {
    tmux.Keys(c.key);
  } else {
    tmux.Literal(c.key);
  }
  if (!tmux.WaitForText(c.name + "-stty-")) return {};
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find(c.name + "-stty-same"), std::string::npos) << shown;
  if (!c.exitStatus.empty())
    EXPECT_NE(shown.find(c.name + " status=" + c.exitStatus), std::string::npos) << shown;
  else
    EXPECT_EQ(shown.find(c.name + " status=0"), std::string::npos) << shown;
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  // The demo's screen is gone: the shell's own lines are what the pane shows.
  EXPECT_EQ(shown.find("TERMINAL  DEMO"), std::string::npos) << shown;
  return shown;
}

// Every way out of the program leaves the terminal as it found it.
TEST_F(TerminalDemo, EveryWayOutRestoresTheTerminal) {
  const WayOut cases[] = {
      {"quit", "q", 0, "0"},
      {"exception-caught-in-main", "e", 0, "2"},
      {"exception-nobody-catches", "x", 0, "134"},
      {"abort", "a", 0, "134"},
      {"segv", "s", 0, ""},  // the sanitizers may report it and exit in their own way
      {"ctrl-c", "C-c", 0, "130"},
      {"ctrl-backslash", "\x1c", 0, "131"},  // Ctrl+\ as the keyboard sends it
  };
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  for (const auto& c : cases) EndAndCompare(tmux, c);
}

// Every signal whose default action ends the process, sent from outside.
TEST_F(TerminalDemo, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  const WayOut cases[] = {
      {"sigterm", "", SIGTERM, SignalStatus(SIGTERM)},   {"sighup", "", SIGHUP, SignalStatus(SIGHUP)},
      {"sigint", "", SIGINT, SignalStatus(SIGINT)},      {"sigquit", "", SIGQUIT, SignalStatus(SIGQUIT)},
      {"sigusr1", "", SIGUSR1, SignalStatus(SIGUSR1)},   {"sigusr2", "", SIGUSR2, SignalStatus(SIGUSR2)},
      {"sigalrm", "", SIGALRM, SignalStatus(SIGALRM)},   {"sigpipe", "", SIGPIPE, SignalStatus(SIGPIPE)},
      {"sigxcpu", "", SIGXCPU, SignalStatus(SIGXCPU)},   {"sigxfsz", "", SIGXFSZ, SignalStatus(SIGXFSZ)},
      {"sigvtalrm", "", SIGVTALRM, SignalStatus(SIGVTALRM)}, {"sigprof", "", SIGPROF, SignalStatus(SIGPROF)},
      {"sigio", "", SIGIO, SignalStatus(SIGIO)},         {"sigpwr", "", SIGPWR, SignalStatus(SIGPWR)},
      {"sigstkflt", "", SIGSTKFLT, SignalStatus(SIGSTKFLT)}, {"sigrtmin", "", SIGRTMIN, SignalStatus(SIGRTMIN)},
      {"sigrtmax", "", SIGRTMAX, SignalStatus(SIGRTMAX)}, {"sigtrap", "", SIGTRAP, SignalStatus(SIGTRAP)},
      {"sigsys", "", SIGSYS, SignalStatus(SIGSYS)},      {"sigill", "", SIGILL, SignalStatus(SIGILL)},
      {"sigabrt", "", SIGABRT, SignalStatus(SIGABRT)},
      // The sanitizers take these and exit in their own way.
      {"sigbus", "", SIGBUS, ""},                        {"sigfpe", "", SIGFPE, ""},
      {"sigsegv", "", SIGSEGV, ""},
  };
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  for (const auto& c : cases) EndAndCompare(tmux, c);
}

// Signals ignored by whoever started the program (nohup, a script's trap) stay ignored: sent
// while it runs, they neither end it nor stop it taking keys.
TEST_F(TerminalDemo, SignalsIgnoredByTheStarterStayIgnored) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const fs::path pidFile = tmux.dir() / "ignored.pid";
  tmux.Type("sh -c " + Quote("trap '' USR1 HUP TERM; " + DemoCommand(pidFile) + "; echo \"ignored status=$?\""));
  ASSERT_TRUE(tmux.WaitForText("TERMINAL  DEMO"));
  int pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  for (int sig : {SIGUSR1, SIGHUP, SIGTERM}) EXPECT_EQ(kill(pid, sig), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(kill(pid, 0), 0) << "the demo ended on a signal it was started with ignored";
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitForText("Keys: 1")) << tmux.Capture();
  tmux.Literal("q");
  EXPECT_TRUE(tmux.WaitForText("ignored status=0")) << tmux.Capture();
}

// With an ending hook set, a request to end runs it once, after the terminal is back (its
// message stays on the screen), and the program then ends as the signal says. A fault does not
// run it.
TEST_F(TerminalDemo, AnEndingHookRunsBeforeTheProgramEnds) {
  const WayOut requests[] = {
      {"hook-ctrl-c", "C-c", 0, SignalStatus(SIGINT)},   {"hook-sigterm", "", SIGTERM, SignalStatus(SIGTERM)},
      {"hook-sighup", "", SIGHUP, SignalStatus(SIGHUP)}, {"hook-sigusr1", "", SIGUSR1, SignalStatus(SIGUSR1)},
      {"hook-sigalrm", "", SIGALRM, SignalStatus(SIGALRM)}, {"hook-sigpipe", "", SIGPIPE, SignalStatus(SIGPIPE)},
      {"hook-ctrl-backslash", "\x1c", 0, SignalStatus(SIGQUIT)},
  };
  const int numbers[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE, SIGQUIT};
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  for (size_t i = 0; i < std::size(requests); ++i) {
    const WayOut& c = requests[i];
    const fs::path hookFile = tmux.dir() / (c.name + ".hook");
    const std::string shown = EndAndCompare(tmux, c, " --hook " + Quote(hookFile.string()));
    std::ifstream in(hookFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "hook ran for signal " + std::to_string(numbers[i]) + "\n") << c.name;
    EXPECT_NE(shown.find("demo: ending on signal " + std::to_string(numbers[i])), std::string::npos)
        << c.name << "\n" << shown;
  }
  const fs::path hookFile = tmux.dir() / "fault.hook";
  EndAndCompare(tmux, {"hook-abort", "a", 0, "134"}, " --hook " + Quote(hookFile.string()));
  EXPECT_FALSE(fs::exists(hookFile));
}

TEST_F(TerminalDemo, SmallTerminalShowsAMessageUntilItGrows) {
  Tmux tmux(60, 20);
  ASSERT_TRUE(StartDemo(tmux, "too small"));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("It needs 80 columns and 25 rows;"), std::string::npos) << shown;
  EXPECT_NE(shown.find("it has 60 columns and 20 rows."), std::string::npos) << shown;
  // Keys typed blind are not taken.
  tmux.Literal("z");
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(tmux.Do("resize-window -t t -x 80 -y 25").status, 0);
  ASSERT_TRUE(tmux.WaitForText("TERMINAL  DEMO"));
  EXPECT_NE(tmux.Capture().find("Keys: 0"), std::string::npos) << tmux.Capture();
  // Shrinking again brings the message back; growing beyond 80 by 25 centres the screen.
  ASSERT_EQ(tmux.Do("resize-window -t t -x 70 -y 25").status, 0);
  ASSERT_TRUE(tmux.WaitForText("it has 70 columns and 25 rows."));
  ASSERT_EQ(tmux.Do("resize-window -t t -x 100 -y 29").status, 0);
  ASSERT_TRUE(tmux.WaitForText("TERMINAL  DEMO"));
  const auto rows = tmux.CaptureLines();
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(RightTrimmed(rows[3]), std::string(10, ' ') + "  ╔════════════════════╗");
  tmux.Literal("q");
}

TEST_F(TerminalDemo, FortyColumnsAreCentredWithTheBorderColour) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux));
  tmux.Literal("w");
  ASSERT_TRUE(tmux.WaitForText("FORTY"));
  const auto rows = tmux.CaptureLines();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].find("FORTY"), 20u);
  EXPECT_EQ(rows[1].find("EDGE"), 55u);  // ends in the 40-column screen's last column
  const auto cells = ParseColouredLine(tmux.ColouredLines()[0]);
  ASSERT_GE(cells.size(), 61u);
  EXPECT_EQ(cells[0].bg, 6);   // PC border 3 (cyan) is terminal colour 6
  EXPECT_EQ(cells[60].bg, 6);
  EXPECT_EQ(cells[20].bg, 0);
  tmux.Literal("w");
  ASSERT_TRUE(tmux.WaitForText("TERMINAL  DEMO"));
  tmux.Literal("q");
}

TEST_F(TerminalDemo, BlinkingTextComesAndGoes) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(StartDemo(tmux));
  bool seen = false, gone = false;
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!(seen && gone) && std::chrono::steady_clock::now() < end) {
    const auto rows = tmux.CaptureLines();
    if (rows.size() > 9) (rows[9].find("BLINKING") != std::string::npos ? seen : gone) = true;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(gone);
  tmux.Literal("q");
}

TEST_F(TerminalDemo, UnusableTermIsReportedNotCrashedOn) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  tmux.Type("s=status; env -u TERM " + Quote(kDemo) + "; echo \"unset $s=$?\"");
  ASSERT_TRUE(tmux.WaitForText("unset status="));
  tmux.Type("TERM=no-such-terminal " + Quote(kDemo) + "; echo \"unknown $s=$?\"");
  ASSERT_TRUE(tmux.WaitForText("unknown status="));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("demo: TERM is not set"), std::string::npos) << shown;
  EXPECT_NE(shown.find("unset status=2"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"no-such-terminal\" is not in the terminfo database"), std::string::npos) << shown;
  EXPECT_NE(shown.find("unknown status=2"), std::string::npos) << shown;
}

TEST(TerminalHost, WithoutATerminalItSaysSoAndWritesNothing) {
  char dir[] = "/tmp/talvena-noterm-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/out";
  const std::string err = std::string(dir) + "/err";
  const int status = std::system((Quote(kDemo) + " </dev/null >" + out + " 2>" + err).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream o(out), e(err);
  const std::string outText((std::istreambuf_iterator<char>(o)), {});
  const std::string errText((std::istreambuf_iterator<char>(e)), {});
  EXPECT_EQ(outText, "");  // not one escape sequence
  EXPECT_NE(errText.find("needs a terminal"), std::string::npos) << errText;
  fs::remove_all(dir);
}

}  // namespace
