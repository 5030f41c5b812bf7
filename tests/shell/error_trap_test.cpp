// The one error trap: its 40-column screen, every row of its table, Retry and Abort, the silent
// error 5, the hot keys it holds and the ones it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "bodyfat/rounding.h"
#include "flow/hotkeys.h"
#include "format/error.h"
#include "format/number_text.h"
#include "format/output.h"
#include "format/print.h"
#include "format/record.h"
#include "shell/app.h"
#include "shell/shell_fixture.h"

namespace shell {
namespace {

using console::KeyEvent;
using model::Sex;
using flow::Activity;
using flow::Jump;
using flow::Target;

std::string Pad40(std::string s) {
  s.resize(40, ' ');
  return s;
}

// The tune, then the one-second pause that every shown error starts with.
constexpr int kTuneMs = 1333;
constexpr int kFirstPauseMs = 1000;

class ErrorTrapTest : public shell_test::ShellFixture {
 protected:
  ErrorTrapTest() {
    // Long enough for the longest dialog; a menu left waiting then gives up soon.
    host.SetIdleLimitMs(10000);
    state.male.fileName = "PE4";
    state.female.fileName = "PE10";
    // What the user saw last on the 40-column screen, and when it came and went.
    host.onPresent = [this](const console::Screen& s) {
      if (s.width() == 40) {
        if (shownAt < 0) shownAt = host.NowMs();
        dialog.clear();
        for (int r : {1, 10, 13, 14}) dialog.push_back(s.RowText(s.visiblePage(), r));
        namesDuringDialog = {state.male.fileName, state.female.fileName};
      } else if (shownAt >= 0 && goneAt < 0) {
        goneAt = host.NowMs();
      }
    };
  }

  // An activity printing two lines, the first of which meets a printer that is not ready.
  void PrintTwoLinesOnAFailingPrinter() {
    printer.FailNext(console::err::kPrinterNotReady);
    testActivity = [this](App& a) {
      format::PrintItems(a.console().printer(), {format::Item("LINE 1")});
      ++lines;
      format::PrintItems(a.console().printer(), {format::Item("LINE 2")});
      ++lines;
    };
  }
  // An activity whose one device operation fails with `error`.
  void FailWith(int error) {
    testActivity = [error](App& a) { a.console().Device([error] { console::Raise(error); }); };
  }

  int lines = 0;
  int64_t shownAt = -1;
  int64_t goneAt = -1;
  std::vector<std::string> dialog;  // rows 1, 10, 13 and 14
  std::vector<std::string> namesDuringDialog;
};

TEST_F(ErrorTrapTest, PrinterNotReadyDialog) {
  PrintTwoLinesOnAFailingPrinter();
  // The script ends inside the dialog: look at it.
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(con.display().screen().width(), 40);
  EXPECT_EQ(Trimmed(10), "E R R O R");
  EXPECT_EQ(Attr(10, 1), console::MakeAttr(30, 0));
  EXPECT_EQ(Attr(13, 2), console::MakeAttr(7, 0));
  EXPECT_EQ(Row(13), " PRINTER NOT READY " + std::string(21, ' '));
  EXPECT_EQ(Trimmed(14), "(R)etry or (A)bort");
  ASSERT_EQ(host.notes().size(), 4u);
  EXPECT_EQ(host.notes()[0].hz, 220);
  EXPECT_EQ(lines, 0);
}

// Every row of the trap's table, and the unlisted errors.
enum class End { kPromptAborted, kMainMenu, kMaleMenu, kFemaleMenu, kMaleSave, kFemaleSave };

struct TrapRow {
  const char* name;
  int error;
  int activity;
  const char* row13;
  const char* row14;
  int pauseMs;  // after the message; 0 for the Retry/Abort prompt
  End end;
  bool maleForgotten = false;
  bool femaleForgotten = false;
  bool forgottenBeforePause = false;
  const char* row1 = "";  // the unlisted error's line
};

void PrintTo(const TrapRow& t, std::ostream* os) { *os << t.name; }

class TrapTableTest : public ErrorTrapTest, public ::testing::WithParamInterface<TrapRow> {};

TEST_P(TrapTableTest, ShowsItsLinesThenGoesWhereTheTableSays) {
  const TrapRow& t = GetParam();
  state.currentActivity = static_cast<flow::Activity>(t.activity);
  FailWith(t.error);
  if (t.end == End::kPromptAborted) host.Type("a", 8000);
  // The save restarted in mode 1 asks for a new name, since the old one was forgotten.
  if (t.end == End::kMaleSave || t.end == End::kFemaleSave) host.Type("NEWNAME\r", 9000);
  EXPECT_FALSE(RunTestActivityUntilIdle());

  const bool unlisted = *t.row1 != '\0';
  ASSERT_EQ(dialog.size(), 4u);
  EXPECT_EQ(dialog[0], Pad40(t.row1));
  EXPECT_EQ(dialog[1], Pad40(unlisted ? "" : "E R R O R"));
  EXPECT_EQ(dialog[2], Pad40(t.row13));
  EXPECT_EQ(dialog[3], Pad40(t.row14));
  EXPECT_EQ(host.notes().size(), 4u);
  if (t.pauseMs > 0) {
    EXPECT_NEAR(static_cast<double>(goneAt - shownAt), kTuneMs + kFirstPauseMs + t.pauseMs, 2);
  }
  EXPECT_EQ(con.display().screen().width(), 80);

  const bool saved = t.end == End::kMaleSave || t.end == End::kFemaleSave;
  const std::string male = t.end == End::kMaleSave ? "NEWNAME" : t.maleForgotten ? "" : "PE4";
  const std::string female = t.end == End::kFemaleSave ? "NEWNAME" : t.femaleForgotten ? "" : "PE10";
  EXPECT_EQ(state.male.fileName, male);
  EXPECT_EQ(state.female.fileName, female);
  const std::vector<std::string> during = t.forgottenBeforePause ? std::vector<std::string>{male, female}
                                          : std::vector<std::string>{"PE4", "PE10"};
  EXPECT_EQ(std::filesystem::exists(dir.path() / (t.end == End::kMaleSave ? "NEWNAME.MAL" : "NEWNAME.FML")), saved);
  EXPECT_EQ(namesDuringDialog, during);

  switch (t.end) {
    case End::kPromptAborted:
    case End::kMainMenu:
      EXPECT_EQ(mainMenuShown, 1);
      EXPECT_EQ(HighlightedItem(), 1);
      EXPECT_FALSE(con.keys().keyboard().TrapEnabled(flow::hotkey::kF10));
      break;
    case End::kMaleMenu:
    case End::kFemaleMenu:
      EXPECT_EQ(mainMenuShown, 0);
      EXPECT_TRUE(ShowsRosterMenu(t.end == End::kMaleMenu ? Sex::male : Sex::female));
      break;
    case End::kMaleSave:
    case End::kFemaleSave:
      // The restarted save went on to the roster menu of the sex it saved.
      EXPECT_EQ(mainMenuShown, 0);
      ASSERT_EQ(rosterMenus.size(), 2u);
      EXPECT_EQ(rosterMenus[0].mode, flow::RosterMenuMode::kSave);
      EXPECT_EQ(rosterMenus[0].sex, t.end == End::kMaleSave ? Sex::male : Sex::female);
      EXPECT_TRUE(ShowsRosterMenu(t.end == End::kMaleSave ? Sex::male : Sex::female));
      break;
  }
}

constexpr const char* kRetryOrAbort = "(R)etry or (A)bort ";
constexpr const char* kRetryOtherDisk = "(R)etry with different disk or (A)bort ";

INSTANTIATE_TEST_SUITE_P(
    Errors, TrapTableTest,
    ::testing::Values(
        TrapRow{"PrinterNotReady", 24, 0, " PRINTER NOT READY ", kRetryOrAbort, 0, End::kPromptAborted},
        TrapRow{"PrinterWriteFault", 25, 1, " PRINTER NOT READY ", kRetryOrAbort, 0, End::kPromptAborted},
        TrapRow{"PrinterOutOfPaper", 27, 3, " PRINTER NOT READY ", kRetryOrAbort, 0, End::kPromptAborted},
        TrapRow{"FileNotFoundMale", 53, 0, "FILE NOT FOUND", "", 2000, End::kMaleMenu, true, true, true},
        TrapRow{"FileNotFoundFemale", 53, 1, "FILE NOT FOUND", "", 2000, End::kFemaleMenu, false, true, true},
        TrapRow{"FileNotFoundDirections", 53, 3, "FILE NOT FOUND", "", 2000, End::kMainMenu},
        TrapRow{"DeviceIoError", 57, 0, "DEVICE I/O ERROR", "MAYBE DISK ISN'T FORMATTED", 3000, End::kMainMenu},
        TrapRow{"DiskFull", 61, 0, "DISK IS FULL", kRetryOtherDisk, 0, End::kPromptAborted},
        TrapRow{"BadDisk", 72, 1, "BAD DISK ", " (R)etry with different disk or (A)bort ", 0, End::kPromptAborted},
        TrapRow{"BadFileNameMale", 64, 0, "BAD FILE NAME", "", 2000, End::kMaleSave, true, false, false},
        TrapRow{"BadFileNameFemale", 64, 1, "BAD FILE NAME", "", 2000, End::kFemaleSave, false, true, false},
        TrapRow{"BadFileNameUtilities", 64, 3, "BAD FILE NAME", "", 2000, End::kMainMenu},
        TrapRow{"TooManyFiles", 67, 3, "TOO MANY FILES ON THIS DISK", kRetryOtherDisk, 0, End::kPromptAborted},
        TrapRow{"WriteProtected", 70, 0, "DISK IS WRITE PROTECTED", kRetryOrAbort, 0, End::kPromptAborted},
        TrapRow{"DriveNotReady", 71, 1, "DRIVE NOT READY", kRetryOrAbort, 0, End::kPromptAborted},
        TrapRow{"FileAlreadyOpen", 55, 0, "", "", 5000, End::kMainMenu, false, false, false, "ERROR NUMBER  55"},
        TrapRow{"InputPastEnd", 62, 1, "", "", 5000, End::kMainMenu, false, false, false, "ERROR NUMBER  62"},
        TrapRow{"Overflow", 6, 3, "", "", 5000, End::kMainMenu, false, false, false, "ERROR NUMBER  6"},
        // 53 and 64 with an activity the shell never sets fall to the last row.
        TrapRow{"FileNotFoundActivity2", 53, 2, "", "", 5000, End::kMainMenu, false, false, false,
                "ERROR NUMBER  53"},
        TrapRow{"BadFileNameActivity2", 64, 2, "", "", 5000, End::kMainMenu, false, false, false,
                "ERROR NUMBER  64"}),
    [](const auto& tc) { return std::string(tc.param.name); });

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
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(printer.printed(), c.printed);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(con.display().screen().width(), 80);
  EXPECT_EQ(mainMenuShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, RetryAbortTest,
                         ::testing::Values(Answer{"xR", "LINE 1\r\nLINE 2\r\n", 2},  // x is ignored
                                           Answer{"r", "LINE 1\r\nLINE 2\r\n", 2},
                                           Answer{"xa", "", 0}, Answer{"A", "", 0}));

TEST_F(ErrorTrapTest, TheRetryOrAbortPromptBlocksOnTheKeyboard) {
  PrintTwoLinesOnAFailingPrinter();
  host.Type("r", 8000);
  int fortyColumnFrames = 0;
  auto watch = host.onPresent;
  host.onPresent = [&](const console::Screen& s) {
    watch(s);
    if (s.width() == 40) ++fortyColumnFrames;
  };
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(lines, 2);
  // Eight seconds at the prompt: a handful of looks at the keyboard, not a spinning poll.
  EXPECT_GT(fortyColumnFrames, 0);
  EXPECT_LT(fortyColumnFrames, 20);
}

TEST_F(ErrorTrapTest, RetryRunsOnlyTheFailedOperationAgain) {
  int tries = 0;
  int before = 0;
  int after = 0;
  testActivity = [&](App& a) {
    ++before;
    a.console().Device([&] {
      if (++tries == 1) console::Raise(console::err::kDiskFull);
    });
    ++after;
  };
  host.Type("R", 5000);
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(before, 1);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(after, 1);
  // The activity ended normally, so the main menu follows.
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(con.display().screen().width(), 80);
}

TEST_F(ErrorTrapTest, EscDuringTheDialogTakesEffectRightAfterTheAnswer) {
  flow::ResetHotKeys(con.keys(), con.display());
  PrintTwoLinesOnAFailingPrinter();
  host.Esc();
  host.Type("R");
  EXPECT_FALSE(RunTestActivityUntilIdle());
  // The failed line went out again, then Esc left the activity at its next console call.
  EXPECT_EQ(printer.printed(), "LINE 1\r\n");
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(mainMenuShown, 1);
}

TEST_F(ErrorTrapTest, AKeyDuringTheFileNotFoundPauseEndsItAndIsLeftForTheRosterMenu) {
  state.currentActivity = Activity::kMaleRoster;
  std::ofstream(dir.path() / "PE4.MAL", std::ios::binary) << "";
  testActivity = [](App& a) { a.console().files().OpenForInput("NOPE.MAL"); };
  // Due half a second into the two-second pause; the roster menu that comes back takes it.
  host.Type("2", kTuneMs + kFirstPauseMs + 500);
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(goneAt - shownAt, kTuneMs + kFirstPauseMs + 500);
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(mainMenuShown, 0);
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  // Item 2 of the male roster menu took it: the load asks which file.
  EXPECT_EQ(Row(2).substr(0, 18), "PE4     .MAL      ");
  EXPECT_EQ(Trimmed(4), "WHICH FILE TO LOAD (no extens.ion)==>?");
}

struct SilentCase {
  const char* name;
  bool inDeviceOperation;
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class IllegalFunctionCallTest : public ErrorTrapTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(IllegalFunctionCallTest, DiscardsPendingKeysAndReturnsSilently) {
  const bool inDevice = GetParam().inDeviceOperation;
  testActivity = [inDevice](App& a) {
    // Keys already typed: a "q" reaching the main menu would quit.
    for (int i = 0; i < 3; ++i) a.console().keys().keyboard().Press(KeyEvent::Char('q'));
    if (inDevice)
      a.console().Device([] { console::Raise(console::err::kIllegalFunctionCall); });
    else
      console::Raise(console::err::kIllegalFunctionCall);
  };
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_TRUE(host.notes().empty());
  EXPECT_EQ(shownAt, -1);  // never on 40 columns
}

INSTANTIATE_TEST_SUITE_P(Raised, IllegalFunctionCallTest,
                         ::testing::Values(SilentCase{"InADeviceOperation", true},
                                           SilentCase{"OutsideAnyDeviceOperation", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A format's own error reaches the trap as the number it always had: the same screen as the
// DeviceError rows of the table above, raised in a device operation or outside one.
struct FormatFailure {
  const char* name;
  void (*operation)();
  bool inDeviceOperation;
  const char* row1;  // the unlisted error's line; nullptr: error 5, which shows nothing
};

void PrintTo(const FormatFailure& c, std::ostream* os) { *os << c.name; }

void RoundingOverflows() { bodyfat::RoundToHundredths(1e30f); }
void ReadPastTheEnd() {
  format::StringSource empty("");
  format::ReadNumberItem(empty);
}
void PictureWithoutADigitPlace() { format::FormatNumber("abc", 1); }

class FormatErrorTrapTest : public ErrorTrapTest, public ::testing::WithParamInterface<FormatFailure> {};

TEST_P(FormatErrorTrapTest, ShowsTheDialogOfItsNumber) {
  const FormatFailure& c = GetParam();
  EXPECT_THROW(c.operation(), format::Error);
  testActivity = [&c](App& a) {
    // Error 5 discards keys already typed: a "q" reaching the main menu would quit.
    if (c.row1 == nullptr)
      for (int i = 0; i < 3; ++i) a.console().keys().keyboard().Press(KeyEvent::Char('q'));
    if (c.inDeviceOperation)
      a.console().Device(c.operation);
    else
      c.operation();
  };
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(HighlightedItem(), 1);
  EXPECT_EQ(con.display().screen().width(), 80);
  if (c.row1 == nullptr) {
    EXPECT_EQ(shownAt, -1);
    EXPECT_TRUE(host.notes().empty());
    return;
  }
  ASSERT_EQ(dialog.size(), 4u);
  EXPECT_EQ(dialog[0], Pad40(c.row1));
  EXPECT_EQ(dialog[1], Pad40(""));
  EXPECT_EQ(dialog[2], Pad40(""));
  EXPECT_EQ(dialog[3], Pad40(""));
  EXPECT_EQ(host.notes().size(), 4u);
  EXPECT_NEAR(static_cast<double>(goneAt - shownAt), kTuneMs + kFirstPauseMs + 5000, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Raised, FormatErrorTrapTest,
    ::testing::Values(FormatFailure{"RoundingOverflowInADeviceOperation", RoundingOverflows, true, "ERROR NUMBER  6"},
                      FormatFailure{"RoundingOverflowOutsideOne", RoundingOverflows, false, "ERROR NUMBER  6"},
                      FormatFailure{"ReadPastTheEndInADeviceOperation", ReadPastTheEnd, true, "ERROR NUMBER  62"},
                      FormatFailure{"ReadPastTheEndOutsideOne", ReadPastTheEnd, false, "ERROR NUMBER  62"},
                      FormatFailure{"BadPictureInADeviceOperation", PictureWithoutADigitPlace, true, nullptr},
                      FormatFailure{"BadPictureOutsideOne", PictureWithoutADigitPlace, false, nullptr}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ErrorTrapTest, DeleteInTheMainMenuGoesBackToItSilently) {
  host.Extended(console::scan::kDelete);  // not a menu key
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_TRUE(host.notes().empty());
  EXPECT_EQ(shownAt, -1);
}

TEST_F(ErrorTrapTest, OnEntryEscIsTrappedAgainF1IsOffAndF5F10StayAsTheyWere) {
  namespace hotkey = flow::hotkey;
  flow::ResetHotKeys(con.keys(), con.display());
  flow::BindRosterKeys(con.keys(), state, Sex::male);
  // As while a composition is computed: the Esc traps and F5 are off.
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n) con.keys().DisableTrap(n);
  con.keys().DisableTrap(hotkey::kF5);
  FailWith(console::err::kFileAlreadyOpen);
  EXPECT_FALSE(RunTestActivityUntilIdle());
  for (int n = hotkey::kEscNoLock; n <= hotkey::kEscBothLocks; ++n)
    EXPECT_TRUE(con.keys().keyboard().TrapEnabled(n)) << n;
  EXPECT_FALSE(con.keys().keyboard().TrapEnabled(hotkey::kF1));
  EXPECT_FALSE(con.keys().keyboard().TrapEnabled(hotkey::kF5));
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(hotkey::kF10));
}

TEST_F(ErrorTrapTest, AfterAnAbortF1IsAnOrdinaryKeyAndF5StillSwitchesRosters) {
  flow::ResetHotKeys(con.keys(), con.display());
  flow::BindRosterKeys(con.keys(), state, Sex::male);  // as the male roster menu leaves them
  PrintTwoLinesOnAFailingPrinter();
  host.Type("a", 5000);
  host.F(1);  // ignored by the main menu
  host.F(5);  // the female roster menu, its roster being empty
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
  EXPECT_TRUE(host.scriptEmpty());
}

TEST_F(ErrorTrapTest, AFailureInsideTheTrapStillEndsInTheMainMenu) {
  // A speaker that fails makes the trap's own tune raise, in the dialog of the printer error and
  // again in the dialog of its own error.
  host.toneError = console::err::kDeviceIoError;
  PrintTwoLinesOnAFailingPrinter();
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_EQ(con.display().screen().width(), 80);
  EXPECT_EQ(HighlightedItem(), 1);
}

TEST_F(ErrorTrapTest, AnErrorOutsideADeviceDropsTheUnfinishedSave) {
  std::ofstream(dir.path() / "PE4.MAL", std::ios::binary) << "\"OLD\",1,2,3\r\n";
  testActivity = [](App& a) {
    a.console().files().OpenForOutput("PE4.MAL");
    format::WriteRecord(a.console().files().output(), {format::Value(std::string("HALF")), format::Value(1.0f)});
    console::Raise(console::err::kOverflow);  // as a composition too large to round
  };
  EXPECT_FALSE(RunTestActivityUntilIdle());
  EXPECT_EQ(mainMenuShown, 1);
  // A later Close has nothing left to put in place of the old file.
  con.files().Close();
  std::ifstream f(dir.path() / "PE4.MAL", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()), "\"OLD\",1,2,3\r\n");
}

}  // namespace
}  // namespace shell
