#include "shell/app.h"

#include <gtest/gtest.h>

#include <string>

#include "console/headless_host.h"
#include "support/console_fixture.h"

namespace shell {
namespace {

using console::ScriptEnded;
using testing_support::ConsoleFixture;

class ShellTest : public ConsoleFixture {
 protected:
  App app{con};

  // Runs the program until it ends or waits for a key the script does not have.
  bool RunUntilIdle() {
    host.ResetIdle();
    try {
      app.Run();
      return true;  // quit
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  bool RunMenusUntilIdle(Jump first = Jump{Target::kResetHotKeys}) {
    host.ResetIdle();
    try {
      app.RunFrom(first);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  uint8_t Ch(int row, int col) const { return con.screen().At(con.screen().visiblePage(), row, col).ch; }
  uint8_t Attr(int row, int col) const { return con.screen().At(con.screen().visiblePage(), row, col).attr; }
  // The selected item shows in the highlight colours (10 on 0) at column left + 2.
  int HighlightedItem() const {
    for (int i = 1; i <= 6; ++i)
      if (Attr(9 + i, 17) == console::MakeAttr(10, 0)) return i;
    return 0;
  }
};

TEST_F(ShellTest, TitleScreenIsFramedAndForcesCapsLock) {
  con.keyboard().SetFlags(0x33);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(con.keyboardFlags(), 0x40);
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
}

TEST_F(ShellTest, MainMenuWindowsStandWhereTheyShould) {
  host.Type(" ");
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(con.screen().visiblePage(), 3);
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
  // Colours: green frame, black on grey text, light green bar on item 1.
  EXPECT_EQ(Attr(9, 15), console::MakeAttr(2, 0));
  EXPECT_EQ(Attr(11, 20), console::MakeAttr(0, 7));
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, QuitsAtOnceOnQAndClearsTheLocks) {
  host.Type(" q");
  EXPECT_TRUE(RunUntilIdle());
  EXPECT_EQ(con.keyboardFlags(), 0x00);
  EXPECT_EQ(con.screen().visiblePage(), 0);
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ShellTest, EnterQuitsOnlyOnTheQuitItem) {
  host.Type(" \r");  // Enter on Male: the male roster activity starts instead
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(app.currentActivity(), kMaleRoster);

  host.Type(" ");  // leave that activity
  host.Extended(console::scan::kEnd);
  host.Type("\r");
  EXPECT_TRUE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
}

TEST_F(ShellTest, LastChoiceIsPreselectedButNeverQuit) {
  host.Type(" f ");  // Female, then a key to leave its notice
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(app.currentActivity(), kFemaleRoster);
  EXPECT_EQ(HighlightedItem(), 2);

  // Esc back to the main menu keeps the preselection too.
  host.Type("f");
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 2);
}

TEST_F(ShellTest, QuitIsNotPreselectedWhenTheMenuComesBack) {
  app.mainMenuSpec().selection = 6;  // as after a Quit that a failed save interrupted
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 1);
  app.mainMenuSpec().selection = 5;
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(HighlightedItem(), 5);
}

TEST_F(ShellTest, KeysTypedAheadOnTheTitleScreenAreDiscarded) {
  for (char c : std::string("qqqqqqqqqqqq")) host.TypeAhead(console::KeyEvent::Char(static_cast<uint8_t>(c)));
  EXPECT_FALSE(RunUntilIdle());  // still in the main menu: none of the q's reached it
  EXPECT_EQ(con.screen().visiblePage(), 3);
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, FileStatusShowsTheRosterFileNames) {
  app.male().fileName = "PE4";
  app.female().fileName = "PE10-4";
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(Row(20).substr(16, 49), "     MALE   FILE ==> PE4" + std::string(25, ' '));
  EXPECT_EQ(Row(21).substr(16, 49), "     FEMALE FILE ==> PE10-4" + std::string(22, ' '));
}

TEST_F(ShellTest, QuitAsksOnlyForRostersWithEntries) {
  app.male().publishedCount = 3;
  host.Type("q");
  host.Type("n\r");
  EXPECT_TRUE(RunMenusUntilIdle());
  EXPECT_EQ(host.bells(), 1);
  EXPECT_TRUE(host.scriptEmpty());
}

TEST_F(ShellTest, EscapeAndF1LeaveActivitiesForTheMainMenu) {
  host.Type("u");  // utilities: F1 is bound to the utility menu from now on
  host.F(1);       // utility menu again
  host.Esc();      // main menu, F1 back to the main menu
  host.F(1);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(con.screen().visiblePage(), 3);
  EXPECT_EQ(app.mainMenuShown, 3);
  // F1 left the main menu while it was waiting, and a waiting menu holds no choice.
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, F5AndF10FollowTheRosterBindings) {
  host.Type("m");  // male roster: F5 and F10 bound to its handlers
  host.F(5);       // the female roster, without the main menu in between
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_NE(Trimmed(12).find("FEMALE"), std::string::npos);
  host.F(10);  // the female roster menu again
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_NE(Trimmed(12).find("FEMALE"), std::string::npos);
  EXPECT_EQ(app.mainMenuShown, 2);
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(app.mainMenuShown, 4);
  // F5 and F10 stay bound after Esc reset them? No: Esc disables them, so they do nothing now.
  host.F(5);
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(app.mainMenuShown, 5);
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ShellTest, SoakOfTenThousandEscapeRoundTripsKeepsTheStackFlat) {
  for (int i = 0; i < 5000; ++i) {
    host.Esc();
    host.F(1);
  }
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(app.mainMenuShown, 10001);
  EXPECT_EQ(app.stackHigh, app.stackLow);
}

// --- the error trap ---

class ErrorTrapTest : public ShellTest {
 protected:
  // An activity printing two lines, the first of which meets a printer that is not ready.
  void PrintTwoLinesOnAFailingPrinter() {
    printer.FailNext(console::err::kPrinterNotReady);
    app.testActivity = [this](App& a) {
      console::PrintItems(a.console().printer(), {console::Item("LINE 1")});
      ++lines;
      console::PrintItems(a.console().printer(), {console::Item("LINE 2")});
      ++lines;
    };
  }
  int lines = 0;
};

TEST_F(ErrorTrapTest, PrinterNotReadyDialog) {
  PrintTwoLinesOnAFailingPrinter();
  // The script ends inside the dialog: look at it.
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kActivity}));
  EXPECT_EQ(con.screen().width(), 40);
  EXPECT_EQ(Trimmed(10), "E R R O R");
  EXPECT_EQ(Attr(10, 1), console::MakeAttr(30, 0));
  EXPECT_EQ(Row(13), " PRINTER NOT READY " + std::string(21, ' '));
  EXPECT_EQ(Trimmed(14), "(R)etry or (A)bort");
  ASSERT_EQ(host.notes().size(), 4u);
  EXPECT_EQ(host.notes()[0].hz, 220);
  EXPECT_EQ(lines, 0);
}

struct Answer {
  const char* keys;
  const char* printed;
  int lines;
};

class RetryAbortTest : public ErrorTrapTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(RetryAbortTest, AnswersTheDialog) {
  const Answer c = GetParam();
  PrintTwoLinesOnAFailingPrinter();
  host.Type(c.keys);
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kActivity}));
  EXPECT_EQ(printer.printed(), c.printed);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(con.screen().width(), 80);
  EXPECT_EQ(app.mainMenuShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, RetryAbortTest,
                         ::testing::Values(Answer{"xR", "LINE 1\r\nLINE 2\r\n", 2},  // x is ignored
                                           Answer{"r", "LINE 1\r\nLINE 2\r\n", 2},
                                           Answer{"xa", "", 0}, Answer{"A", "", 0}));

TEST_F(ErrorTrapTest, EscDuringTheDialogTakesEffectRightAfterTheAnswer) {
  app.ResetHotKeys();
  PrintTwoLinesOnAFailingPrinter();
  host.Esc();
  host.Type("R");
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kActivity}));
  // The failed line went out again, then Esc left the activity at its next console call.
  EXPECT_EQ(printer.printed(), "LINE 1\r\n");
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(app.mainMenuShown, 1);
}

TEST_F(ErrorTrapTest, UnlistedErrorShowsItsNumberForFiveSeconds) {
  host.RecordFrames(true);
  app.testActivity = [](App& a) { a.console().Device([] { console::Raise(55); }); };
  const int64_t start = host.NowMs();
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kActivity}));
  EXPECT_TRUE(host.Showed(1, "ERROR NUMBER  55 "));
  EXPECT_GE(host.NowMs() - start, 1333 + 1000 + 5000);
  EXPECT_EQ(app.mainMenuShown, 1);
  EXPECT_EQ(con.screen().width(), 80);
}

TEST_F(ErrorTrapTest, FileNotFoundForgetsNamesAndReturnsToTheRosterMenu) {
  app.male().fileName = "PE4";
  app.female().fileName = "PE10";
  app.testActivity = [](App& a) { a.console().OpenForInput("NOPE.MAL"); };
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kActivity}));
  EXPECT_EQ(app.male().fileName, "");
  EXPECT_EQ(app.female().fileName, "");
  EXPECT_NE(Trimmed(12).find("MALE"), std::string::npos);
  EXPECT_EQ(con.screen().width(), 80);
}

TEST_F(ErrorTrapTest, IllegalFunctionCallReturnsSilently) {
  host.Type(" ");
  host.Extended(console::scan::kDelete);  // not a menu key
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(app.mainMenuShown, 2);
  EXPECT_TRUE(host.notes().empty());
}

}  // namespace
}  // namespace shell
