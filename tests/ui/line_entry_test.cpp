#include "ui/line_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/ui_fixture.h"

namespace {

using ui_test::UiTest;

std::string Padded(std::string s, size_t n = 15) {
  s.resize(n, ' ');
  return s;
}

struct EntryCase {
  const char* name;
  std::string typed;  // Enter follows
  std::string result;
  int bells;
};

class EntryTest : public UiTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, TypedTextPaddedToTheField) {
  const EntryCase& ec = GetParam();
  console_.Locate(10, 14);
  console_.Write("NAME: ");
  host_.Type(ec.typed);
  host_.Enter();
  const std::string name = ui::BoundedLineEntry(console_, 15);
  EXPECT_EQ(name, Padded(ec.result));
  EXPECT_EQ(host_.bells(), ec.bells);
  // The echo shows what was taken, and nothing beyond the field.
  EXPECT_EQ(Text(0, 10, 14, 23), "NAME: " + Padded(ec.result) + "  ");
  EXPECT_EQ(console_.CursorRow(), 11);
  EXPECT_EQ(console_.CursorColumn(), 1);
  EXPECT_FALSE(screen().cursorShown());
  EXPECT_TRUE(host_.scriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EntryTest,
    ::testing::Values(EntryCase{"EnterAlone", "", "", 0}, EntryCase{"Short", "SMITH J", "SMITH J", 0},
                      EntryCase{"ExactlyFull", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", 0},
                      EntryCase{"OneTooMany", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", 1},
                      EntryCase{"ThreeTooMany", "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNO", 3},
                      EntryCase{"CommaAndQuote", "DOE, \"JJ\"", "DOE, \"JJ\"", 0},
                      EntryCase{"LeadingBlanksKept", "  lee", "  lee", 0},
                      EntryCase{"Backspace", "ABX\bC", "ABC", 0},
                      EntryCase{"BackspaceOnEmpty", "\b\bA", "A", 0},
                      EntryCase{"BackspaceFreesRoom", "ABCDEFGHIJKLMNO\bZ", "ABCDEFGHIJKLMNZ", 0},
                      EntryCase{"BackspaceEverything", "AB\b\b\b", "", 0},
                      EntryCase{"ControlCharactersIgnored", "A\x01\tB\x7f", "AB", 0},
                      EntryCase{"UntrappedEscIgnored", "A\x1b" "B", "AB", 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UiTest, RefusedCharactersSoundTheBellAndAreNotTaken) {
  console_.Locate(4, 1);
  host_.Type("O\"BR\"IEN,\"");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 15, "\""), Padded("OBRIEN,"));
  EXPECT_EQ(host_.bells(), 3);
  EXPECT_EQ(Text(0, 4, 1, 8), "OBRIEN, ");
  // A refused character does not take room: the field still fills to its width.
  host_.Type("ABC\"D");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 4, "\""), "ABCD");
}

TEST_F(UiTest, ExtendedKeysAreIgnored) {
  console_.Locate(3, 1);
  host_.Type("A");
  host_.Extended(console::scan::kLeft);
  host_.Extended(console::scan::kDelete);
  host_.F(3);
  host_.Type("B");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 15), Padded("AB"));
  EXPECT_EQ(host_.bells(), 0);
  EXPECT_EQ(Text(0, 3, 1, 3), "AB ");
}

TEST_F(UiTest, CursorShownOnlyDuringTheEntry) {
  console_.Locate(5, 5, false);
  host_.Type("A");
  host_.Enter();
  host_.cursorAtPresent.clear();
  ui::BoundedLineEntry(console_, 15);
  ASSERT_FALSE(host_.cursorAtPresent.empty());
  for (bool shown : host_.cursorAtPresent) EXPECT_TRUE(shown);
  EXPECT_FALSE(screen().cursorShown());
}

TEST_F(UiTest, BackspaceAcrossTheRowEnd) {
  console_.Locate(10, 78);
  host_.Type("ABCD\b\bE");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 15), Padded("ABE"));
  EXPECT_EQ(Text(0, 10, 78, 3), "ABE");
  EXPECT_EQ(Text(0, 11, 1, 2), "  ");
  EXPECT_EQ(console_.CursorRow(), 11);
  EXPECT_EQ(console_.CursorColumn(), 1);
}

TEST_F(UiTest, WidthIsTheCallersField) {
  console_.Locate(1, 1);
  host_.Type("ABCD");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 3), "ABC");
  EXPECT_EQ(host_.bells(), 1);
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 1), " ");
}

TEST_F(UiTest, WidthOutsideOneTo254IsRefused) {
  for (int width : {0, -1, 255}) {
    try {
      ui::BoundedLineEntry(console_, width);
      FAIL() << width;
    } catch (const console::DeviceError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
}

TEST_F(UiTest, HotKeyDuringTheEntryRunsAfterEnter) {
  int runs = 0;
  bool lineEnded = false;
  std::string echoSeen;
  console_.TrapKey(10, [&] {
    ++runs;
    lineEnded = host_.scriptEmpty();
    echoSeen = Text(0, 7, 1, 3);
  });
  console_.EnableTrap(10);
  console_.Locate(7, 1);
  host_.Type("AB");
  host_.F(10);
  host_.Type("C");
  host_.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(console_, 15), Padded("ABC"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(lineEnded);
  EXPECT_EQ(echoSeen, "ABC");
}

TEST_F(UiTest, HotKeyThatLeavesAbandonsOnlyAfterTheLine) {
  struct Jump {};
  console_.TrapKey(1, [] { throw Jump{}; });
  console_.EnableTrap(1);
  console_.Locate(7, 1);
  host_.F(1);
  host_.Type("XY");
  host_.Enter();
  EXPECT_THROW(ui::BoundedLineEntry(console_, 15), Jump);
  EXPECT_TRUE(host_.scriptEmpty());
  EXPECT_EQ(Text(0, 7, 1, 2), "XY");
  EXPECT_FALSE(screen().cursorShown());
}

}  // namespace
