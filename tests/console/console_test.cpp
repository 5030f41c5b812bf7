#include "console/console.h"
#include "support/memory_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "format/print.h"
#include "format/record.h"
#include "support/console_fixture.h"

namespace console {
namespace {

using format::Item;
using testing_support::ConsoleFixture;

struct Hot {
  int target;
};

class ConsoleTest : public ConsoleFixture {
 protected:
  // Esc trapped in every lock state, as the program sets it up.
  void TrapEsc() {
    const uint8_t states[] = {0x00, 0x40, 0x20, 0x60};
    for (int i = 0; i < 4; ++i) {
      con.keys().DefineKey(15 + i, states[i], scan::kEsc);
      con.keys().TrapKey(15 + i, [] { throw Hot{1}; });
      con.keys().EnableTrap(15 + i);
    }
  }
  // Esc trapped and already pressed: its handler waits for the next step.
  void PressTrappedEsc() {
    TrapEsc();
    con.keys().keyboard().Press(KeyEvent::Char(27, scan::kEsc));
  }
};

TEST_F(ConsoleTest, PauseEndsOnAKeyWithoutTakingIt) {
  host.Type("x", 1500);
  const int64_t start = host.NowMs();
  con.clock().Pause(5);
  EXPECT_EQ(host.NowMs() - start, 1500);
  EXPECT_EQ(con.keys().PollKey(), "x");
}

TEST_F(ConsoleTest, PauseRunsItsTimeOnTheVirtualClock) {
  host.Type("x", 9000);
  const int64_t start = host.NowMs();
  con.clock().Pause(5);
  EXPECT_EQ(host.NowMs() - start, 5000);
}

TEST_F(ConsoleTest, PauseZeroWaitsForAKey) {
  host.Type("k", 60000);
  con.clock().Pause(0);
  EXPECT_EQ(con.keys().PollKey(), "k");
}

TEST_F(ConsoleTest, TrappedKeyEndsPauseAndRunsItsHandler) {
  TrapEsc();
  host.Esc();
  EXPECT_THROW(con.clock().Pause(5), Hot);
}

TEST_F(ConsoleTest, HotKeyDuringALineRunsOnlyAfterEnter) {
  TrapEsc();
  host.Type("ab");
  host.Esc();
  host.Type("c\r");
  std::string line;
  EXPECT_NO_THROW(line = con.keys().ReadLine());
  EXPECT_EQ(line, "abc");
  EXPECT_THROW(con.display().ClearScreen(), Hot);
}

TEST_F(ConsoleTest, DisabledTrapLetsEscThroughAsAKey) {
  TrapEsc();
  for (int n = 15; n <= 18; ++n) con.keys().DisableTrap(n);
  host.Esc();
  EXPECT_EQ(con.keys().InKeyCode(), 27);
}

TEST_F(ConsoleTest, ExtendedKeysThroughPollWaitAndInKeyCode) {
  host.Extended(scan::kDown);
  host.Extended(scan::kHome);
  EXPECT_EQ(con.keys().InKeyCode(), 20480);
  EXPECT_EQ(con.keys().WaitKey(), std::string(1, '\0'));
  EXPECT_EQ(con.keys().WaitKey(), std::string(1, '\x47'));
}

// The second half of an extended key belongs to the activity that read the first half.
TEST_F(ConsoleTest, AHotKeyBetweenTheTwoHalvesOfAnExtendedKeyDropsTheSecond) {
  TrapEsc();
  host.Extended(scan::kDown);
  EXPECT_EQ(con.keys().WaitKey(), std::string(1, '\0'));
  host.TypeAhead(KeyEvent::Char(27, scan::kEsc));
  EXPECT_THROW(con.keys().WaitKey(), Hot);
  host.Type("x");
  EXPECT_EQ(con.keys().WaitKey(), "x");
}

// A loop that keeps polling sleeps in the host until the key comes instead of spinning: a few
// quick empty polls, then one wait that lasts the whole 2 s.
TEST_F(ConsoleTest, APollingLoopSleepsUntilTheKeyComes) {
  host.Type("z", 2000);
  std::string k;
  int polls = 0;
  while ((k = con.keys().PollKey()).empty()) ++polls;
  EXPECT_EQ(k, "z");
  EXPECT_EQ(host.NowMs(), 2000);
  EXPECT_LE(polls, 32);
}

// Reading away pressed keys by polling 15 or 20 times must not wait for more keys, however the
// loop before it ended: by a key, by a hot key that abandoned it, or with no loop at all.
// (The headless host ends the scenario when the program waits for a key the script lacks.)
TEST_F(ConsoleTest, PollsThatReadAwayPressedKeysNeverWait) {
  TrapEsc();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(con.keys().PollKey(), "") << i;

  host.Type("y", 500);
  while (con.keys().PollKey() != "y") {
  }
  for (int i = 0; i < 20; ++i) ASSERT_NO_THROW(con.keys().PollKey()) << i;

  host.Key(KeyEvent::Char(27, scan::kEsc), 3000);
  EXPECT_THROW(
      for (;;) con.keys().PollKey(), Hot);
  for (int i = 0; i < 20; ++i) ASSERT_NO_THROW(con.keys().PollKey()) << i;

  // A loop that goes on polling does wait, and the host sees that wait.
  EXPECT_THROW(
      for (;;) con.keys().PollKey(), ScriptEnded);
}

// A hot key typed while a poll sleeps wakes it, and the next poll runs the handler; one held by
// the error dialog lets the dialog's own loop go back to sleep until its answer.
TEST_F(ConsoleTest, AHotKeyWakesASleepingPollAndRunsAtTheNextOne) {
  TrapEsc();
  host.Key(KeyEvent::Char(27, scan::kEsc), 4000);
  int polls = 0;
  try {
    for (;;) {
      con.keys().PollKey();
      ++polls;
    }
  } catch (const Hot&) {
  }
  EXPECT_EQ(host.NowMs(), 4000);
  EXPECT_LE(polls, 33);

  printer.FailNext(err::kPrinterNotReady);
  int dialogPolls = 0;
  con.SetErrorHandler([&](int) {
    host.Key(KeyEvent::Char(27, scan::kEsc), 1000);
    host.Type("r", 1000);
    while (con.keys().PollKey() != "r") ++dialogPolls;
  });
  EXPECT_NO_THROW(con.printer().PrinterWrite("x\r\n"));
  EXPECT_LE(dialogPolls, 66);
  EXPECT_EQ(host.NowMs(), 6000);
  EXPECT_THROW(con.keys().Step(), Hot);
}

TEST_F(ConsoleTest, DeviceErrorHandlerRetriesTheFailedLineOnly) {
  printer.FailNext(err::kPrinterNotReady, 2);
  std::vector<int> seen;
  con.SetErrorHandler([&](int n) { seen.push_back(n); });
  format::PrintItems(con.printer(), {Item("LINE 1")});
  format::PrintItems(con.printer(), {Item("LINE 2")});
  EXPECT_EQ(seen, (std::vector<int>{24, 24}));
  EXPECT_EQ(printer.printed(), "LINE 1\r\nLINE 2\r\n");
}

// A printed line that an activity never finished, or whose failure was answered with Abort,
// must not turn up at the start of the next printout.
TEST_F(ConsoleTest, AnAbandonedPrinterLineIsNotPrintedLater) {
  TrapEsc();
  format::PrintFormatted(con.printer(), "##", {3.0f}, format::Sep::None);
  host.TypeAhead(KeyEvent::Char(27, scan::kEsc));
  EXPECT_THROW(format::PrintItems(con.printer(), {Item(". SMITH JOHN")}), Hot);
  EXPECT_EQ(con.printer().Column(), 1);

  printer.FailNext(err::kPrinterNotReady);
  con.SetErrorHandler([](int) { throw Hot{2}; });  // Abort
  EXPECT_THROW(format::PrintItems(con.printer(), {Item("FAILED LINE")}), Hot);
  EXPECT_EQ(con.printer().Column(), 1);

  format::PrintItems(con.printer(), {Item("PE4.MAL", format::Sep::Zone), Item("04-15-1990")});
  EXPECT_EQ(printer.printed(), "PE4.MAL       04-15-1990\r\n");
}

// The printer is 80 columns wide: a longer line goes on on the next printed line, each piece a
// line of its own that Retry resends alone.
TEST_F(ConsoleTest, PrinterLinesLongerThan80ColumnsContinueOnTheNextLine) {
  const std::string a80(80, 'A');
  struct Case {
    std::string text;
    std::string printed;
  } cases[] = {
      {"", "\r\n"},
      {std::string(79, 'A'), std::string(79, 'A') + "\r\n"},
      {a80, a80 + "\r\n"},  // exactly 80: one line, no empty one after it
      {a80 + "B", a80 + "\r\nB\r\n"},
      {a80 + a80 + "CC", a80 + "\r\n" + a80 + "\r\nCC\r\n"},
  };
  for (const Case& c : cases) {
    MemoryPrinterPort port;
    Console console{host, disk, port};
    console.printer().Write(c.text);
    console.printer().LineEnd();
    EXPECT_EQ(port.printed(), c.printed) << c.text.size() << " characters";
  }

  // A full line has no room left: the next plain item starts a new line, a Tab too.
  con.printer().Write(a80);
  EXPECT_EQ(con.printer().Column(), 81);
  format::PrintItems(con.printer(), {Item("NEXT")});
  EXPECT_EQ(printer.printed(), a80 + "\r\nNEXT\r\n");

  // Retry after a failure in the middle of a long line sends the failed piece once.
  MemoryPrinterPort port;
  Console console{host, disk, port};
  std::vector<int> seen;
  console.SetErrorHandler([&](int n) { seen.push_back(n); });
  port.FailAfter(1, err::kPrinterFault);
  console.printer().Write(a80 + a80 + "C");
  console.printer().LineEnd();
  EXPECT_EQ(seen, std::vector<int>{err::kPrinterFault});
  EXPECT_EQ(port.printed(), a80 + "\r\n" + a80 + "\r\nC\r\n");
}

// A printout is named when it begins and ended after its last line; one that is left (a hot key,
// Abort) is ended too, so the port lets out what it had and holds nothing for the next.
TEST_F(ConsoleTest, PrintoutsAreEndedWhenCompleteAndWhenLeft) {
  con.printer().BeginPrintout("PE4.MAL");
  format::PrintItems(con.printer(), {Item("LINE")});
  con.printer().EndPrintout();
  EXPECT_EQ(printer.titles(), std::vector<std::string>{"PE4.MAL"});
  const int afterFirst = printer.ends();
  EXPECT_GE(afterFirst, 1);

  con.printer().BeginPrintout("PE5.MAL");
  const int begun = printer.ends();
  format::PrintItems(con.printer(), {Item("FIRST")});
  printer.FailNext(err::kPrinterNotReady);
  con.SetErrorHandler([](int) { throw Hot{2}; });  // Abort
  EXPECT_THROW(format::PrintItems(con.printer(), {Item("SECOND")}), Hot);
  EXPECT_EQ(printer.ends(), begun + 1);

  TrapEsc();
  con.printer().BeginPrintout("PE6.MAL");
  const int begunAgain = printer.ends();
  con.printer().Write("HALF");
  host.TypeAhead(KeyEvent::Char(27, scan::kEsc));
  EXPECT_THROW(con.keys().Step(), Hot);
  EXPECT_EQ(printer.ends(), begunAgain + 1);
  // Half a line left by the hot key is not the start of the next printout.
  con.printer().BeginPrintout("PE7.MAL");
  format::PrintItems(con.printer(), {Item("NEW")});
  EXPECT_EQ(printer.printed(), "LINE\r\nFIRST\r\nNEW\r\n");
  EXPECT_EQ(printer.titles(), (std::vector<std::string>{"PE4.MAL", "PE5.MAL", "PE6.MAL", "PE7.MAL"}));
}

TEST_F(ConsoleTest, WithoutAHandlerDeviceErrorsPropagate) {
  printer.FailNext(err::kOutOfPaper);
  try {
    con.printer().PrinterWrite("x\r\n");
    FAIL();
  } catch (const DeviceError& e) {
    EXPECT_EQ(e.number(), 27);
  }
}

TEST_F(ConsoleTest, HotKeysPressedDuringTheErrorDialogWaitForIt) {
  TrapEsc();
  printer.FailNext(err::kPrinterNotReady);
  bool answered = false;
  con.SetErrorHandler([&](int) {
    host.Esc();
    host.Type("r");
    // The dialog polls for its answer: Esc is held meanwhile.
    std::string k;
    while ((k = con.keys().PollKey()).empty()) {
    }
    EXPECT_EQ(k, "r");
    answered = true;
  });
  EXPECT_NO_THROW(con.printer().PrinterWrite("x\r\n"));
  EXPECT_TRUE(answered);
  EXPECT_EQ(printer.printed(), "x\r\n");
  EXPECT_THROW(con.keys().Step(), Hot);
}

// While the error dialog runs a hot key cannot fire, so it does not cut the dialog's pauses short.
TEST_F(ConsoleTest, AHeldHotKeyDoesNotEndAPauseOfTheErrorDialog) {
  TrapEsc();
  printer.FailNext(err::kPrinterNotReady);
  int64_t paused = 0;
  con.SetErrorHandler([&](int) {
    host.Esc();
    host.Type("x", 1500);
    const int64_t start = host.NowMs();
    con.clock().Pause(1);
    paused = host.NowMs() - start;
    con.keys().WaitForKeyPress();
    EXPECT_EQ(con.keys().PollKey(), "x");
  });
  EXPECT_NO_THROW(con.printer().PrinterWrite("x\r\n"));
  EXPECT_EQ(paused, 1000);
  EXPECT_THROW(con.keys().Step(), Hot);
}

struct PromptCase {
  const char* typed;
  int expected;
  int redos;
  bool overflow;
};

class PromptedIntegerTest : public ConsoleFixture, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptedIntegerTest, ConvertsOrAsksAgain) {
  const PromptCase c = GetParam();
  host.Type(c.typed);
  host.Type("\r");
  if (c.redos) host.Type("7\r");
  con.display().Locate(3, 1);
  const int v = con.keys().PromptedInteger("WHICH ONE");
  EXPECT_EQ(v, c.redos ? 7 : c.expected);
  std::string echoed = std::string("WHICH ONE? ") + c.typed;
  echoed.erase(echoed.find_last_not_of(' ') + 1);
  EXPECT_EQ(Trimmed(3), echoed);
  int row = 4;
  if (c.overflow) {
    EXPECT_EQ(Trimmed(row++), "Overflow");
  }
  if (c.redos) {
    EXPECT_EQ(Trimmed(row++), "Redo from start");
    EXPECT_EQ(Trimmed(row), "WHICH ONE? 7");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PromptedIntegerTest,
                         ::testing::Values(PromptCase{"12.5", 12, 0, false}, PromptCase{"13.5", 14, 0, false},
                                           PromptCase{"1 2", 12, 0, false}, PromptCase{"", 0, 0, false},
                                           PromptCase{"abc", 0, 1, false}, PromptCase{"40000", 0, 1, true}));

TEST_F(ConsoleFixture, PlainPromptShowsNoQuestionMarkAndTextKeepsInnerBlanks) {
  host.Type("  PE 4  \r");
  con.display().Locate(2, 1);
  EXPECT_EQ(con.keys().PromptedText("Name ", PromptForm::Plain), "PE 4");
  EXPECT_EQ(Trimmed(2), "Name   PE 4");
  EXPECT_EQ(con.display().CursorRow(), 3);
  EXPECT_EQ(con.display().CursorColumn(), 1);
}

TEST_F(ConsoleFixture, LineEditingOnScreen) {
  // Type, go Home, insert a character, then Enter.
  host.Type("bc");
  host.Extended(scan::kHome);
  host.Type("a\r");
  con.display().Locate(10, 5);
  EXPECT_EQ(con.keys().ReadLine(), "abc");
  EXPECT_EQ(Row(10).substr(4, 3), "abc");
  EXPECT_FALSE(con.display().screen().cursorShown());
}

// A prompt that fills its row to the last column: the typed line starts on the row below.
TEST_F(ConsoleFixture, ALineAfterAPromptThatFillsTheRowStartsOnTheNextRow) {
  const std::string prompt = std::string(79, '.') + "?";
  for (const int row : {5, 25}) {
    con.display().ClearScreen();
    host.Type("ab\r");
    con.display().Locate(row, 1);
    EXPECT_EQ(con.keys().ReadWholeLine(prompt), "ab");
    // On the last row the screen scrolled once to make room for the line.
    const int promptRow = row == 25 ? 23 : row;
    EXPECT_EQ(Row(promptRow), prompt) << "row " << row;
    EXPECT_EQ(Trimmed(promptRow + 1), "ab") << "row " << row;
    EXPECT_EQ(con.display().CursorRow(), promptRow + 2);
    EXPECT_EQ(con.display().CursorColumn(), 1);
  }
}

TEST_F(ConsoleFixture, DateAndTimeText) {
  EXPECT_EQ(con.clock().DateText(), "04-15-1990");
  EXPECT_EQ(con.clock().TimeText(), "14:05:09");
}

TEST_F(ConsoleFixture, PlayNotesTakesTheTunesTime) {
  const int64_t start = host.NowMs();
  con.sound().PlayNotes("T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A");
  ASSERT_EQ(host.notes().size(), 4u);
  EXPECT_EQ(host.notes()[0].hz, 220);
  EXPECT_EQ(host.notes()[3].hz, 220);
  // 4/150 min/3 + 4 eighths at tempo 150: 533 + 4 * 200 ms.
  EXPECT_NEAR(static_cast<double>(host.NowMs() - start), 1333.0, 3.0);
}

TEST_F(ConsoleFixture, FileChannelWritesAndReadsRecords) {
  con.files().OpenForOutput("PE4.MAL");
  format::WriteRecord(con.files().output(), {format::Value(std::string("SMITH JOHN     ")), format::Value(32.5f), format::Value(15.25f), format::Value(70.0f)});
  con.files().Close();
  std::ifstream f(dir.path() / "PE4.MAL", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  con.files().OpenForInput("pe4.mal");
  EXPECT_EQ(con.files().ReadTextItem(), "SMITH JOHN     ");
  EXPECT_FLOAT_EQ(con.files().ReadNumberItem(), 32.5f);
  EXPECT_FLOAT_EQ(con.files().ReadNumberItem(), 15.25f);
  EXPECT_FALSE(con.files().AtEnd());
  EXPECT_FLOAT_EQ(con.files().ReadNumberItem(), 70.0f);
  EXPECT_TRUE(con.files().AtEnd());
  con.files().Close();
}

// A key pressed while the program is busy, arriving at the host's n-th look for one from now.
class KeyWhileBusyHost : public HeadlessHost {
 public:
  void KeyAtLook(int n, KeyEvent e) {
    n_ = n;
    e_ = e;
  }
  std::optional<KeyEvent> TypedAhead() override {
    if (n_ > 0 && --n_ == 0) return e_;
    return HeadlessHost::TypedAhead();
  }

 private:
  int n_ = 0;
  KeyEvent e_;
};

// Every call of every part of the console is a step boundary: a hot key already pressed runs
// its handler before the call does anything (a call that skipped the step would do its work, or
// fail with its own error, instead).
struct StepCase {
  const char* name;
  std::function<void(Console&)> call;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepBoundaryTest : public ConsoleTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepBoundaryTest, APressedHotKeyRunsFirst) {
  PressTrappedEsc();
  ASSERT_TRUE(con.keys().keyboard().HasPending());
  EXPECT_THROW(GetParam().call(con), Hot);
  EXPECT_EQ(printer.printed(), "");
  EXPECT_TRUE(printer.titles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, StepBoundaryTest,
    ::testing::Values(
        StepCase{"ClearScreen", [](Console& c) { c.display().ClearScreen(); }},
        StepCase{"Locate", [](Console& c) { c.display().Locate(3, 3); }},
        StepCase{"SetColor", [](Console& c) { c.display().SetColor(1, 2, 3); }},
        StepCase{"SetWidth", [](Console& c) { c.display().SetWidth(40); }},
        StepCase{"SetPages", [](Console& c) { c.display().SetPages(1, 1); }},
        StepCase{"CopyPage", [](Console& c) { c.display().CopyPage(0, 1); }},
        StepCase{"Write", [](Console& c) { c.display().Write("x"); }},
        StepCase{"LineEnd", [](Console& c) { c.display().LineEnd(); }},
        StepCase{"PollKey", [](Console& c) { c.keys().PollKey(); }},
        StepCase{"InKeyCode", [](Console& c) { c.keys().InKeyCode(); }},
        StepCase{"WaitKey", [](Console& c) { c.keys().WaitKey(); }},
        StepCase{"WaitForKeyPress", [](Console& c) { c.keys().WaitForKeyPress(); }},
        StepCase{"DiscardKeys", [](Console& c) { c.keys().DiscardKeys(15); }},
        StepCase{"SetKeyboardFlags", [](Console& c) { c.keys().SetKeyboardFlags(0); }},
        StepCase{"DefineKey", [](Console& c) { c.keys().DefineKey(20, 0, scan::kF1); }},
        StepCase{"TrapKey", [](Console& c) { c.keys().TrapKey(20, [] {}); }},
        StepCase{"EnableTrap", [](Console& c) { c.keys().EnableTrap(1); }},
        StepCase{"DisableTrap", [](Console& c) { c.keys().DisableTrap(15); }},
        StepCase{"ReadLine", [](Console& c) { c.keys().ReadLine(); }},
        StepCase{"PromptedText", [](Console& c) { c.keys().PromptedText("NAME"); }},
        StepCase{"ReadWholeLine", [](Console& c) { c.keys().ReadWholeLine("NAME"); }},
        StepCase{"OpenForInput", [](Console& c) { c.files().OpenForInput("NOPE.MAL"); }},
        StepCase{"OpenHelpForInput", [](Console& c) { c.files().OpenHelpForInput("nope.txt"); }},
        StepCase{"OpenForOutput", [](Console& c) { c.files().OpenForOutput("NEW.MAL"); }},
        StepCase{"Close", [](Console& c) { c.files().Close(); }},
        StepCase{"AtEnd", [](Console& c) { c.files().AtEnd(); }},
        StepCase{"ReadTextItem", [](Console& c) { c.files().ReadTextItem(); }},
        StepCase{"ReadNumberItem", [](Console& c) { c.files().ReadNumberItem(); }},
        StepCase{"ReadFileLine", [](Console& c) { c.files().ReadFileLine(); }},
        StepCase{"ListFiles", [](Console& c) { c.files().ListFiles("*.MAL"); }},
        StepCase{"DeleteFiles", [](Console& c) { c.files().DeleteFiles("NOPE.MAL"); }},
        StepCase{"RenameFile", [](Console& c) { c.files().RenameFile("NOPE.MAL", "NEW.MAL"); }},
        StepCase{"SelectDrive", [](Console& c) { c.files().SelectDrive(0); }},
        StepCase{"ChangeDirectory", [](Console& c) { c.files().ChangeDirectory("\\"); }},
        StepCase{"PrinterLine", [](Console& c) { c.printer().Write("x"); }},
        StepCase{"PrinterLineEnd", [](Console& c) { c.printer().LineEnd(); }},
        StepCase{"PrinterWrite", [](Console& c) { c.printer().PrinterWrite("x\r\n"); }},
        StepCase{"BeginPrintout", [](Console& c) { c.printer().BeginPrintout("PE1.MAL"); }},
        StepCase{"EndPrintout", [](Console& c) { c.printer().EndPrintout(); }},
        StepCase{"Beep", [](Console& c) { c.sound().Beep(); }},
        StepCase{"PlayNotes", [](Console& c) { c.sound().PlayNotes("T150 O1 L3 A"); }},
        StepCase{"Pause", [](Console& c) { c.clock().Pause(1); }},
        StepCase{"DateText", [](Console& c) { c.clock().DateText(); }},
        StepCase{"TimeText", [](Console& c) { c.clock().TimeText(); }}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// The keys of a line being typed are taken without a step: the hot key waits for the line's end.
TEST_F(ConsoleTest, ALineKeyAndItsBellLeaveAPressedHotKeyWaiting) {
  PressTrappedEsc();
  con.keys().keyboard().Press(KeyEvent::Char('x'));
  EXPECT_EQ(con.keys().NextLineKey(), (KeyCode{'x', 0}));
  EXPECT_NO_THROW(con.keys().RefuseKey());
  EXPECT_THROW(con.keys().Step(), Hot);
}

// Held dispatch keeps a pressed hot key back from every part until the hold ends.
TEST_F(ConsoleTest, ADispatchHoldKeepsAPressedHotKeyBack) {
  PressTrappedEsc();
  {
    DispatchHold hold(con.keys());
    EXPECT_NO_THROW(con.display().Locate(2, 2));
    EXPECT_NO_THROW(con.sound().Beep());
    EXPECT_NO_THROW(con.files().SelectDrive(0));
  }
  EXPECT_THROW(con.display().Locate(3, 3), Hot);
}

// Listing a directory is one step: a hot key pressed while it is shown runs after it.
TEST(ConsoleStepTest, AHotKeyDuringADirectoryListingRunsAfterTheWholeListing) {
  testing_support::TempDir dir;
  for (const char* name : {"A.MAL", "B.MAL", "C.MAL", "D.MAL", "E.MAL", "F.MAL"})
    std::ofstream(dir.path() / name) << "x";
  // The listing's own start is the first look; the key comes at the next one.
  KeyWhileBusyHost host;
  Disk disk{{{'C', dir.path()}}};
  MemoryPrinterPort printer;
  Console con{host, disk, printer};
  con.keys().DefineKey(15, 0, scan::kEsc);
  con.keys().TrapKey(15, [] { throw Hot{1}; });
  con.keys().EnableTrap(15);
  con.display().Locate(1, 1);
  host.KeyAtLook(2, KeyEvent::Char(27, scan::kEsc));
  EXPECT_NO_THROW(con.files().ListFiles("*.MAL"));
  EXPECT_EQ(con.display().screen().RowText(0, 3).substr(0, 18), "E       .MAL      ");
  EXPECT_NE(con.display().screen().RowText(0, 4).find("Bytes free"), std::string::npos);
  EXPECT_THROW(con.keys().Step(), Hot);
}

// A save that a hot key or an Abort abandoned is never finished: a later Close must not put its
// half-written contents in place of the old file.
TEST_F(ConsoleFixture, AnAbandonedSaveNeverReplacesTheOldFile) {
  std::ofstream(dir.path() / "PE4.MAL", std::ios::binary) << "\"OLD\",1,2,3\r\n";
  const auto contents = [&] {
    std::ifstream f(dir.path() / "PE4.MAL", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  con.keys().DefineKey(15, 0, scan::kEsc);
  con.keys().TrapKey(15, [] { throw Hot{1}; });
  con.keys().EnableTrap(15);

  con.files().OpenForOutput("PE4.MAL");
  format::WriteRecord(con.files().output(), {format::Value(std::string("HALF")), format::Value(1.0f)});
  host.TypeAhead(KeyEvent::Char(27, scan::kEsc));
  EXPECT_THROW(con.display().Locate(1, 1), Hot);
  con.files().Close();
  EXPECT_EQ(contents(), "\"OLD\",1,2,3\r\n");

  con.SetErrorHandler([](int) { throw Hot{2}; });  // Abort
  con.files().OpenForOutput("PE4.MAL");
  format::WriteRecord(con.files().output(), {format::Value(std::string("HALF")), format::Value(1.0f)});
  EXPECT_THROW(con.files().ReadTextItem(), Hot);  // 52: the channel is open for output
  con.files().Close();
  EXPECT_EQ(contents(), "\"OLD\",1,2,3\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ConsoleFixture, MissingFileGoesToTheHandler) {
  std::vector<int> seen;
  con.SetErrorHandler([&](int n) {
    seen.push_back(n);
    throw Hot{2};
  });
  EXPECT_THROW(con.files().OpenForInput("NOPE.MAL"), Hot);
  EXPECT_EQ(seen, std::vector<int>{53});
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// A help text saved by a Linux editor ends its lines with LF alone: it reads back as lines, each
// short enough for the viewer, not as one long line.
TEST_F(ConsoleTest, AHelpTextWithLfLineEndsReadsAsLines) {
  std::ofstream(dir.path() / "HELP.TXT", std::ios::binary) << "First line\nSecond, with a comma\n\nLast";
  con.files().OpenForInput("HELP.TXT");
  std::vector<std::string> lines;
  while (!con.files().AtEnd()) lines.push_back(con.files().ReadFileLine());
  con.files().Close();
  EXPECT_EQ(lines, (std::vector<std::string>{"First line", "Second, with a comma", "", "Last"}));
}

}  // namespace
}  // namespace console
