// The directions and the roster help in the running program: which text the viewer finds, where
// each of its ends leads, and the hot keys it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow/hotkeys.h"
#include "shell/app.h"
#include "shell/shell_fixture.h"
#include "ui/viewer.h"

namespace shell {
namespace {

using flow::Activity;
using flow::Jump;
using flow::Target;
using model::Sex;
namespace hotkey = flow::hotkey;
namespace fs = std::filesystem;

void WriteText(const fs::path& p, int lines, const std::string& tag) {
  std::ofstream out(p, std::ios::binary);
  for (int i = 1; i <= lines; ++i) out << tag << " line " << i << "\r\n";
}

class ViewerShellTest : public shell_test::ShellFixture {
 protected:
  ViewerShellTest() {
    host.SetIdleLimitMs(10000);
    host.RecordFrames(true);
    disk.SetHelpDirectories({installed.path()});
    flow::ResetHotKeys(con.keys(), con.display());
  }
  bool Trapped(int n) { return con.keys().keyboard().TrapEnabled(n); }
  bool AllEscTrapped() {
    for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n)
      if (!Trapped(n)) return false;
    return true;
  }
  bool ShowedFileNotFound() const {
    for (const auto& f : host.frames())
      if (f[12].rfind("FILE NOT FOUND", 0) == 0) return true;
    return false;
  }
  // A roster menu's help item as the roster menu runs it: its hot keys set up, the help shown,
  // then back to the top of that roster menu.
  void UseRosterHelpAsDirections(Sex sex) {
    app.activities[Target::kDirections] = [this, sex](const Jump&) -> Jump {
      state.currentActivity = flow::RosterActivity(sex);
      flow::BindRosterKeys(con.keys(), state, sex);
      ui::ViewRosterHelp(con.display(), con.keys(), con.files());
      return Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kShow};
    };
  }

  // The roster-help activity from the start, without the main menu first.
  bool RunTestActivity() { return RunMenusUntilIdle(Jump{Target::kDirections}); }

  testing_support::TempDir installed;  // the help texts that come with the program
};

TEST_F(ViewerShellTest, DirectionsPrefersTheDataDrivesTextToTheInstalledOne) {
  WriteText(installed.path() / "tvhelp.txt", 30, "installed");
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(state.currentActivity, Activity::kDirectionsOrUtilities);
  EXPECT_EQ(Trimmed(1), "installed line 1");
  EXPECT_EQ(Trimmed(20), "installed line 20");

  WriteText(dir.path() / "TVHELP.TXT", 30, "school");
  host.Esc();
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(Trimmed(1), "school line 1");
}

TEST_F(ViewerShellTest, TheDataDrivesTextIsLookedForInItsCurrentDirectory) {
  fs::create_directory(dir.path() / "CLASSES");
  WriteText(dir.path() / "tvhelp.txt", 30, "root");
  WriteText(dir.path() / "CLASSES" / "tvhelp.txt", 30, "classes");
  ASSERT_EQ(con.files().ChangeDirectory("\\CLASSES"), 0);
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(Trimmed(1), "classes line 1");
}

TEST_F(ViewerShellTest, DirectionsNowhereToBeFoundIsFileNotFoundThenTheMainMenu) {
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(ShowedFileNotFound());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(con.display().screen().width(), 80);
  EXPECT_TRUE(AllEscTrapped());
}

struct EscCase {
  const char* name;
  uint8_t flags;
  bool throughHandler;  // Esc as the hot key, which resets the others
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class DirectionsEscTest : public ViewerShellTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(DirectionsEscTest, EscEndsTheDirectionsForTheMainMenu) {
  WriteText(installed.path() / "tvhelp.txt", 50, "text");
  // F5 still bound from an earlier roster menu: only the Esc hot key's handler turns it off.
  flow::BindRosterKeys(con.keys(), state, Sex::male);
  con.keys().SetKeyboardFlags(GetParam().flags);
  host.Type("d");
  host.Extended(console::scan::kPgDn);
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
  EXPECT_TRUE(AllEscTrapped());
  EXPECT_EQ(Trapped(hotkey::kF5), !GetParam().throughHandler);
}

INSTANTIATE_TEST_SUITE_P(Locks, DirectionsEscTest,
                         ::testing::Values(EscCase{"NoLock", 0x00, false}, EscCase{"CapsLock", 0x40, false},
                                           EscCase{"NumLock", 0x20, true}, EscCase{"BothLocks", 0x60, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ViewerShellTest, ALineTooLongReturnsToTheMainMenuWithoutAMessage) {
  std::ofstream(installed.path() / "tvhelp.txt", std::ios::binary) << "short\r\n" << std::string(81, '=') << "\r\n";
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  for (const auto& f : host.frames()) EXPECT_EQ(f[9].rfind("E R R O R", 0), std::string::npos);
  EXPECT_TRUE(AllEscTrapped());
}

TEST_F(ViewerShellTest, ABinaryHelpFileNeitherHangsNorCrashes) {
  // Bytes of every value with no line end for long stretches, as a program file has.
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>((x >> 16) & 0xFF));
  }
  std::ofstream(installed.path() / "tvhelp.txt", std::ios::binary) << bytes;
  host.Type("d");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(mainMenuShown, 2);  // a line too long for the screen: back to the main menu
}

TEST_F(ViewerShellTest, AfterF1FromTheViewerTheUtilityMenuTrapsEscAgain) {
  WriteText(installed.path() / "tvhelp.txt", 50, "text");
  host.Type("u\r");  // the utility menu, left at once: F1 now leads to it
  host.Type("d");
  host.F(1);          // leaves the viewer with two of the Esc traps off
  host.Esc();         // in the utility menu's choice: the hot key once the line is ended
  host.Type("\r");
  host.F(1);  // bound to the main menu again by the Esc handler
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(host.Showed(7, "Utility Menu"));
  EXPECT_EQ(mainMenuShown, 4);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_TRUE(AllEscTrapped());
}

TEST_F(ViewerShellTest, RosterHelpEndsOnItsOwnEscBackInThatRosterMenu) {
  WriteText(installed.path() / "help.txt", 30, "roster help");
  UseRosterHelpAsDirections(Sex::female);
  host.Extended(console::scan::kDown);
  host.Esc();
  EXPECT_FALSE(RunTestActivity());
  ASSERT_FALSE(rosterMenus.empty());
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
  EXPECT_TRUE(host.Showed(1, "roster help line 2"));
  EXPECT_EQ(mainMenuShown, 0);
}

TEST_F(ViewerShellTest, RosterHelpEscWithNumLockGoesToTheMainMenu) {
  WriteText(installed.path() / "help.txt", 30, "roster help");
  UseRosterHelpAsDirections(Sex::male);
  con.keys().SetKeyboardFlags(0x20);
  host.Esc();
  EXPECT_FALSE(RunTestActivity());
  EXPECT_TRUE(rosterMenus.empty());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_FALSE(Trapped(hotkey::kF5));
}

TEST_F(ViewerShellTest, RosterHelpKeepsF5ForTheOtherRoster) {
  WriteText(installed.path() / "help.txt", 30, "roster help");
  UseRosterHelpAsDirections(Sex::male);
  host.F(5);
  EXPECT_FALSE(RunTestActivity());
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
}

TEST_F(ViewerShellTest, RosterHelpMissingForgetsTheFileNamesAndShowsTheRosterMenu) {
  state.male.fileName = "PE4";
  state.female.fileName = "PE10";
  UseRosterHelpAsDirections(Sex::male);
  EXPECT_FALSE(RunTestActivity());
  EXPECT_TRUE(ShowedFileNotFound());
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_EQ(state.male.fileName, "");
  EXPECT_EQ(state.female.fileName, "");
  EXPECT_EQ(mainMenuShown, 0);
}

}  // namespace
}  // namespace shell
