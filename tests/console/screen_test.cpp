#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/devices/device_error.h"

namespace console {
namespace {

TEST(ScreenTest, ColoursBlinkAndBackgroundFold) {
  Screen s;
  s.SetColor(30, 7);
  // Foreground 30 is 16 + 14: the 16 becomes the blink bit 0x80 and 14 stays as the colour.
  // Background 7 sits in bits 4 to 6 as 0x70.
  EXPECT_EQ(s.attribute(), 0x80 | 0x70 | 14);
  s.SetColor(std::nullopt, 12);  // background 8-15 shows as 0-7
  EXPECT_EQ(AttrBg(s.attribute()), 4);
  EXPECT_EQ(AttrFg(s.attribute()), 14);
  EXPECT_TRUE(AttrBlink(s.attribute()));
  s.SetColor(7, 0, 3);
  EXPECT_EQ(s.border(), 3);
  EXPECT_THROW(s.SetColor(32), DeviceError);
}

TEST(ScreenTest, LocateKeepsOmittedArgumentsAndChecksRange) {
  Screen s;
  s.Locate(10, 20, true);
  s.Locate(std::nullopt, 5);
  EXPECT_EQ(s.CursorRow(), 10);
  EXPECT_EQ(s.CursorColumn(), 5);
  EXPECT_TRUE(s.cursorShown());
  s.Locate(std::nullopt, std::nullopt, false);
  EXPECT_EQ(s.CursorRow(), 10);
  EXPECT_FALSE(s.cursorShown());
  EXPECT_THROW(s.Locate(26), DeviceError);
  EXPECT_THROW(s.Locate(1, 81), DeviceError);
  s.SetWidth(40);
  EXPECT_THROW(s.Locate(1, 41), DeviceError);
}

TEST(ScreenTest, AFullLineThenLineEndTakesOneRow) {
  Screen s;
  s.Locate(3, 1);
  s.Write(std::string(80, 'x'));
  // The line end uses up the pending wrap, so the cursor goes from row 3 to 4, not 5.
  s.LineEnd();
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorColumn(), 1);
  // Without a line end the next byte wraps.
  s.Locate(5, 79);
  s.Write("abc");
  EXPECT_EQ(s.RowText(0, 5).substr(78), "ab");
  EXPECT_EQ(s.RowText(0, 6)[0], 'c');
}

TEST(ScreenTest, ALocateThatOnlyShowsOrHidesTheCursorKeepsAPendingWrap) {
  Screen s;
  s.Locate(5, 1);
  s.Write(std::string(80, 'a'));
  s.Locate(std::nullopt, std::nullopt, true);
  s.Write("b");
  EXPECT_EQ(s.At(0, 5, 80).ch, 'a');
  EXPECT_EQ(s.At(0, 6, 1).ch, 'b');
  // A row or a column given moves the cursor there: the wrap is gone.
  s.Locate(8, 1);
  s.Write(std::string(80, 'c'));
  // Only the row is given, so the column stays 80 and "d" overwrites the last "c" instead of
  // wrapping.
  s.Locate(8);
  s.Write("d");
  EXPECT_EQ(s.At(0, 8, 80).ch, 'd');
  EXPECT_EQ(s.At(0, 9, 1).ch, ' ');
}

TEST(ScreenTest, LineEndOnTheLastRowScrolls) {
  Screen s;
  s.Locate(1, 1);
  s.Write("top");
  s.Locate(25, 1);
  s.Write("bottom");
  s.LineEnd();
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.RowText(0, 24).substr(0, 6), "bottom");
  // The scroll pushed "top" off the screen and moved the blank row 2 up.
  EXPECT_EQ(s.RowText(0, 1).substr(0, 3), "   ");
  EXPECT_EQ(s.scrolls(), 1u);
}

TEST(ScreenTest, WritingTheBottomRightCellDoesNotScroll) {
  Screen s;
  s.Locate(25, 80);
  s.Write("#");
  EXPECT_EQ(s.scrolls(), 0u);
  EXPECT_EQ(s.At(0, 25, 80).ch, '#');
}

TEST(ScreenTest, PagesAreWrittenAndShownSeparately) {
  Screen s;
  s.Write("zero");
  s.CopyPage(0, 1);
  s.SetPages(1, 0);
  s.Locate(1, 1);
  s.Write("ONE!");
  EXPECT_EQ(s.RowText(0, 1).substr(0, 4), "zero");
  EXPECT_EQ(s.RowText(1, 1).substr(0, 4), "ONE!");
  EXPECT_EQ(s.visiblePage(), 0);
  // With the second argument omitted, the shown page follows the written one.
  s.SetPages(2);
  EXPECT_EQ(s.visiblePage(), 2);
  EXPECT_THROW(s.SetPages(4), DeviceError);
}

TEST(ScreenTest, WidthChangeClearsAndShowsPageZero) {
  Screen s;
  s.SetPages(2);
  s.Write("x");
  s.SetWidth(40);
  EXPECT_EQ(s.width(), 40);
  EXPECT_EQ(s.visiblePage(), 0);
  // The "x" went to page 2, so a width change must clear more than page 0.
  EXPECT_EQ(s.At(2, 1, 1).ch, ' ');
  EXPECT_EQ(s.RowText(0, 1).size(), 40u);
  EXPECT_THROW(s.SetWidth(60), DeviceError);
}

TEST(ScreenTest, ClearUsesCurrentColours) {
  Screen s;
  s.SetColor(0, 7);
  s.Locate(5, 5);
  s.ClearScreen();
  EXPECT_EQ(s.At(0, 25, 80).attr, 0x70);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);
}

}  // namespace
}  // namespace console
