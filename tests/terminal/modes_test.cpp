#include "console/terminal/modes.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Meta sends Escape: set while the program runs only when it is known to be off, and given back
// at the end only when the terminal said how it was. An unknown state is never touched.
TEST(TerminalModes, MetaSendsEscapeIsSetAndGivenBackOnlyWhenKnown) {
  struct Case {
    std::optional<int> answer;  // DECRQM's state, or no answer
    ModeState state;
    std::string whileRunning, atEnd;
  };
  const Case cases[] = {
      {std::nullopt, ModeState::unknown, "", ""},
      {0, ModeState::unknown, "", ""},  // the terminal does not know the mode
      {1, ModeState::on, "", "\x1b[?1036h"},
      {2, ModeState::off, "\x1b[?1036h", "\x1b[?1036l"},
      {3, ModeState::alwaysOn, "", ""},
      {4, ModeState::alwaysOff, "", ""},
      {7, ModeState::unknown, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? std::to_string(*c.answer) : std::string("no answer"));
    const ModeState state = ModeFromReport(c.answer);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(MetaWhileRunning(state), c.whileRunning);
    EXPECT_EQ(MetaAtEnd(state), c.atEnd);
  }
  // The attributes request comes second, so its answer follows the mode's.
  EXPECT_EQ(MetaStateQuery(), "\x1b[?1036$p\x1b[c");
}

// A palette string that shows what it was asked for: index and the three thousandths.
std::string Xterm4(int i, int r, int g, int b) {
  return "\x1b]4;" + std::to_string(i) + ";" + std::to_string(r) + "," + std::to_string(g) + "," +
         std::to_string(b) + "\x1b\\";
}
std::string LinuxP(int i, int r, int g, int b) {
  return "\x1b]P" + std::to_string(i) + ":" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}
std::string Cs(const std::string& colour) { return "\x1b]12;" + colour + "\x07"; }

// Each terminal's own strings where its entry has them; the xterm form where its palette string
// is xterm's; nothing where a change could not be put back.
TEST(TerminalModes, ColoursWhereTheTerminalTakesThemAndBackAtTheEnd) {
  struct Case {
    std::string name;
    ColourCaps caps;
    int colours;
    bool keepPalette;
    int paletteEntries;  // how many colours the start sets
    bool cursor;         // the cursor's colour is set
    std::string leave;
  };
  const ColourCaps xterm256{Xterm4, "\x1b]104\x07", Cs, "\x1b]112\x07"};
  const ColourCaps urxvt{Xterm4, "", {}, ""};           // palette strings only
  const ColourCaps linuxConsole{LinuxP, "\x1b]R", {}, ""};
  const ColourCaps tmux{{}, "", Cs, "\x1b]112\x07"};     // cursor only
  const ColourCaps paletteNoReset{LinuxP, "", {}, ""};
  const Case cases[] = {
      {"xterm-256color", xterm256, 16, false, 16, true, "\x1b]104\x07\x1b]112\x07"},
      {"xterm-256color, palette kept", xterm256, 16, true, 0, true, "\x1b]112\x07"},
      {"xterm-256color, 8 colours", xterm256, 8, false, 8, true, "\x1b]104\x07\x1b]112\x07"},
      {"xterm-256color, no colours", xterm256, 0, false, 0, true, "\x1b]112\x07"},
      {"rxvt-unicode", urxvt, 16, false, 16, true, "\x1b]104\x07\x1b]112\x07"},
      {"linux", linuxConsole, 16, false, 16, false, "\x1b]R"},
      {"tmux", tmux, 16, false, 0, true, "\x1b]112\x07"},
      {"a palette that cannot be put back", paletteNoReset, 16, false, 0, false, ""},
      {"none", ColourCaps{}, 16, false, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourStrings got = Colours(c.caps, c.colours, c.keepPalette);
    EXPECT_EQ(got.leave, c.leave);
    const std::string mark = c.caps.initc ? c.caps.initc(0, 0, 0, 0).substr(0, 3) : std::string("\x1b]4");
    int entries = 0;
    for (size_t at = got.enter.find(mark); at != std::string::npos; at = got.enter.find(mark, at + 1)) ++entries;
    EXPECT_EQ(entries, c.paletteEntries) << got.enter;
    EXPECT_EQ(got.enter.find("\x1b]12;") != std::string::npos, c.cursor) << got.enter;
    if (c.paletteEntries == 0) continue;
    // The PC's colours in the terminal's order: ANSI 1 is PC red, 3 brown, 4 blue, 6 cyan,
    // 7 light grey; 9 light red, 12 light blue, 15 white.
    for (const std::string& colour : {c.caps.initc(0, 0, 0, 0), c.caps.initc(1, 667, 0, 0),
                                      c.caps.initc(3, 667, 334, 0), c.caps.initc(4, 0, 0, 667),
                                      c.caps.initc(6, 0, 667, 667), c.caps.initc(7, 667, 667, 667)})
      EXPECT_NE(got.enter.find(colour), std::string::npos) << "missing " << colour.substr(1);
    if (c.paletteEntries < 16) {
      EXPECT_EQ(got.enter.find(c.caps.initc(8, 334, 334, 334)), std::string::npos);
      continue;
    }
    for (const std::string& colour : {c.caps.initc(9, 1000, 334, 334), c.caps.initc(12, 334, 334, 1000),
                                      c.caps.initc(14, 334, 1000, 1000), c.caps.initc(15, 1000, 1000, 1000)})
      EXPECT_NE(got.enter.find(colour), std::string::npos) << "missing " << colour.substr(1);
  }
}

// Only a window smaller than the screen in some dimension is asked to grow, and only that
// dimension grows.
TEST(TerminalModes, AWindowTooSmallIsAskedForTheScreensSizeKeepingALargerDimension) {
  struct Case {
    WindowSize now;
    std::optional<WindowSize> asked;
  };
  const WindowSize screen{25, 80};
  const Case cases[] = {
      {{24, 80}, WindowSize{25, 80}},  {{20, 100}, WindowSize{25, 100}}, {{40, 60}, WindowSize{40, 80}},
      {{10, 10}, WindowSize{25, 80}},  {{25, 80}, std::nullopt},         {{50, 132}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now.cols) + "x" + std::to_string(c.now.rows));
    EXPECT_EQ(GrownSize(c.now, screen), c.asked);
  }
  EXPECT_EQ(SizeRequest({25, 100}), "\x1b[8;25;100t");
}

}  // namespace
}  // namespace console
