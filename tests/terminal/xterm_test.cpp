// The program in a real xterm, with real key events: what a terminal in each locale shows, Alt
// with a digit as the function key it stands in for, the terminal given back as it was, and a
// window too small for the screen made large enough.
#include <gtest/gtest.h>

#include "support/xterm.h"

#include <signal.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;
const std::string kTalvena = TALVENA_BINARY;

class InXterm : public OnXServer {
 protected:
  InXterm() : OnXServer("xterm") {}
  // The program's main menu on the screen of a new xterm.
  void ToMainMenu(const Xterm& t) {
    ASSERT_TRUE(t.started()) << "xterm did not start: " << t.WhyNotStarted();
    ASSERT_TRUE(t.WaitForText("Press any key"));
    t.Keys("space");
    ASSERT_TRUE(t.WaitForText("M A I N   M E N U"));
  }
};

std::string Row(const std::vector<std::string>& rows, const std::string& holding, int below = 0) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(holding) != std::string::npos && i + below < rows.size())
      return RightTrimmed(rows[i + static_cast<size_t>(below)]);
  return "(no row holds " + holding + ")";
}

// Frames in the terminal's own line drawing where the locale is not UTF-8 (xterm prints those as
// their VT100 letters), ASCII for the other glyphs, every cell where it is in UTF-8.
TEST_F(InXterm, EachLocaleShowsTheScreenInCharactersItHasAndInTheSameCells) {
  struct Case {
    std::string lang;
    std::string title, item, prompt;  // the main menu's top edge, first item and bottom edge
  };
  const Case cases[] = {
      {"C", "              lqqqqqqqqqqqqqqq M A I N   M E N U  qqqqqqqqqqqqqqqqk",
       "              x                      Male                         x",
       "              mqqqqSelect a <Character> or use the ^ v <qjkeysqqqqj"},
      {"C.UTF-8", "              ╔═══════════════ M A I N   M E N U  ════════════════╗",
       "              ║                      Male                         ║",
       "              ╚════Select a <Character> or use the ↑ ↓ ◄─┘keys════╝"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Xterm t(x_, c.lang, Quote(kTalvena), dir_);
    ToMainMenu(t);
    if (HasFatalFailure()) return;
    const auto rows = t.Screen();
    EXPECT_EQ(Row(rows, "M A I N"), c.title);
    EXPECT_EQ(Row(rows, "M A I N", 1), c.item);
    EXPECT_EQ(Row(rows, "M A I N", 7), c.prompt);
    if (c.lang != "C") continue;
    for (const auto& row : rows)
      for (unsigned char ch : row) ASSERT_LT(ch, 0x80) << "a character the terminal cannot show in: " << row;
  }
}

// Alt+1 .. Alt+0 stand in for F1 .. F10 in a stock xterm, which sends them as 8-bit bytes unless
// asked for Esc and the digit. In the name field Alt+0 (F10) types nothing, a typed "±" stays a
// letter, a letter the code page lacks sounds the bell; after Enter F10 leads to the roster menu
// and Alt+1 (F1) from there to the main menu.
TEST_F(InXterm, AltWithADigitIsTheFunctionKeyAndNeverALetter) {
  struct Case {
    std::string lang;
    std::string typed;  // before Alt+0
    std::string shown;  // the name field then
  };
  const Case cases[] = {
      {"C.UTF-8", "ab±", "AB±C"},
      {"C", "ab", "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Xterm t(x_, c.lang, Quote(kTalvena), dir_);
    ToMainMenu(t);
    if (HasFatalFailure()) return;
    t.Keys("m 1");
    ASSERT_TRUE(t.WaitForText("MALE NAME"));
    t.Type(c.typed);
    t.Keys("alt+0");
    t.Type("c");
    ASSERT_TRUE(t.WaitFor([&](const auto& rows) { return Row(rows, "MALE NAME").ends_with(c.shown); },
                          "the name " + c.shown));
    if (c.lang == "C.UTF-8") {
      const int before = t.Bells();
      t.Type("Ł");
      ASSERT_TRUE(t.WaitFor([&](const auto&) { return t.Bells() > before; }, "the bell for Ł"));
      EXPECT_TRUE(Row(t.Screen(), "MALE NAME").ends_with(c.shown));
    }
    t.Keys("Return");
    ASSERT_TRUE(t.WaitForText("M A L E   M E N U"));
    t.Keys("alt+1");
    ASSERT_TRUE(t.WaitForText("M A I N   M E N U"));
  }
}

// Once the program has ended, however it ended, Alt+1 reaches the shell as the terminal sent it
// before: a stock xterm's 8-bit form (as UTF-8), or Esc and the digit in an xterm set up with
// Meta sends Escape.
TEST_F(InXterm, EveryWayOutGivesAltBackAsItWas) {
  struct Setup {
    std::string name;
    std::vector<std::string> resources;
    std::string altOne;  // what Alt+1 sends, as od shows it
  };
  const Setup setups[] = {
      {"stock", {}, " c2 b1"},
      {"meta sends escape", {"XTerm*metaSendsEscape: true"}, " 1b 31"},
  };
  struct Case {
    std::string name;
    std::string keys;  // typed at the main menu; none when a signal ends the program
    int signal;
  };
  const Case cases[] = {
      {"quit", "q", 0},
      {"sigterm", "", SIGTERM},  // the normal restore, after the program's ending hook
      {"sigabrt", "", SIGABRT},  // the restore from inside the signal handler
  };
  for (const Setup& s : setups) {
    for (const Case& c : cases) {
      SCOPED_TRACE(s.name + ", " + c.name);
      const std::string tag = std::to_string(s.resources.size()) + c.name;
      const fs::path pid = dir_ / (tag + ".pid"), ready = dir_ / (tag + ".ready"), keys = dir_ / (tag + ".keys");
      const std::string command = "sh -c 'echo $$ > " + pid.string() + "; exec \"$0\"' " + Quote(kTalvena) +
                                  "; stty raw -echo; echo > " + ready.string() + "; head -c 2 | od -An -tx1 > " +
                                  keys.string();
      Xterm t(x_, "C.UTF-8", command, dir_, {"80x25", s.resources});
      ToMainMenu(t);
      if (HasFatalFailure()) return;
      if (c.signal) {
        ASSERT_TRUE(SignalPidFile(pid, c.signal));
      } else {
        t.Keys(c.keys);
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(ready) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ASSERT_TRUE(fs::exists(ready)) << "the program did not end";
      t.Keys("alt+1");
      std::string got;
      while (got.empty() && std::chrono::steady_clock::now() < end + std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::ifstream in(keys);
        std::getline(in, got);
      }
      EXPECT_EQ(got, s.altOne);
    }
  }
}

// Started in an 80x24 xterm (a desktop's default), the program asks for the row it lacks and
// reaches its title screen with no hand on the window; once it has ended the window is 80x24
// again. xterm takes such a request once its window operations are allowed (the README's line
// for xterm); as it comes it refuses them all.
TEST_F(InXterm, AnEightyByTwentyFourWindowGrowsForTheProgramAndShrinksBack) {
  const fs::path size = dir_ / "size";
  const std::string command = Quote(kTalvena) + "; while :; do stty size > " + size.string() + ".new && mv " +
                              size.string() + ".new " + size.string() + "; sleep 0.1; done";
  Xterm t(x_, "C.UTF-8", command, dir_, {"80x24", {"XTerm*allowWindowOps: true"}});
  ASSERT_TRUE(t.started()) << "xterm did not start: " << t.WhyNotStarted();
  // The title screen whole: its last row is the 25th.
  ASSERT_TRUE(t.WaitForText("Press any key"));
  const auto rows = t.Screen();
  ASSERT_GE(rows.size(), 25u);
  for (const auto& row : rows) EXPECT_EQ(row.find("too small"), std::string::npos) << row;
  t.Keys("space");
  ASSERT_TRUE(t.WaitForText("M A I N   M E N U"));
  t.Keys("q");
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got != "24 80" && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(size);
    std::getline(in, got);
  }
  EXPECT_EQ(got, "24 80");
}

}  // namespace
