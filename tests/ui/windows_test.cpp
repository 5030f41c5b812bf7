#include "ui/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui_fixture.h"

namespace {

using console::KeyEvent;
using console::MakeAttr;
using ui::TextLines;
using ui::WindowSpec;
using ui_test::UiTest;

// The leading blanks belong to the items and centre them by hand. The first item is the longest
// with 49 characters and so sets the width of the window; shorter ones are filled out with blanks.
const std::vector<std::string> kMainItems = {
    "                     Male                        ",
    "                    Female",
    "                  Directions",
    "                   Utilities",
    "               Set Default Drive",
    "                     Quit",
};
const std::string kMainTitle = " M A I N   M E N U  ";
// \x18 and \x19 are arrow glyphs, and \x11\xC4\xD9 together draw the bent arrow of the Enter key.
// Each is one cell, so the prompt takes 32 + 7 + 4 = 43 columns.
const std::string kMainPrompt = std::string("Select a <Character> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";

// Returns a fresh spec each time, because Windows writes the result into its selection field. With
// 49 columns of text the window spans columns 15 to 15 + 49 + 3 = 67, and with six items rows 9 to
// 16.
WindowSpec MainMenuSpec() { return {.action = 2, .edgeType = 2, .top = 9, .left = 15, .borderFg = 2, .textFg = 0, .textBg = 7, .highlightFg = 10, .highlightBg = 0, .titleFg = 2, .promptFg = 2}; }

// Cuts or fills s to exactly w characters, as the window does with its text rows.
std::string Fit(const std::string& s, size_t w) {
  std::string r = s.substr(0, w);
  r.resize(w, ' ');
  return r;
}

// Thrown by a key trap to leave a menu from inside.
struct Jump {};

// --- drawing ---

TEST_F(UiTest, MainMenuWindowCoversItsRowsAndColumnsAndNothingElse) {
  ASSERT_EQ(kMainItems[0].size(), 49u);
  ASSERT_EQ(kMainTitle.size(), 20u);
  ASSERT_EQ(kMainPrompt.size(), 43u);
  FillPageZero();
  WindowSpec window = MainMenuSpec();
  window.action = ui::WindowAction::kDrawOnly;
  ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);

  ASSERT_EQ(screen().visiblePage(), 1);
  // Top edge with the title from column 31, bottom edge with the prompt from column 20.
  const std::string before31(31 - 16, '\xCD');
  const std::string after31(67 - 31 - 20, '\xCD');
  EXPECT_EQ(Text(1, 9, 14, 55), "." + ("\xC9" + before31 + kMainTitle + after31 + "\xBB") + ".");
  const std::string before20(20 - 16, '\xCD');
  const std::string after20(67 - 20 - 43, '\xCD');
  EXPECT_EQ(Text(1, 16, 14, 55), "." + ("\xC8" + before20 + kMainPrompt + after20 + "\xBC") + ".");
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(Text(1, 9 + i, 14, 55), ".\xBA " + Fit(kMainItems[static_cast<size_t>(i - 1)], 49) + " \xBA.")
        << "item " << i;
  // Nothing outside the window changes.
  EXPECT_EQ(Text(1, 8, 1, 80), std::string(80, '.'));
  EXPECT_EQ(Text(1, 17, 1, 80), std::string(80, '.'));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Text(0, r, 1, 80), std::string(80, '.'));
}

struct FrameCase {
  int16_t edgeType;
  std::string corners;  // top-left, top-right, bottom-left, bottom-right
  char vertical;
  char horizontal;
};

// Runs the same window once per edge type; just the frame characters differ.
class FrameTest : public UiTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, FrameCharactersAndEveryColourPair) {
  const FrameCase& fc = GetParam();
  // Distinct colours for every part; border blinks.
  WindowSpec window{.edgeType = fc.edgeType, .top = 5, .left = 10, .borderFg = 20, .borderBg = 1, .textFg = 14, .textBg = 2, .titleFg = 11, .titleBg = 3, .promptFg = 13, .promptBg = 5};
  // The longer item has 8 characters, so the right edge is 10 + 8 + 3 = 21, and the shorter one
  // must be filled to the same width.
  ui::Windows(con.display(), con.keys(), window, {"ab", "abcdefgh"}, "T", "P");
  // w = 8: rows 5-8, columns 10-21.
  const uint8_t border = MakeAttr(20, 1);
  const uint8_t text = MakeAttr(14, 2);
  // The cast matters for the line-drawing characters: where char is signed, \xC9 is negative and
  // would never equal the unsigned cell value.
  const auto frameCell = [&](int r, int c, char expected) {
    EXPECT_EQ(screen().At(1, r, c).ch, static_cast<uint8_t>(expected)) << r << "," << c;
    EXPECT_EQ(Attr(1, r, c), border) << r << "," << c;
  };
  frameCell(5, 10, fc.corners[0]);
  frameCell(5, 21, fc.corners[1]);
  frameCell(8, 10, fc.corners[2]);
  frameCell(8, 21, fc.corners[3]);
  for (int c = 11; c <= 20; ++c) {
    // This cell has its own colours and is checked at the end.
    if (c == 15) continue;  // title and prompt column
    frameCell(5, c, fc.horizontal);
    frameCell(8, c, fc.horizontal);
  }
  for (int r = 6; r <= 7; ++r) {
    frameCell(r, 10, fc.vertical);
    frameCell(r, 21, fc.vertical);
    // Columns 11 and 20 are the blank margins beside the text; they take the text colours, not the
    // border's.
    for (int c = 11; c <= 20; ++c) EXPECT_EQ(Attr(1, r, c), text) << r << "," << c;
  }
  EXPECT_EQ(Text(1, 6, 11, 10), " ab       ");
  EXPECT_EQ(Text(1, 7, 11, 10), " abcdefgh ");
  // (10 - 1 + 21 + 1) div 2 = 15.
  EXPECT_EQ(Text(1, 5, 15, 1), "T");
  EXPECT_EQ(Attr(1, 5, 15), MakeAttr(11, 3));
  EXPECT_EQ(Text(1, 8, 15, 1), "P");
  EXPECT_EQ(Attr(1, 8, 15), MakeAttr(13, 5));
}

// Type 0 still draws a frame, made of blanks in the border colours. Type 1 uses single lines and
// type 2 double lines.
INSTANTIATE_TEST_SUITE_P(EdgeTypes, FrameTest,
                         ::testing::Values(FrameCase{0, "    ", ' ', ' '},
                                           FrameCase{1, "\xDA\xBF\xC0\xD9", '\xB3', '\xC4'},
                                           FrameCase{2, "\xC9\xBB\xC8\xBC", '\xBA', '\xCD'}));

TEST_F(UiTest, ComposedOffScreenThenShownWhole) {
  FillPageZero();
  // A copy, because the comparisons below need the page as it was before the call.
  const console::Screen::Page original = screen().page(0);
  WindowSpec window = MainMenuSpec();
  window.action = 0;
  // Recording is on just for the call, so the filling of page 0 adds no steps.
  host.recording = true;
  ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);
  host.recording = false;

  // Every step up to showing the window saw page 0 displayed and untouched; after that the whole
  // window was on view at once.
  ASSERT_FALSE(host.steps.empty());
  // The size stands for "never shown", which the ASSERT_LT after the loop turns into a failure.
  size_t shownAt = host.steps.size();
  for (size_t i = 0; i < host.steps.size(); ++i)
    if (host.steps[i].visiblePage != 0) {
      shownAt = i;
      break;
    }
  ASSERT_LT(shownAt, host.steps.size());
  // With just a few steps before the switch, the comparison below would say little about how the
  // window was composed.
  ASSERT_GT(shownAt, 10u);
  for (size_t i = 0; i < shownAt; ++i) EXPECT_TRUE(host.steps[i].visible == original) << "step " << i;
  for (size_t i = shownAt; i < host.steps.size(); ++i) {
    EXPECT_EQ(host.steps[i].visiblePage, 1);
    // Each later step is compared with the finished page, so a cell drawn after the switch would
    // fail here.
    EXPECT_TRUE(host.steps[i].visible == screen().page(1)) << "step " << i;
  }
  EXPECT_EQ(screen().activePage(), 1);
  EXPECT_EQ(screen().visiblePage(), 1);
  // Page 0 has to survive unchanged, since popping the window brings it back.
  EXPECT_TRUE(screen().page(0) == original);
}

// The cursor is made visible first, so that finding it hidden afterwards is the doing of Windows.
// Its position is restored although the drawing moved it. The d picks the third item,
// "Directions".
TEST_F(UiTest, CursorComesBackHidden) {
  con.display().Locate(12, 34, true);
  WindowSpec window = MainMenuSpec();
  host.Type("d");
  ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);
  EXPECT_EQ(window.selection, 3);
  EXPECT_EQ(con.display().CursorRow(), 12);
  EXPECT_EQ(con.display().CursorColumn(), 34);
  EXPECT_FALSE(screen().cursorShown());
}

TEST_F(UiTest, FourNestedWindowsAndThreePops) {
  FillPageZero();
  // Page 3 is the last, so the fourth window has to share it with the third.
  const std::vector<int> pages = {1, 2, 3, 3};
  for (int k = 0; k < 4; ++k) {
    // Each window is three rows high and starts five below the one before, at rows 2, 7, 12 and
    // 17, so they do not overlap. The label stands one row down and two columns in.
    WindowSpec window{.edgeType = 1, .top = static_cast<int16_t>(2 + 5 * k), .left = 5};
    const std::string label = "window " + std::to_string(k + 1);
    host.steps.clear();
    // Just the fourth window is watched, because it is the one drawn on a visible page.
    host.recording = k == 3;
    ui::Windows(con.display(), con.keys(), window, {label}, "", "");
    host.recording = false;
    EXPECT_EQ(screen().visiblePage(), pages[static_cast<size_t>(k)]);
    EXPECT_EQ(screen().activePage(), pages[static_cast<size_t>(k)]);
    EXPECT_EQ(Text(screen().visiblePage(), 3 + 5 * k, 7, 8), label);
  }
  // The fourth was drawn on the page on display: the user saw it half done.
  bool sawPartial = false;
  for (const auto& s : host.steps) {
    EXPECT_EQ(s.visiblePage, 3);
    // Indexes count from 0, so [17][6] is row 18, column 7: the first letter of "window 4". A step
    // that has this cell filled but still differs from the final page caught the window half
    // drawn.
    if (s.visible != screen().page(3) && s.visible[17][6].ch != '.') sawPartial = true;
  }
  EXPECT_TRUE(sawPartial);

  ui::PopWindowPage(con.display());
  EXPECT_EQ(screen().visiblePage(), 2);
  EXPECT_EQ(Text(2, 8, 7, 8), "window 2");
  // Row 13 held the third window's label on page 3. Dots here show that page 2 was left alone when
  // that window was opened.
  EXPECT_EQ(Text(2, 13, 7, 8), "........");
  ui::PopWindowPage(con.display());
  ui::PopWindowPage(con.display());
  EXPECT_EQ(screen().visiblePage(), 0);
  EXPECT_EQ(screen().activePage(), 0);
  EXPECT_EQ(Text(0, 3, 7, 8), "........");
  // One pop more than there are pages: at page 0 it changes nothing.
  ui::PopWindowPage(con.display());
  EXPECT_EQ(screen().visiblePage(), 0);
  EXPECT_EQ(screen().activePage(), 0);
}

// With one item the bottom edge is right below the bar, in row 7. "Only" has 4 characters, so the
// window covers columns 5 to 12. The spec sets no colours, so the bar shows the default pair, 0 on
// 7.
TEST_F(UiTest, OneItemMenuKeepsItsBottomEdge) {
  WindowSpec window{.action = 2, .edgeType = 2, .top = 5, .left = 5};
  host.Enter();
  ui::Windows(con.display(), con.keys(), window, {"Only"}, "", "");
  EXPECT_EQ(window.selection, 1);
  EXPECT_EQ(Text(1, 7, 5, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(Attr(1, 6, 7), MakeAttr(0, 7));
}

// --- geometry limits and caller errors ---

struct PlaceCase {
  const char* name;
  int columns;
  int16_t top;
  int16_t left;
  int lines;
  size_t width;
  bool fits;
};

class PlaceTest : public UiTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, FitsOrEndsTheProgram) {
  const PlaceCase& pc = GetParam();
  // The width is set first, because FillPageZero writes rows of the current width.
  if (pc.columns != 80) con.display().SetWidth(pc.columns);
  FillPageZero(' ');
  // Column 1 matters for the failing cases: the message then starts in row 4 itself, whereas a
  // cursor in mid-row pushes it to the next row, as FailTest shows.
  con.display().Locate(4, 1);
  WindowSpec window{.edgeType = 2, .top = pc.top, .left = pc.left};
  const std::vector<std::string> lines(static_cast<size_t>(pc.lines), std::string(pc.width, 'x'));
  if (pc.fits) {
    ui::Windows(con.display(), con.keys(), window, lines, "", "");
    const int bottom = pc.top + pc.lines + 1;
    const int right = pc.left + static_cast<int>(pc.width) + 3;
    EXPECT_EQ(screen().visiblePage(), 1);
    EXPECT_EQ(screen().At(1, bottom, right).ch, 0xBC);
    EXPECT_EQ(screen().At(1, pc.top, pc.left).ch, 0xC9);
    // The last cell drawn does not push the screen up.
    EXPECT_EQ(screen().scrolls(), 0u);
  } else {
    const std::string message = "Error:  Windows - part of window is off screen";
    try {
      ui::Windows(con.display(), con.keys(), window, lines, "", "");
      FAIL() << "drawn";
    } catch (const ui::FatalWindowError& e) {
      EXPECT_EQ(e.what(), message);
    }
    // The check comes before any drawing stays on view: the program is back on page 0 for the
    // message.
    EXPECT_EQ(screen().visiblePage(), 0);
    EXPECT_EQ(screen().activePage(), 0);
    // On 40 columns the message runs on into the next row.
    const std::string shown = screen().RowText(0, 4) + screen().RowText(0, 5);
    // The message has 46 characters: on 40 columns row 4 holds the first 40 and row 5 the last 6.
    EXPECT_EQ(shown.substr(0, message.size()), message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PlaceTest,
    ::testing::Values(PlaceCase{"RightEdgeAt80", 80, 5, 67, 2, 10, true},
                      PlaceCase{"RightEdgeAt81", 80, 5, 68, 2, 10, false},
                      PlaceCase{"TopZero", 80, 0, 5, 2, 10, false},
                      PlaceCase{"LeftZero", 80, 5, 0, 2, 10, false},
                      PlaceCase{"TopNegative", 80, -3, 5, 2, 10, false},
                      PlaceCase{"BottomAt25", 80, 21, 5, 3, 10, true},
                      PlaceCase{"BottomAt26", 80, 22, 5, 3, 10, false},
                      PlaceCase{"CornerAt25And80", 80, 22, 67, 2, 10, true},
                      PlaceCase{"FortyColumnsFit", 40, 5, 27, 2, 10, true},
                      PlaceCase{"FortyColumnsTooWide", 40, 5, 28, 2, 10, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A call Windows must refuse, with the message and the row it is printed in.
struct FailCase {
  const char* name;
  int16_t action;
  int16_t edgeType;
  TextLines lines;
  std::string message;
  int row;  // the cursor stood in the row before, in mid-row
};

class FailTest : public UiTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailTest, PrintsTheMessageOnPageZeroAndEnds) {
  const FailCase& fc = GetParam();
  // Start from a second window, with the cursor in mid-row. A menu fails after drawing, with the
  // cursor after its prompt.
  WindowSpec first{.edgeType = 2, .top = 2, .left = 2};
  // Puts page 1 on display, so the checks below can tell that a failure goes back to page 0.
  ui::Windows(con.display(), con.keys(), first, {"first"}, "", "");
  con.display().Locate(5, 10);
  WindowSpec window{.action = fc.action, .edgeType = fc.edgeType, .top = 5, .left = 5};
  try {
    ui::Windows(con.display(), con.keys(), window, fc.lines, "title", "prompt");
    FAIL() << "no failure";
  } catch (const ui::FatalWindowError& e) {
    EXPECT_EQ(e.what(), fc.message);
  }
  EXPECT_EQ(screen().visiblePage(), 0);
  EXPECT_EQ(screen().activePage(), 0);
  // A line of its own: the row after the cursor's, from column 1.
  EXPECT_EQ(Text(0, fc.row, 1, static_cast<int>(fc.message.size()) + 1), fc.message + " ");
  EXPECT_EQ(con.display().CursorRow(), fc.row + 1);
  EXPECT_EQ(con.display().CursorColumn(), 1);
}

// Failures found before drawing print below the cursor's row 5, so in row 6. A menu has drawn its
// window by then: two items from row 5 put the prompt in row 8 and the message in 9, three items
// in row 10. In "AllTaken" the first two items use up A and B, and the third offers nothing else.
INSTANTIATE_TEST_SUITE_P(
    CallerErrors, FailTest,
    ::testing::Values(
        FailCase{"NoLines", 0, 2, TextLines{}, "Error:  Windows - text array dimensioned incorrectly", 6},
        FailCase{"FromZero", 0, 2, TextLines(0, {"a", "b"}), "Error:  Windows - text array dimensioned incorrectly", 6},
        FailCase{"FromTwo", 0, 2, TextLines(2, {"a", "b"}), "Error:  Windows - text array dimensioned incorrectly", 6},
        FailCase{"EdgeThree", 0, 3, TextLines{"a"}, "Error:  Windows - Edge line type incorrect", 6},
        FailCase{"EdgeNegative", 0, -1, TextLines{"a"}, "Error:  Windows - Edge line type incorrect", 6},
        FailCase{"SameSingleLetter", 2, 2, TextLines{"A", "A"}, "Error:  Windows - No unique character", 9},
        FailCase{"EmptyItem", 2, 2, TextLines{"Male", ""}, "Error:  Windows - No unique character", 9},
        FailCase{"AllTaken", 2, 2, TextLines{"AB", "BA", " ab"}, "Error:  Windows - No unique character", 10}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Hot characters are worked out just for a menu, so repeated and empty items are accepted here.
// The old selection 3 is still cleared.
TEST_F(UiTest, ItemsWithoutHotCharactersAreFineWhenNotAMenu) {
  WindowSpec window{.edgeType = 2, .top = 5, .left = 5, .selection = 3};
  ui::Windows(con.display(), con.keys(), window, {"A", "A", ""}, "", "");
  EXPECT_EQ(screen().visiblePage(), 1);
  EXPECT_EQ(window.selection, 0);
}

// --- hot characters ---

struct HotCase {
  std::vector<std::string> items;
  std::optional<std::string> hot;
};

class HotTest : public ::testing::TestWithParam<HotCase> {};

TEST_P(HotTest, FirstFreeCharacterOfEachItem) {
  EXPECT_EQ(ui::HotCharacters(GetParam().items), GetParam().hot);
}

// Letters are compared and returned in upper case. "Save" takes S, so "Sort" gets O. In "  a b"
// the leading blanks are skipped and A is taken, so the blank before the b is chosen. "Exit" takes
// E and "Edit" takes D, which leaves the lone E nothing.
INSTANTIATE_TEST_SUITE_P(Items, HotTest,
                         ::testing::Values(HotCase{kMainItems, "MFDUSQ"}, HotCase{{"Save", "Sort"}, "SO"},
                                           HotCase{{"save", "sort"}, "SO"},
                                           // A blank inside the text counts like any character.
                                           HotCase{{"ab", "  a b"}, "A "},
                                           HotCase{{"Exit", "Edit", "E"}, std::nullopt},
                                           HotCase{{"A", "A"}, std::nullopt},
                                           HotCase{{"x", "   "}, std::nullopt}));

// --- the menu ---

struct MenuCase {
  const char* name;
  int16_t preselect;
  std::vector<KeyEvent> keys;
  int16_t chosen;
};

KeyEvent Key(char c) { return KeyEvent::Char(static_cast<uint8_t>(c)); }
// Uses the scan code as the extended code as well, which suits keys pressed without Shift or Ctrl;
// held carries the shift state.
KeyEvent Ext(uint8_t scanCode, uint8_t held = 0) {
  return KeyEvent::Extended(scanCode, scanCode, held);
}
const KeyEvent kEnter = KeyEvent::Char(13, console::scan::kEnter);
const KeyEvent kEscKey = KeyEvent::Char(27, console::scan::kEsc);
// The scan codes of F1 to F10 are consecutive, so F5 is four above F1.
const KeyEvent kF5 = KeyEvent::Extended(console::scan::kF1 + 4);

class MenuTest : public UiTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTest, ChoosesAndLeavesTheBarOnTheChoice) {
  const MenuCase& mc = GetParam();
  for (const KeyEvent& k : mc.keys) host.Key(k);
  WindowSpec window = MainMenuSpec();
  // The same field carries the preselection in and the choice out.
  window.selection = mc.preselect;
  ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);
  EXPECT_EQ(window.selection, mc.chosen);
  EXPECT_TRUE(host.scriptEmpty());
  // The bar covers the text width only.
  for (int i = 1; i <= 6; ++i) {
    // The text starts after the edge and a blank, in column 17, and ends in 17 + 49 - 1 = 65.
    // Columns 16 and 66 are the margins and must keep the text colours.
    const uint8_t want = i == mc.chosen ? MakeAttr(10, 0) : MakeAttr(0, 7);
    EXPECT_EQ(Attr(1, 9 + i, 17), want) << "item " << i;
    EXPECT_EQ(Attr(1, 9 + i, 65), want) << "item " << i;
    EXPECT_EQ(Attr(1, 9 + i, 16), MakeAttr(0, 7)) << "item " << i;
    EXPECT_EQ(Attr(1, 9 + i, 66), MakeAttr(0, 7)) << "item " << i;
    EXPECT_EQ(Text(1, 9 + i, 17, 49), Fit(kMainItems[static_cast<size_t>(i - 1)], 49));
  }
}

// Of six items 1 to 5 can be preselected; 6, 7 and negative values start on the first. Up and Down
// wrap around, while Left and Right stop at the ends. A hot character in either case chooses at
// once, even away from the bar: s gives item 5. Keys that are merely ignored are followed by
// Enter, which shows that the bar did not move.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuTest,
    ::testing::Values(
        MenuCase{"EnterOnFirst", 0, {kEnter}, 1},
        MenuCase{"LastNeverPreselected", 6, {kEnter}, 1},
        MenuCase{"OneBeforeLastPreselected", 5, {kEnter}, 5},
        MenuCase{"OutOfRangePreselection", 7, {kEnter}, 1},
        MenuCase{"NegativePreselection", -2, {kEnter}, 1},
        MenuCase{"UpFromFirstWraps", 0, {Ext(console::scan::kUp), kEnter}, 6},
        MenuCase{"DownFromLastWraps", 0, {Ext(console::scan::kEnd), Ext(console::scan::kDown), kEnter}, 1},
        MenuCase{"DownOnce", 2, {Ext(console::scan::kDown), kEnter}, 3},
        // The bar is drawn even when the first key read moves it to item 2.
        MenuCase{"DownAtOnceFromFirst", 0, {Ext(console::scan::kDown), kEnter}, 2},
        MenuCase{"LeftOnFirstStays", 0, {Ext(console::scan::kLeft), kEnter}, 1},
        MenuCase{"RightOnLastStays", 0, {Ext(console::scan::kPgDn), Ext(console::scan::kRight), kEnter}, 6},
        MenuCase{"LeftFromThird", 3, {Ext(console::scan::kLeft), kEnter}, 2},
        MenuCase{"RightFromThird", 3, {Ext(console::scan::kRight), kEnter}, 4},
        MenuCase{"Home", 4, {Ext(console::scan::kHome), kEnter}, 1},
        MenuCase{"PgUp", 4, {Ext(console::scan::kPgUp), kEnter}, 1},
        MenuCase{"End", 2, {Ext(console::scan::kEnd), kEnter}, 6},
        MenuCase{"UntrappedEscGoesToFirst", 4, {kEscKey, kEnter}, 1},
        MenuCase{"LowerCaseHotCharacter", 0, {Key('f')}, 2},
        MenuCase{"UpperCaseHotCharacter", 3, {Key('Q')}, 6},
        MenuCase{"HotCharacterAfterMoving", 0, {Ext(console::scan::kDown), Key('s')}, 5},
        MenuCase{"UnknownCharacterIgnored", 3, {Key('x'), Key('1'), kEnter}, 3},
        MenuCase{"UntrappedF5Ignored", 3, {kF5, kEnter}, 3},
        MenuCase{"AltLetterIgnored", 3, {Ext(0x1E, console::shift::kAlt), kEnter}, 3}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The f already chooses item 2, so the m has to be still waiting for the next read.
TEST_F(UiTest, HotCharacterChoosesWithoutReadingFurther) {
  host.Type("fm");
  WindowSpec window = MainMenuSpec();
  ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);
  EXPECT_EQ(window.selection, 2);
  EXPECT_EQ(con.keys().InKeyCode(), 'm');
}

struct UnlistedCase {
  const char* name;
  KeyEvent key;
};

class UnlistedKeyTest : public UiTest, public ::testing::WithParamInterface<UnlistedCase> {};

// These keys are not ignored like F5 or Alt with a letter; they raise error 5. The Enter behind
// each one would end a menu that skipped it, which the FAIL then reports.
TEST_P(UnlistedKeyTest, RaisesIllegalFunctionCall) {
  host.Key(GetParam().key);
  host.Enter();
  WindowSpec window = MainMenuSpec();
  try {
    ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt);
    FAIL() << "returned " << window.selection;
  } catch (const console::DeviceError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_EQ(window.selection, 0);
}

// Shift+F1 has a code of its own, 0x54, which differs from the scan code of the key, so it is
// built without Ext.
INSTANTIATE_TEST_SUITE_P(Keys, UnlistedKeyTest,
                         ::testing::Values(UnlistedCase{"Delete", Ext(console::scan::kDelete)},
                                           UnlistedCase{"Insert", Ext(console::scan::kInsert)},
                                           UnlistedCase{"CtrlRight", Ext(console::scan::kCtrlRight)},
                                           UnlistedCase{"F11", Ext(console::scan::kF11)},
                                           UnlistedCase{"ShiftF1", KeyEvent::Extended(0x54, console::scan::kF1,
                                                                                      console::shift::kLeftShift)}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The handler's exception leaves Windows while the menu is waiting. Down has moved the bar to item
// 2 by then, but the selection stays 0, because just a completed choice is stored. The Enter is
// never read.
TEST_F(UiTest, TrappedHotKeyAbandonsTheMenu) {
  con.keys().TrapKey(10, [] { throw Jump{}; });
  con.keys().EnableTrap(10);
  host.Extended(console::scan::kDown);
  host.F(10);
  host.Enter();
  WindowSpec window = MainMenuSpec();
  EXPECT_THROW(ui::Windows(con.display(), con.keys(), window, kMainItems, kMainTitle, kMainPrompt), Jump);
  EXPECT_EQ(window.selection, 0);
  // The window's page stays pushed for the handler to pop.
  EXPECT_EQ(screen().visiblePage(), 1);
  EXPECT_FALSE(host.scriptEmpty());
}

// --- one key ---

struct KeyCase {
  const char* name;
  KeyEvent key;
  int16_t code;
};

class WaitKeyTest : public UiTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WaitKeyTest, StoresTheKeyCode) {
  host.Key(GetParam().key, 3000);
  // The 4 is there to be overwritten; it is no preselection, since this action has no bar.
  WindowSpec window{.action = 1, .edgeType = 2, .top = 5, .left = 5, .selection = 4};
  ui::Windows(con.display(), con.keys(), window, {"Press a key"}, "", "");
  EXPECT_EQ(window.selection, GetParam().code);
  EXPECT_EQ(screen().visiblePage(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitKeyTest,
                         ::testing::Values(KeyCase{"Esc", kEscKey, 27}, KeyCase{"Enter", kEnter, 13},
                                           KeyCase{"LowerA", Key('a'), 97}, KeyCase{"UpperA", Key('A'), 65},
                                           KeyCase{"F1", Ext(console::scan::kF1), 15104},
                                           KeyCase{"Delete", Ext(console::scan::kDelete), 21248}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The x is still there for InKeyCode after the call, which shows that Windows took no key. Reading
// it also empties the script for the next round.
TEST_F(UiTest, DrawOnlyActionsClearTheSelectionWithoutReadingKeys) {
  for (int16_t action : {int16_t{0}, int16_t{3}, int16_t{-1}}) {
    host.Type("x");
    WindowSpec window{.action = action, .edgeType = 2, .top = 5, .left = 5, .selection = 4};
    ui::Windows(con.display(), con.keys(), window, {"Info"}, "", "");
    EXPECT_EQ(window.selection, 0) << action;
    EXPECT_EQ(con.keys().InKeyCode(), 'x') << action;
    // Goes back to page 0, so each action starts from the same page.
    ui::PopWindowPage(con.display());
  }
}

}  // namespace
