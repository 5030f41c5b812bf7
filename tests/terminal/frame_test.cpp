#include "console/terminal/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "format/cp437.h"

namespace console {
namespace {

// One row of a frame as UTF-8 text.
std::string RowText(const Frame& f, int row) {
  std::string s;
  for (const auto& c : f.cells[static_cast<size_t>(row)]) format::AppendUtf8(s, c.glyph);
  return s;
}

TEST(TerminalColour, RedAndBlueBitsSwapBrightnessKept) {
  // PC: 1 blue, 2 green, 4 red. Terminal: 1 red, 2 green, 4 blue.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(TerminalColour(pc), expected[pc]) << "PC colour " << pc;
}

TEST(TerminalColour, StyleByTerminalColourCount) {
  struct Case {
    int fg, bg, colours;
    Style expected;
  };
  const Case cases[] = {
      {14, 1, 16, {11, 4, false, false}},  // yellow on blue: bright yellow colour on a 16-colour terminal
      {14, 1, 256, {11, 4, false, false}},
      {14, 1, 8, {3, 4, true, false}},     // brown made bright by bold on an 8-colour one
      {4, 0, 8, {1, 0, false, false}},     // red
      {8, 0, 8, {0, 0, true, false}},      // dark grey is bold black
      {7, 0, 0, {7, 0, false, false}},     // no colour at all
      {0, 7, 0, {7, 0, false, true}},      // a coloured background shows reversed
      {15, 1, 0, {7, 0, true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StyleFor(c.fg, c.bg, c.colours), c.expected) << c.fg << " on " << c.bg << " with " << c.colours;
}

TEST(Compose, ShowsTheVisiblePageWithGlyphsColoursAndCursor) {
  Screen s;
  s.SetColor(14, 1);
  s.Locate(3, 5, true);
  s.Write(std::string("\xC9\xCD\xBB\x01", 4));
  // Drawing on a page that is not shown must not reach the terminal.
  s.SetPages(1, 0);
  s.Locate(1, 1);
  s.Write("hidden");

  const Frame f = Compose(s);
  EXPECT_EQ(RowText(f, 2).substr(0, 4 + 3 * 4), "    ╔═╗☺");
  EXPECT_EQ(RowText(f, 0).substr(0, 6), "      ");
  const ShownCell& c = f.cells[2][4];
  EXPECT_EQ(c.fg, 14);
  EXPECT_EQ(c.bg, 1);
  EXPECT_FALSE(c.blink);
  EXPECT_TRUE(f.cursorShown);
  EXPECT_EQ(f.cursorRow, 0);  // the screen keeps one cursor, moved by the writing
  EXPECT_EQ(f.cursorColumn, 6);
}

TEST(Compose, BlinkingForegroundAndBackgroundAboveSeven) {
  Screen s;
  s.SetColor(30, 12);  // yellow blinking; background 12 shows as 4
  s.Write("E");
  const Frame f = Compose(s);
  const ShownCell& c = f.cells[0][0];
  EXPECT_EQ(c.glyph, U'E');
  EXPECT_EQ(c.fg, 14);
  EXPECT_EQ(c.bg, 4);
  EXPECT_TRUE(c.blink);
}

TEST(Compose, FortyColumnsSitInTheMiddleWithTheBorderBeside) {
  Screen s;
  s.SetWidth(40);
  s.SetColor(7, 0, 3);
  s.ClearScreen();
  s.Write("FORTY");
  s.Locate(2, 40, true);
  const Frame f = Compose(s);
  EXPECT_EQ(FrameOffset(40), 20);
  EXPECT_EQ(RowText(f, 0).substr(20, 5), "FORTY");
  for (int c : {0, 19, 60, 79}) {
    EXPECT_EQ(f.cells[0][static_cast<size_t>(c)].glyph, U' ') << c;
    EXPECT_EQ(f.cells[0][static_cast<size_t>(c)].bg, 3) << c;
  }
  EXPECT_EQ(f.cells[0][20].bg, 0);
  EXPECT_EQ(f.cursorRow, 1);
  EXPECT_EQ(f.cursorColumn, 59);
}

TEST(Compose, CursorAfterTheLastColumnStaysOnTheScreen) {
  Screen s;
  s.Locate(25, 80, true);
  s.Write("x");  // leaves a wrap pending
  const Frame f = Compose(s);
  EXPECT_EQ(f.cursorRow, 24);
  EXPECT_LE(f.cursorColumn, 79);
}

TEST(WithBlink, OffPhaseBlanksOnlyBlinkingText) {
  Frame f;
  f.cells[0][0] = {U'E', 14, 1, true};
  f.cells[0][1] = {U'x', 7, 0, false};
  const Frame off = WithBlink(f, false);
  EXPECT_EQ(off.cells[0][0], (ShownCell{U' ', 14, 1, true}));
  EXPECT_EQ(off.cells[0][1], f.cells[0][1]);
  EXPECT_EQ(WithBlink(f, true), f);
  EXPECT_TRUE(f.HasBlink());
  EXPECT_FALSE(Frame{}.HasBlink());
}

TEST(ChangedRuns, OnlyTheCellsThatDiffer) {
  const Frame a;
  EXPECT_TRUE(ChangedRuns(a, a).empty());

  Frame b = a;
  b.cells[3][10].glyph = U'A';
  b.cells[3][11].glyph = U'B';
  b.cells[3][14].bg = 4;  // a colour change is a change
  b.cells[24][79].glyph = U'Z';
  b.cells[5][0].blink = true;  // so is the start of blinking
  const std::vector<console::Run> expected = {{3, 10, 2}, {3, 14, 1}, {5, 0, 1}, {24, 79, 1}};
  EXPECT_EQ(ChangedRuns(a, b), expected);
}

TEST(ChangedRuns, CursorAloneChangesNoCell) {
  Frame a;
  Frame b = a;
  b.cursorRow = 7;
  b.cursorShown = true;
  EXPECT_TRUE(ChangedRuns(a, b).empty());
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace console
