/*
 * Checks the drawing and computing steps of the roster screens on a headless console: the sex
 * banner, the listing header, the any-key pause and the storing of a composition. The fixture
 * tests draw straight to its display and read back rows, attributes, cursor and clock. The hot-key
 * test builds its own console instead, because its host must deliver Esc at a chosen look at the
 * keyboard.
 */
#include "roster/screen_pieces.h"

#include <gtest/gtest.h>

#include "flow/hotkeys.h"
#include "support/console_fixture.h"

namespace roster {

using model::Roster;
using model::Sex;
namespace {

using testing_support::ConsoleFixture;

class ScreensTest : public ConsoleFixture {};

TEST_F(ScreensTest, BannerAndHeaderOfEachSex) {
  for (Sex sex : {Sex::male, Sex::female}) {
    con.display().ClearScreen();
    // Moved away from the corner first, so that finding the cursor at row 1, column 1 shows
    // SexBanner itself put it there.
    con.display().Locate(5, 9);
    SexBanner(con.display(), sex);
    EXPECT_EQ(con.display().CursorRow(), 1);
    EXPECT_EQ(con.display().CursorColumn(), 1);
    const std::string word = sex == Sex::male ? "MALE" : "FEMALE";
    // The row string counts from 0, so offset 69 is screen column 70, the cell whose attribute is
    // checked next.
    EXPECT_EQ(Row(21).substr(69, word.size()), word);
    EXPECT_EQ(con.display().screen().At(0, 21, 70).attr, console::MakeAttr(15, 0));
    ListingHeader(con.display(), sex);
    EXPECT_EQ(Trimmed(1), sex == Sex::male
                              ? "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------"
                              : " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-");
    EXPECT_EQ(con.display().screen().At(0, 1, 3).attr, console::MakeAttr(0, 7));
    // The header is drawn in reverse; the foreground must be back at 7 or later text would inherit
    // its colour.
    EXPECT_EQ(con.display().screen().foreground(), 7);
    EXPECT_EQ(con.display().CursorRow(), 2);
  }
}

TEST_F(ScreensTest, AnyKeyPauseThrowsAwayKeysTypedBeforeAndTheOneThatEndsIt) {
  con.display().Write("old screen");
  host.TypeAhead(console::KeyEvent::Char('a'));
  host.TypeAhead(console::KeyEvent::Char('b'));
  host.Type("c", 3000);
  host.Type("d");
  AnyKeyPause(con.display(), con.keys());
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(23), std::string(80, ' '));  // cleared after the wait
  // Had a or b ended the wait, the clock would stand before 3000; c ended it.
  EXPECT_EQ(host.NowMs(), 3000);
  EXPECT_EQ(con.keys().PollKey(), "d");
}

TEST_F(ScreensTest, AnyKeyLineIsShownWhileWaiting) {
  host.RecordFrames(true);
  host.Type(" ", 100);
  AnyKeyPause(con.display(), con.keys());
  EXPECT_TRUE(host.Showed(23, "                           press ANYKEY to continue...                       "));
}

// Presses Esc at the moment the computation has switched the hot keys off.
class KeyDuringComputationHost : public console::HeadlessHost {
 public:
  // The count goes up before the comparison, so looks are numbered from 1 and a pressAt_ of 0
  // delivers nothing. Equality makes Esc arrive just once.
  std::optional<console::KeyEvent> TypedAhead() override {
    if (++looks_ == pressAt_) return console::KeyEvent::Char(27, console::scan::kEsc);
    return std::nullopt;
  }
  int looks_ = 0;
  int pressAt_ = 0;
};

TEST(StoreCompositionTest, HotKeysAreOrdinaryKeysWhileItComputes) {
  testing_support::TempDir dir;
  KeyDuringComputationHost host;
  console::Disk disk{{{'C', dir.path()}}};
  console::NoPrinterPort printer;
  console::Console con{host, disk, printer};
  int fired = 0;
  // All four Esc traps share one counter, so whichever lock state matched would show in fired.
  for (int i = 0; i < 4; ++i) {
    con.keys().DefineKey(flow::hotkey::kEscNoLock + i, flow::hotkey::kEscLockStates[i], console::scan::kEsc);
    con.keys().TrapKey(flow::hotkey::kEscNoLock + i, [&] { ++fired; });
    con.keys().EnableTrap(flow::hotkey::kEscNoLock + i);
  }
  // Esc arrives after the six traps are off, at the first step of switching them on again.
  host.pressAt_ = host.looks_ + 7;

  Roster r;
  r.count = 1;
  r.entries[1].abdomen = 34;
  r.entries[1].neck = 15;
  r.entries[1].height = 70;
  EXPECT_TRUE(StoreComposition(con.keys(), Sex::male, r, 1));
  EXPECT_FLOAT_EQ(r.entries[1].composition, 17.95f);
  // Esc went to the keyboard as code 27; the traps are on again afterwards.
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(con.keys().InKeyCode(), 27);
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(flow::hotkey::kEscNoLock));
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(flow::hotkey::kF5));
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(flow::hotkey::kF10));
}

TEST_F(ScreensTest, StoreCompositionReportsOutOfRange) {
  Roster r;
  r.count = 2;
  r.entries[2].abdomen = 26;  // v = 8.5: -8.76
  r.entries[2].neck = 17.5f;
  r.entries[2].height = 70;
  // False is only a verdict: the value is still written to the entry, as the next check shows.
  EXPECT_FALSE(StoreComposition(con.keys(), Sex::male, r, 2));
  EXPECT_FLOAT_EQ(r.entries[2].composition, -8.76f);
  r.entries[1] = {"X", 0, 0, 0, 120.5f, 36, 9, 5.75f, 0};
  r.entries[1].height = 64;
  r.entries[1].neck = 12.5f;
  EXPECT_TRUE(StoreComposition(con.keys(), Sex::female, r, 1));
  // The weight went in as 120.5, so the call rewrites a measurement as well as the composition.
  EXPECT_FLOAT_EQ(r.entries[1].weight, 120.0f);
  EXPECT_FLOAT_EQ(r.entries[1].composition, 23.50f);
}

}  // namespace
}  // namespace roster
