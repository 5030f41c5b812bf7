/*
 * Scripts whole lines of keystrokes into a test host, runs BoundedLineEntry on them and checks the
 * returned text, the echo on the screen, the bell count and the cursor. Keys must be queued before
 * the call, ending with Enter, because the entry reads until the line ends. A parameterised table
 * covers plain typing and editing; separate tests cover refused characters, extended keys, row
 * wrap, field widths and trapped function keys.
 */
#include "ui/line_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/ui_fixture.h"

namespace {

using ui_test::UiTest;

// The entry returns its full width, so expected values are filled with trailing blanks; resize
// would also cut a longer string.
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
  con.display().Locate(10, 14);
  con.display().Write("NAME: ");
  host.Type(ec.typed);
  host.Enter();
  const std::string name = ui::BoundedLineEntry(con.display(), con.keys(), 15);
  EXPECT_EQ(name, Padded(ec.result));
  // The 23 columns are 6 of prompt, 15 of field and 2 beyond it, which must stay blank.
  EXPECT_EQ(host.bells(), ec.bells);
  // The echo shows what was taken, and nothing beyond the field.
  EXPECT_EQ(Text(0, 10, 14, 23), "NAME: " + Padded(ec.result) + "  ");
  EXPECT_EQ(con.display().CursorRow(), 11);
  EXPECT_EQ(con.display().CursorColumn(), 1);
  EXPECT_FALSE(screen().cursorShown());
  // Enter is the last key scripted, so an empty script shows the entry read through to it.
  EXPECT_TRUE(host.scriptEmpty());
}

// Each character past the fifteenth costs one bell: 16 typed give 1, 18 give 3. The Esc literal is
// split because "\x1bB" would be read as one longer hex escape.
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
  con.display().Locate(4, 1);
  host.Type("O\"BR\"IEN,\"");
  host.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 15, "\""), Padded("OBRIEN,"));
  EXPECT_EQ(host.bells(), 3);
  EXPECT_EQ(Text(0, 4, 1, 8), "OBRIEN, ");
  // A refused character does not take room: the field still fills to its width.
  host.Type("ABC\"D");
  host.Enter();
  // With width 4, D is taken only if the refused quote used no room.
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 4, "\""), "ABCD");
}

TEST_F(UiTest, ExtendedKeysAreIgnored) {
  con.display().Locate(3, 1);
  host.Type("A");
  host.Extended(console::scan::kLeft);
  host.Extended(console::scan::kDelete);
  host.F(3);
  host.Type("B");
  host.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 15), Padded("AB"));
  EXPECT_EQ(host.bells(), 0);
  EXPECT_EQ(Text(0, 3, 1, 3), "AB ");
}

TEST_F(UiTest, CursorShownOnlyDuringTheEntry) {
  con.display().Locate(5, 5, false);
  host.Type("A");
  host.Enter();
  // Drops states recorded before the entry, so that only its own presents are judged.
  host.cursorAtPresent.clear();
  ui::BoundedLineEntry(con.display(), con.keys(), 15);
  ASSERT_FALSE(host.cursorAtPresent.empty());
  for (bool shown : host.cursorAtPresent) EXPECT_TRUE(shown);
  EXPECT_FALSE(screen().cursorShown());
}

// A, B and C fill columns 78 to 80 and D wraps to row 11. The two backspaces remove D and C across
// the row end, then E lands in column 80.
TEST_F(UiTest, BackspaceAcrossTheRowEnd) {
  con.display().Locate(10, 78);
  host.Type("ABCD\b\bE");
  host.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 15), Padded("ABE"));
  EXPECT_EQ(Text(0, 10, 78, 3), "ABE");
  EXPECT_EQ(Text(0, 11, 1, 2), "  ");
  EXPECT_EQ(con.display().CursorRow(), 11);
  EXPECT_EQ(con.display().CursorColumn(), 1);
}

TEST_F(UiTest, WidthIsTheCallersField) {
  con.display().Locate(1, 1);
  host.Type("ABCD");
  host.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 3), "ABC");
  EXPECT_EQ(host.bells(), 1);
  host.Enter();
  // Enter alone in a one-column field still returns one blank, not an empty string.
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 1), " ");
}

TEST_F(UiTest, WidthOutsideOneTo254IsRefused) {
  for (int width : {0, -1, 255}) {
    try {
      ui::BoundedLineEntry(con.display(), con.keys(), width);
      FAIL() << width;
    } catch (const console::DeviceError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
}

// F10 arrives between B and C, yet the handler must run once, with Enter already consumed and ABC
// echoed.
TEST_F(UiTest, HotKeyDuringTheEntryRunsAfterEnter) {
  int runs = 0;
  bool lineEnded = false;
  std::string echoSeen;
  con.keys().TrapKey(10, [&] {
    ++runs;
    lineEnded = host.scriptEmpty();
    echoSeen = Text(0, 7, 1, 3);
  });
  con.keys().EnableTrap(10);
  con.display().Locate(7, 1);
  host.Type("AB");
  host.F(10);
  host.Type("C");
  host.Enter();
  EXPECT_EQ(ui::BoundedLineEntry(con.display(), con.keys(), 15), Padded("ABC"));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(lineEnded);
  EXPECT_EQ(echoSeen, "ABC");
}

// The handler's exception passes out through the entry, but only after XY and Enter are read, and
// the cursor must be hidden on this exit too.
TEST_F(UiTest, HotKeyThatLeavesAbandonsOnlyAfterTheLine) {
  struct Jump {};
  con.keys().TrapKey(1, [] { throw Jump{}; });
  con.keys().EnableTrap(1);
  con.display().Locate(7, 1);
  host.F(1);
  host.Type("XY");
  host.Enter();
  EXPECT_THROW(ui::BoundedLineEntry(con.display(), con.keys(), 15), Jump);
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(Text(0, 7, 1, 2), "XY");
  EXPECT_FALSE(screen().cursorShown());
}

}  // namespace
