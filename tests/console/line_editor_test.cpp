// The line editor of prompted input, fed key codes as the keyboard delivers them.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace console {
namespace {

// Key codes as the keyboard delivers them.
struct Key {
  // Zero for keys without a character; the scan code alone then tells them apart.
  uint8_t ch;
  uint8_t scan;
};
constexpr Key kInsert{0, 0x52}, kDelete{0, 0x53}, kLeft{0, 0x4B}, kRight{0, 0x4D}, kHome{0, 0x47},
    kEnd{0, 0x4F}, kCtrlLeft{0, 0x73}, kCtrlRight{0, 0x74}, kCtrlEnd{0, 0x75}, kBackspace{8, 0x0E},
    kTab{9, 0x0F}, kEnter{13, 0x1C}, kEscape{27, 0x01}, kF1{0, 0x3B};

class LineEditorTest : public ::testing::Test {
 protected:
  // Types the characters of a text; every one must be taken.
  void Type(std::string_view text) {
    // The cast keeps bytes above 127 from turning negative. A failed ASSERT leaves only this
    // helper, not the test that called it.
    for (const char c : text) {
      ASSERT_EQ(editor.Apply(static_cast<uint8_t>(c), 0), LineEditor::Result::Continue) << c;
    }
  }
  LineEditor::Result Press(Key k) { return editor.Apply(k.ch, k.scan); }
  LineEditor editor;
};

// Enter is reported through the result and adds nothing to the text.
TEST_F(LineEditorTest, StartsEmptyInInsertModeAndEnterEnds) {
  EXPECT_TRUE(editor.insertMode());
  EXPECT_EQ(editor.text(), "");
  Type("12.5");
  EXPECT_EQ(Press(kEnter), LineEditor::Result::Done);
  EXPECT_EQ(editor.text(), "12.5");
}

// Insert is a toggle: the first press switches to overwriting, the second back. In overwrite mode
// X and Y replace a and b, and typing past the end appends.
TEST_F(LineEditorTest, InsertsAtTheCursorAndInsertKeySwitchesToOverwrite) {
  Type("ac");
  Press(kLeft);
  Type("b");
  EXPECT_EQ(editor.text(), "abc");
  EXPECT_EQ(editor.cursor(), 2u);
  Press(kHome);
  EXPECT_EQ(Press(kInsert), LineEditor::Result::Continue);
  EXPECT_FALSE(editor.insertMode());
  Type("XY");
  EXPECT_EQ(editor.text(), "XYc");
  Type("DE");  // overwrites the c, then extends the line
  EXPECT_EQ(editor.text(), "XYDE");
  Press(kInsert);
  EXPECT_TRUE(editor.insertMode());
}

// Both keys are accepted without a bell even when there is nothing to remove, at the end for
// Delete and at the start for Backspace.
TEST_F(LineEditorTest, BackspaceAndDelete) {
  Type("abcd");
  Press(kLeft);
  Press(kBackspace);  // removes the c before the cursor
  EXPECT_EQ(editor.text(), "abd");
  EXPECT_EQ(editor.cursor(), 2u);
  Press(kDelete);  // removes the d under it
  EXPECT_EQ(editor.text(), "ab");
  EXPECT_EQ(Press(kDelete), LineEditor::Result::Continue);  // nothing under the cursor
  EXPECT_EQ(editor.text(), "ab");
  Press(kHome);
  EXPECT_EQ(Press(kBackspace), LineEditor::Result::Continue);
  EXPECT_EQ(editor.text(), "ab");
}

// The cursor ranges from 0 to the text length, so 3 is a valid place after "abc"; moves beyond
// either end leave it where it is.
TEST_F(LineEditorTest, CursorMovesStayInsideTheLine) {
  Type("abc");
  Press(kRight);
  EXPECT_EQ(editor.cursor(), 3u);
  Press(kHome);
  Press(kLeft);
  EXPECT_EQ(editor.cursor(), 0u);
  Press(kRight);
  EXPECT_EQ(editor.cursor(), 1u);
  Press(kEnd);
  EXPECT_EQ(editor.cursor(), 3u);
}

TEST_F(LineEditorTest, CtrlArrowsMoveByWords) {
  Type("one two,  three");
  // The words start at 0, 4 and 10. The comma and the two spaces are passed over in one step, and
  // the last entry repeats because the cursor is already at the end of its way.
  const std::vector<size_t> left = {10, 4, 0, 0};
  for (const size_t at : left) {
    Press(kCtrlLeft);
    EXPECT_EQ(editor.cursor(), at);
  }
  const std::vector<size_t> right = {4, 10, 15, 15};
  for (const size_t at : right) {
    Press(kCtrlRight);
    EXPECT_EQ(editor.cursor(), at);
  }
}

TEST_F(LineEditorTest, CtrlEndErasesToTheEndEscapeErasesAll) {
  Type("keep this");
  // Five steps back from 9 put the cursor at 4, on the space, so " this" goes and the cursor
  // stays.
  for (int i = 0; i < 5; ++i) Press(kLeft);
  Press(kCtrlEnd);
  EXPECT_EQ(editor.text(), "keep");
  EXPECT_EQ(editor.cursor(), 4u);
  EXPECT_EQ(Press(kEscape), LineEditor::Result::Continue);
  EXPECT_EQ(editor.text(), "");
  EXPECT_EQ(editor.cursor(), 0u);
}

// The number of spaces depends on the cursor column, not on the text length: from 3 it takes five
// to reach 8, and from 8 a full eight to reach 16.
TEST_F(LineEditorTest, TabInsertsSpacesToTheNextMultipleOfEight) {
  Type("abc");
  Press(kTab);
  EXPECT_EQ(editor.text(), "abc     ");
  Press(kTab);
  EXPECT_EQ(editor.text().size(), 16u);
  Press(kHome);
  Type("x");
  // From column 1 seven spaces reach 8. The 16 characters already there, "abc" and 13 spaces, lose
  // only nothing: they move right, for 24 in all.
  Press(kTab);  // inserted in the middle, pushing the rest on
  EXPECT_EQ(editor.text(), "x" + std::string(7, ' ') + "abc" + std::string(13, ' '));
  EXPECT_EQ(editor.cursor(), 8u);
}

// A bell leaves the line unchanged, which the empty text after four refused keys shows.
TEST_F(LineEditorTest, KeysThatCannotBeTakenRingTheBell) {
  EXPECT_EQ(Press(kF1), LineEditor::Result::Bell);
  EXPECT_EQ(editor.Apply(1, 0), LineEditor::Result::Bell);
  EXPECT_EQ(editor.Apply(26, 0), LineEditor::Result::Bell);
  EXPECT_EQ(editor.Apply(0, 0), LineEditor::Result::Bell);
  EXPECT_EQ(editor.text(), "");
  // Every byte from 32 up is text, code-page letters included.
  EXPECT_EQ(editor.Apply(32, 0), LineEditor::Result::Continue);
  // 127 is stored like any other character; it does not delete.
  EXPECT_EQ(editor.Apply(127, 0), LineEditor::Result::Continue);
  EXPECT_EQ(editor.Apply(255, 0), LineEditor::Result::Continue);
  EXPECT_EQ(editor.text(), "\x20\x7f\xff");
}

// A default editor holds 255 characters. The tab is refused too, although from column 255 it would
// need just one space.
TEST(LineEditor, AFullLineTakesNoMore) {
  LineEditor editor;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.Apply('A', 0), LineEditor::Result::Continue);
  EXPECT_EQ(editor.Apply('B', 0), LineEditor::Result::Bell);
  EXPECT_EQ(editor.Apply(9, 0), LineEditor::Result::Bell);
  EXPECT_EQ(editor.text(), std::string(255, 'A'));
  // Overwriting inside a full line is still possible.
  editor.Apply(0, 0x47);
  // Home and then Insert: the line can't grow, so a character is taken only where it replaces one,
  // and the length stays 255.
  editor.Apply(0, 0x52);
  EXPECT_EQ(editor.Apply('B', 0), LineEditor::Result::Continue);
  EXPECT_EQ(editor.text(), "B" + std::string(254, 'A'));
}

// With a limit of 10 the second tab would still have room for two of its eight spaces, but none is
// inserted and the text stays at 8 characters.
TEST(LineEditor, TabThatWouldOverflowTheLineIsRefusedWhole) {
  LineEditor editor(10);
  for (const char c : std::string("abcde")) editor.Apply(static_cast<uint8_t>(c), 0);
  EXPECT_EQ(editor.Apply(9, 0), LineEditor::Result::Continue);  // 3 spaces: 8 of 10
  EXPECT_EQ(editor.Apply(9, 0), LineEditor::Result::Bell);      // 8 more would make 16
  EXPECT_EQ(editor.text(), "abcde   ");
}

}  // namespace
}  // namespace console
