#include "shell/app.h"
#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "flow/hotkeys.h"
#include "shell/shell_fixture.h"

namespace shell {
namespace {

using ShellTest = shell_test::ShellFixture;
using flow::Activity;
using flow::Jump;
using flow::Target;

TEST_F(ShellTest, TitleScreenIsFramedAndForcesCapsLock) {
  con.keys().keyboard().SetFlags(0x33);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(con.keys().keyboardFlags(), 0x40);
  // Corners and edges of the 77-column frame on rows 5 to 18.
  EXPECT_EQ(Ch(5, 1), 201);
  EXPECT_EQ(Ch(5, 2), 205);
  EXPECT_EQ(Ch(5, 76), 205);
  EXPECT_EQ(Ch(5, 77), 187);
  EXPECT_EQ(Ch(18, 1), 200);
  EXPECT_EQ(Ch(18, 77), 188);
  EXPECT_EQ(Ch(18, 78), ' ');
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(Ch(r, 1), 186) << r;
    EXPECT_EQ(Ch(r, 77), 186) << r;
  }
  EXPECT_EQ(Row(6).substr(16, 13), "T A L V E N A");
  EXPECT_EQ(Row(6).substr(1, 15), std::string(15, ' '));
  EXPECT_EQ(Row(12).substr(1, 75), " This program will calculate the body composition of both males and females");
  EXPECT_EQ(Row(13).substr(1, 75), " using the same proceedure (STANDARD METHODS FOR DETERMINING BODY FAT      ");
  EXPECT_EQ(Row(14).substr(1, 75), " USING BODY CIRCUMFERENCES, HEIGHT AND WEIGHT) specified by the United     ");
  EXPECT_EQ(Row(15).substr(1, 75), " States Military.                                                          ");
  EXPECT_EQ(Row(17).substr(1, 75), "                         Press any key to continue....                     ");
  for (int r : {7, 9, 11, 16}) EXPECT_EQ(Row(r).substr(1, 75), std::string(75, ' ')) << r;
  EXPECT_EQ(Row(4), std::string(80, ' '));
  EXPECT_EQ(Row(19), std::string(80, ' '));
  EXPECT_EQ(Attr(5, 1), 0x07);
  // Five blanks after the title, then the version label.
  EXPECT_EQ(Row(6).substr(29, 5 + VersionLabel().size()), "     " + VersionLabel());
  // The two credit lines are centred between the bars.
  for (int r : {8, 10}) {
    const std::string inner = Row(r).substr(1, 75);
    const size_t before = inner.find_first_not_of(' ');
    ASSERT_NE(before, std::string::npos) << r;
    const size_t after = 75 - (inner.find_last_not_of(' ') + 1);
    EXPECT_LE(before > after ? before - after : after - before, 1u) << r;
  }
}

TEST_F(ShellTest, MainMenuWindowsStandWhereTheyShould) {
  host.Type(" ");
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
  // Menu window: rows 9 to 16, columns 15 to 67, double frame.
  EXPECT_EQ(Ch(9, 15), 201);
  EXPECT_EQ(Ch(9, 67), 187);
  EXPECT_EQ(Ch(16, 15), 200);
  EXPECT_EQ(Ch(16, 67), 188);
  EXPECT_EQ(Ch(9, 68), ' ');
  EXPECT_EQ(Row(9).substr(30, 20), " M A I N   M E N U  ");
  EXPECT_EQ(Ch(9, 30), 205);
  EXPECT_EQ(Row(16).substr(19, 32), "Select a <Character> or use the ");
  EXPECT_EQ(Row(16).substr(51, 11), "\x18 \x19 \x11\xC4\xD9keys");
  EXPECT_EQ(Ch(16, 19), 205);
  EXPECT_EQ(Row(10).substr(16, 49), "                     Male                        ");
  EXPECT_EQ(Row(15).substr(16, 25), "                     Quit");
  // Title window rows 3 to 7 and file-status window rows 18 to 22, same columns.
  EXPECT_EQ(Ch(3, 15), 201);
  EXPECT_EQ(Ch(7, 67), 188);
  EXPECT_EQ(Row(4).substr(16, 20), "       T A L V E N A");
  EXPECT_EQ(Ch(18, 15), 201);
  EXPECT_EQ(Ch(22, 67), 188);
  EXPECT_EQ(Row(19).substr(16, 49), "     Press [ Esc ] to return to this menu...     ");
  EXPECT_EQ(Row(20).substr(16, 49), "     MALE   FILE ==> " + std::string(28, ' '));
  EXPECT_EQ(Row(21).substr(16, 49), "     FEMALE FILE ==> " + std::string(28, ' '));
  EXPECT_EQ(Row(5).substr(16, 49), "                        by                       ");
  EXPECT_NE(Row(6).substr(16, 49), std::string(49, ' '));  // a credit line
  // Colours: green frames, black on grey text, light green bar on item 1.
  for (int r : {3, 9, 18}) {
    EXPECT_EQ(Attr(r, 15), console::MakeAttr(2, 0)) << r;
    EXPECT_EQ(Attr(r + 1, 16), console::MakeAttr(0, 7)) << r;
    EXPECT_EQ(Attr(r + 1, 66), console::MakeAttr(0, 7)) << r;
    EXPECT_EQ(Attr(r + 1, 67), console::MakeAttr(2, 0)) << r;
  }
  EXPECT_EQ(Attr(11, 20), console::MakeAttr(0, 7));
  EXPECT_EQ(Attr(9, 31), console::MakeAttr(2, 0));   // the title
  EXPECT_EQ(Attr(16, 20), console::MakeAttr(2, 0));  // the prompt
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, QuitsAtOnceOnQAndClearsTheLocks) {
  host.Type(" q");
  EXPECT_TRUE(RunUntilIdle());
  EXPECT_EQ(con.keys().keyboardFlags(), 0x00);
  EXPECT_EQ(con.display().screen().visiblePage(), 0);
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ShellTest, EnterQuitsOnlyOnTheQuitItem) {
  host.Type(" \r");  // Enter on Male: the male roster activity starts instead
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(state.currentActivity, Activity::kMaleRoster);

  host.Type(" ");  // leave that activity
  host.Extended(console::scan::kEnd);
  host.Type("\r");
  EXPECT_TRUE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
}

TEST_F(ShellTest, LastChoiceIsPreselectedButNeverQuit) {
  host.Type(" f");  // Female, then Esc to leave its roster menu
  host.Esc();
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(state.currentActivity, Activity::kFemaleRoster);
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(HighlightedItem(), 2);

  // Esc back to the main menu keeps the preselection too.
  host.Type("f");
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 2);
}

TEST_F(ShellTest, QuitIsNotPreselectedWhenTheMenuComesBack) {
  app.mainMenu().menuSpec().selection = 6;  // as after a Quit that a failed save interrupted
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 1);
  app.mainMenu().menuSpec().selection = 5;
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 5);
}

TEST_F(ShellTest, KeysTypedAheadOnTheTitleScreenAreDiscarded) {
  for (char c : std::string("qqqqqqqqqqqq")) host.TypeAhead(console::KeyEvent::Char(static_cast<uint8_t>(c)));
  EXPECT_FALSE(RunUntilIdle());  // still in the main menu: none of the q's reached it
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
  EXPECT_EQ(HighlightedItem(), 1);
}

struct TitleKey {
  const char* name;
  console::KeyEvent key;
};

void PrintTo(const TitleKey& c, std::ostream* os) { *os << c.name; }

class TitleKeyTest : public ShellTest, public ::testing::WithParamInterface<TitleKey> {};

// Nothing is trapped yet: the hot keys too just end the wait, and go with it.
TEST_P(TitleKeyTest, TheKeyThatEndsTheTitleScreenGoesToo) {
  host.Key(GetParam().key);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_TRUE(host.scriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKeyTest,
                         ::testing::Values(TitleKey{"Q", console::KeyEvent::Char('q')},
                                           TitleKey{"Esc", console::KeyEvent::Char(27, console::scan::kEsc)},
                                           TitleKey{"F1", console::KeyEvent::Extended(console::scan::kF1)},
                                           TitleKey{"Delete", console::KeyEvent::Extended(console::scan::kDelete)}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct LongNameCase {
  const char* name;
  size_t length;
  bool fits;
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class FileNameWidthTest : public ShellTest, public ::testing::WithParamInterface<LongNameCase> {};

// The file-status window grows with the file name up to column 80; a longer name is shown cut,
// ending in "...", so the window still fits and the name itself is kept whole.
TEST_P(FileNameWidthTest, FileStatusWindowAlwaysFits) {
  const std::string name = std::string(GetParam().length - 1, 'N') + "Z";
  state.female.fileName = name;
  state.male.fileName = name;
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_EQ(state.female.fileName, name);
  EXPECT_EQ(state.male.fileName, name);
  const size_t width = std::min<size_t>(GetParam().length, 41);
  EXPECT_EQ(Ch(21, static_cast<int>(39 + width)), 186);  // the right edge
  const std::string shown = GetParam().fits ? name : std::string(38, 'N') + "...";
  EXPECT_EQ(Row(20).substr(16, 21 + width), "     MALE   FILE ==> " + shown);
  EXPECT_EQ(Row(21).substr(16, 21 + width), "     FEMALE FILE ==> " + shown);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FileNameWidthTest,
                         ::testing::Values(LongNameCase{"FortyOne", 41, true}, LongNameCase{"FortyTwo", 42, false},
                                           LongNameCase{"TwoHundred", 200, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShellTest, FileStatusShowsTheRosterFileNames) {
  state.male.fileName = "PE4";
  state.female.fileName = "PE10-4";
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(Row(20).substr(16, 49), "     MALE   FILE ==> PE4" + std::string(25, ' '));
  EXPECT_EQ(Row(21).substr(16, 49), "     FEMALE FILE ==> PE10-4" + std::string(22, ' '));
}

// The first frame whose row 24 starts with `text`, or -1.
int FirstFrameWith(const console::HeadlessHost& host, const std::string& text) {
  for (size_t i = 0; i < host.frames().size(); ++i)
    if (host.frames()[i][23].rfind(text, 0) == 0) return static_cast<int>(i);
  return -1;
}

TEST_F(ShellTest, QuitWithEmptyRostersAsksNothing) {
  host.Type("q");
  EXPECT_TRUE(RunMenusUntilIdle());
  EXPECT_EQ(host.bells(), 0);
}

struct QuitAnswer {
  const char* name;
  const char* typed;
  bool saves;
};

void PrintTo(const QuitAnswer& c, std::ostream* os) { *os << c.name; }

class QuitAnswerTest : public ShellTest, public ::testing::WithParamInterface<QuitAnswer> {};

TEST_P(QuitAnswerTest, OnlyAnAnswerStartingWithYSavesTheRoster) {
  state.male.publishedCount = 3;
  state.male.count = 3;
  state.male.fileName = "PE4";
  for (int i = 1; i <= 3; ++i) state.male.entries[static_cast<size_t>(i)] = {.name = "STUDENT " + std::to_string(i), .abdomen = 30, .neck = 15, .height = 70};
  host.RecordFrames(true);
  host.Type("q");
  host.Type(GetParam().typed);
  EXPECT_TRUE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(host.bells(), 1);
  EXPECT_GE(FirstFrameWith(host, "SAVE MALE FILE Y/N? "), 0);
  EXPECT_EQ(FirstFrameWith(host, "SAVE FEMALE"), -1);
  // The save goes through the male roster menu, which sets up its hot keys.
  EXPECT_EQ(con.keys().keyboard().TrapEnabled(flow::hotkey::kF10), GetParam().saves);
  EXPECT_EQ(con.keys().keyboardFlags(), 0x00);
  // A save under the roster's own name, and Quit went on to the end.
  EXPECT_EQ(std::filesystem::exists(dir.path() / "PE4.MAL"), GetParam().saves);
  EXPECT_EQ(state.male.saved, GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitAnswerTest,
                         ::testing::Values(QuitAnswer{"LowerY", "y\r", true}, QuitAnswer{"Yes", "Yes\r", true},
                                           QuitAnswer{"No", "n\r", false}, QuitAnswer{"Empty", "\r", false},
                                           QuitAnswer{"Other", "okay\r", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShellTest, QuitAsksForTheMaleRosterFirstThenTheFemale) {
  state.male.publishedCount = 3;
  state.female.publishedCount = 2;
  host.RecordFrames(true);
  host.Type("q");
  host.Type("n\r");
  host.Type("n\r");
  EXPECT_TRUE(RunMenusUntilIdle());
  EXPECT_EQ(host.bells(), 2);
  const int male = FirstFrameWith(host, "SAVE MALE FILE Y/N? ");
  const int female = FirstFrameWith(host, "SAVE FEMALE FILE Y/N? ");
  EXPECT_GE(male, 0);
  EXPECT_GT(female, male);
}

TEST_F(ShellTest, AQuitLeftByEscBringsTheMenuBackOnItsFirstItem) {
  con.keys().keyboard().SetFlags(0x40);
  state.male.publishedCount = 3;
  host.Type("q");
  host.Esc();  // held while the answer is typed
  host.Type("n\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
  EXPECT_EQ(con.keys().keyboardFlags(), 0x40);  // the quit never got as far as the locks
}

TEST_F(ShellTest, EscapeAndF1LeaveActivitiesForTheMainMenu) {
  int utilityMenus = 0;
  auto utility = app.activities.at(Target::kUtilityMenu);
  app.activities[Target::kUtilityMenu] = [&](const Jump& j) {
    ++utilityMenus;
    return utility(j);
  };
  // Hot keys pressed while the choice is typed act once it is ended with Enter.
  host.Type("u");  // utilities: F1 is bound to the utility menu from now on
  host.F(1);       // utility menu again
  host.Type("\r");
  host.Esc();  // main menu, F1 back to the main menu
  host.Type("\r");
  host.F(1);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(utilityMenus, 2);
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
  EXPECT_EQ(mainMenuShown, 3);
  // F1 left the main menu while it was waiting, and a waiting menu holds no choice.
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, AfterTheUtilityMenuF1InTheMainMenuOpensItAgain) {
  host.Type("u\r");  // the utility menu, left normally by an empty choice
  host.F(1);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(Row(7).substr(34, 12), "Utility Menu");
  EXPECT_EQ(state.currentActivity, Activity::kDirectionsOrUtilities);
}

struct TrapsOnEntry {
  const char* name;
  const char* item;
  bool rosterKeys;  // F5 and F10 bound and on
};

void PrintTo(const TrapsOnEntry& c, std::ostream* os) { *os << c.name; }

class TrapsOnEntryTest : public ShellTest, public ::testing::WithParamInterface<TrapsOnEntry> {};

// The roster menus and the drive dialog trap Esc again on entry, whatever turned it off before.
TEST_P(TrapsOnEntryTest, EscIsTrappedAgain) {
  namespace hotkey = flow::hotkey;
  flow::ResetHotKeys(con.keys(), con.display());
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) con.keys().DisableTrap(n);
  host.Type(GetParam().item);
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n)
    EXPECT_TRUE(con.keys().keyboard().TrapEnabled(n)) << n;
  EXPECT_EQ(con.keys().keyboard().TrapEnabled(hotkey::kF5), GetParam().rosterKeys);
  EXPECT_EQ(con.keys().keyboard().TrapEnabled(hotkey::kF10), GetParam().rosterKeys);
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(hotkey::kF1));
}

INSTANTIATE_TEST_SUITE_P(Items, TrapsOnEntryTest,
                         ::testing::Values(TrapsOnEntry{"MaleRoster", "m", true},
                                           TrapsOnEntry{"FemaleRoster", "f", true},
                                           TrapsOnEntry{"DataDrive", "s", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShellTest, F5AndF10FollowTheRosterBindings) {
  host.Type("m");  // male roster: F5 and F10 bound to its handlers
  host.F(5);       // the female roster, without the main menu in between
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(Row(5).substr(30, 24), " F E M A L E   M E N U  ");
  EXPECT_TRUE(ShowsRosterMenu(model::Sex::female));
  EXPECT_EQ(mainMenuShown, 1);
  host.F(10);  // the female roster menu again
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(Row(5).substr(30, 24), " F E M A L E   M E N U  ");
  EXPECT_TRUE(ShowsRosterMenu(model::Sex::female));
  EXPECT_EQ(rosterMenus.size(), 3u);
  EXPECT_EQ(mainMenuShown, 2);
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(mainMenuShown, 4);
  // F5 and F10 stay bound after Esc reset them? No: Esc disables them, so they do nothing now.
  host.F(5);
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(mainMenuShown, 5);
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, SoakOfTenThousandEscapeRoundTripsKeepsTheStackFlat) {
  for (int i = 0; i < 5000; ++i) {
    host.Esc();
    host.F(1);
  }
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 10001);
  EXPECT_EQ(stackHigh, stackLow);
}

TEST_F(ShellTest, SoakThroughTheRosterMenusKeepsTheStackFlat) {
  // Male roster, F5 to the female one, Esc and F1 back to the main menu: each hot key abandons an
  // activity started from the main menu or from another hot key.
  for (int i = 0; i < 2500; ++i) {
    host.Type("m");
    host.F(5);
    host.Esc();
    host.F(1);
  }
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 5001);
  EXPECT_EQ(stackHigh, stackLow);
  EXPECT_TRUE(host.scriptEmpty());
}

struct LockCase {
  const char* name;
  uint8_t flags;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class EscLockTest : public ShellTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(EscLockTest, EscLeavesAnActivityWhateverTheLocks) {
  con.keys().keyboard().SetFlags(GetParam().flags);
  host.Type("m");
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_TRUE(host.scriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Locks, EscLockTest,
                         ::testing::Values(LockCase{"None", 0x00}, LockCase{"CapsLock", 0x40},
                                           LockCase{"NumLock", 0x20}, LockCase{"Both", 0x60},
                                           LockCase{"CapsAndScrollLock", 0x50}, LockCase{"CapsAndInsert", 0xC0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ShellTest, EscWithShiftHeldIsAnOrdinaryKeyThatMovesTheBarHome) {
  host.Extended(console::scan::kDown);
  host.Extended(console::scan::kDown);
  host.Esc(console::shift::kLeftShift);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_TRUE(host.scriptEmpty());
}

}  // namespace
}  // namespace shell
