#include "roster/entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/cp437.h"
#include "import/import_sheet.h"
#include "report/shown_text.h"
#include "roster/listing.h"
#include "roster_fixture.h"
#include "ui/answers.h"

namespace roster_test {
namespace {

using flow::Jump;
using flow::RosterMenuMode;
using flow::Target;

class EntryTest : public RosterFixture {};

// A recorded frame that had `text` (whole, trailing blanks aside) on `row`, as 25 trimmed rows.
std::vector<std::string> FrameWith(const console::HeadlessHost& host, int row, const std::string& text) {
  for (const auto& f : host.frames()) {
    std::string s = f[static_cast<size_t>(row - 1)];
    s.erase(s.find_last_not_of(' ') + 1);
    if (s == text) return Trim(f);
  }
  return {};
}

TEST_F(EntryTest, MaleEntryScreenAtTheConfirmation) {
  RosterKeys(Sex::male);
  host.Type("smith,john\r34.1\r15\r70.13\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  std::vector<std::string> want(25);
  want[14] = " 1 MALE NAME (Last - First NO Commas)........ smith,john";
  want[15] = "   Abdomen in inches    (within 1/4 inch).... 34.1";
  want[16] = "   Neck in inches       (within 1/4 inch).... 15";
  want[17] = "   Height in inches (within 1/4 inch)........ 70.13";
  want[19] = "                             Is this O.K (Y/N)";
  const auto help = HelpRows();
  for (int i = 0; i < 4; ++i) want[static_cast<size_t>(21 + i)] = help[static_cast<size_t>(i)];
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(20, 30), console::MakeAttr(15, 0));
  EXPECT_EQ(Attr(23, 3), console::MakeAttr(0, 7));
  EXPECT_EQ(Attr(22, 1), console::MakeAttr(3, 0));
  EXPECT_EQ(con.display().screen().foreground(), 7);

  const model::Roster& r = state.male;
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.publishedCount, 1);
  EXPECT_EQ(r.entries[1].name, Name("SMITH JOHN"));
  EXPECT_FLOAT_EQ(r.entries[1].abdomen, 34);
  EXPECT_FLOAT_EQ(r.entries[1].neck, 15);
  EXPECT_FLOAT_EQ(r.entries[1].height, 70.25f);
}

TEST_F(EntryTest, FemaleEntryScreenAtTheConfirmation) {
  RosterKeys(Sex::female);
  host.Type("doe jane\r121.6\r36.1\r64\r9\r12.5\r5.8\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(female); }));
  std::vector<std::string> want(25);
  want[14] = " 1 FMALE NAME (Last - First NO Commas)..... doe jane";
  want[15] = "   Weight ................................. 121.6";
  want[16] = "   Hips ................................... 36.1";
  want[17] = "   Height in inches ....................... 64";
  want[18] = "   Forearm ................................ 9";
  want[19] = "   Neck ................................... 12.5";
  want[20] = "   Wrist .................................. 5.8";
  const auto help = HelpRows();
  // The question is printed over the top of the help window's frame.
  want[21] = "Is this O.K (Y/N)" + std::string(61, '\xC4') + "\xBF";
  for (int i = 1; i < 4; ++i) want[static_cast<size_t>(21 + i)] = help[static_cast<size_t>(i)];
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(22, 1), console::MakeAttr(15, 0));

  const model::StudentEntry& e = state.female.entries[1];
  EXPECT_EQ(e.name, Name("DOE JANE"));
  EXPECT_FLOAT_EQ(e.weight, 121.6f);  // the weight is not rounded when typed
  EXPECT_FLOAT_EQ(e.hips, 36);
  EXPECT_FLOAT_EQ(e.forearm, 9);
  EXPECT_FLOAT_EQ(e.neck, 12.5f);
  EXPECT_FLOAT_EQ(e.wrist, 5.75f);
}

TEST_F(EntryTest, TwoMalesEnteredThenListedReviewedAndTheMenuAgain) {
  RosterKeys(Sex::male);
  host.RecordFrames(true);
  host.Type("smith john\r34\r15\r70\ry");
  host.Type("adams al\r36\r16\r68\ry");
  host.Type("\r");    // entry ends
  host.Type("n");     // not sorted
  host.Type("y\r");   // everything O.K.
  host.Type("n");     // not saved
  const auto jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(jump->sex, Sex::male);
  EXPECT_EQ(jump->mode, RosterMenuMode::kShow);

  const model::Roster& r = state.male;
  EXPECT_EQ(r.count, 2);  // the blank third entry is dropped
  EXPECT_EQ(r.entries[1].name, Name("SMITH JOHN"));
  EXPECT_FLOAT_EQ(r.entries[1].composition, 17.95f);
  EXPECT_EQ(r.entries[2].name, Name("ADAMS AL"));
  EXPECT_FLOAT_EQ(r.entries[2].composition, 20.96f);
  EXPECT_FALSE(r.saved);

  // The view of the recent entries after the second student, at the third name.
  std::vector<std::string> recent(25);
  recent[0] = "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------";
  recent[2] = " 1 SMITH JOHN       34.00  15.00  70.00  17.95";
  recent[3] = " 2 ADAMS AL         36.00  16.00  68.00  20.96";
  recent[14] = " 3 MALE NAME (Last - First NO Commas)........";
  recent[20] = std::string(69, ' ') + "MALE";
  const auto help = HelpRows();
  for (int i = 0; i < 4; ++i) recent[static_cast<size_t>(21 + i)] = help[static_cast<size_t>(i)];
  EXPECT_EQ(FrameWith(host, 15, " 3 MALE NAME (Last - First NO Commas)........"), recent);

  // The listing with the review question on the row after its last line.
  std::vector<std::string> listing(25);
  listing[0] = recent[0];
  listing[1] = recent[2];
  listing[2] = recent[3];
  listing[3] = "IS EVERYTHING O.K Y/N?";
  listing[20] = recent[20];
  EXPECT_EQ(FrameWith(host, 4, "IS EVERYTHING O.K Y/N?"), listing);
}

TEST_F(EntryTest, FirstMaleNameLeftEmpty) {
  // The blank entry goes, and the sort question, the empty listing, the review and the save
  // question follow.
  RosterKeys(Sex::male);
  host.RecordFrames(true);
  host.Type("\rny\rn");
  const auto jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(state.male.count, 0);
  EXPECT_TRUE(host.Showed(10, " SORT THIS FILE Y/N? "));
  EXPECT_TRUE(host.Showed(2, "IS EVERYTHING O.K Y/N? "));
}

TEST_F(EntryTest, FirstFemaleNameLeftEmpty) {
  // Straight back to the roster menu, the blank entry still counted.
  RosterKeys(Sex::female);
  host.Type("\r");
  const auto jump = RunToJump([&] { EnterNewRecords(female); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(jump->sex, Sex::female);
  EXPECT_EQ(state.female.count, 1);
  EXPECT_EQ(state.female.entries[1].name, Name(""));
  EXPECT_TRUE(host.scriptEmpty());
}

struct CommaCase {
  Sex sex;
  const char* notice;
};

void PrintTo(const CommaCase& c, std::ostream* os) { *os << static_cast<int>(c.sex); }

class CommaTest : public RosterFixture, public ::testing::WithParamInterface<CommaCase> {};

TEST_P(CommaTest, SecondCommaRejectedAndTheSameSlotAskedAgain) {
  const CommaCase& cc = GetParam();
  roster::Context& ctx = Ctx(cc.sex);
  RosterKeys(cc.sex);
  host.RecordFrames(true);
  host.Type("smith, john, a\r");
  host.Type(" ");  // ends the any-key pause
  host.Type("smith,john\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(ctx); }));
  // The notice on its own page, with the any-key line.
  std::vector<std::string> notice(25);
  notice[4] = cc.notice;
  notice[6] = "                Use a dash (-) or a space ( ) in its place.";
  notice[22] = "                           press ANYKEY to continue...";
  EXPECT_EQ(FrameWith(host, 5, cc.notice), notice);
  EXPECT_EQ(host.bells(), 1);
  // Asked again as student 1; the comma of the second answer is made a blank.
  EXPECT_EQ(ctx.roster.count, 1);
  EXPECT_EQ(ctx.roster.entries[1].name, Name("SMITH JOHN"));
  EXPECT_EQ(Row(15).substr(0, 3), " 1 ");
}

INSTANTIATE_TEST_SUITE_P(
    BothSexes, CommaTest,
    ::testing::Values(CommaCase{Sex::male, "                You cannot use a Commas (,) as a separator."},
                      CommaCase{Sex::female, "                You cannot use a Comma (,) as a separator."}));

TEST_F(EntryTest, DoubleQuoteInANameIsRefusedWithTheBell) {
  RosterKeys(Sex::male);
  host.Type("o\"brien\"\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  EXPECT_EQ(state.male.entries[1].name, Name("OBRIEN"));
  EXPECT_EQ(host.bells(), 2);
  EXPECT_EQ(Row(15).substr(46, 7), "obrien ");
}

// A name typed in lower case is stored as the import stores the same text from a class sheet:
// every letter whose capital code page 437 holds in capitals, accented and Greek ones too, so
// one student is never spelled two ways. Through new entry and through the correction screen.
struct TypedNameCase {
  const char* utf8;    // as the teacher types it (and a sheet holds it)
  const char* stored;  // code page 437
};

const TypedNameCase kTypedNames[] = {
    {"m\u00FCller - tom", "M\x9ALLER - TOM"},    // ü Ü
    {"\u03C3mith", "\xE4MITH"},                 // σ Σ
    {"\u03C6il", "\xE8IL"},                     // φ Φ
    {"ren\u00E9 d\u00E4rr", "REN\x90 D\x8ERR"},  // é É, ä Ä
    {"obrien - kate", "OBRIEN - KATE"},
    {"stra\u00DFe \u00E0", "STRA\xE1" "E \x85"},  // ß and à have no capital in the code page
};

// The code page 437 bytes the keyboard gives for a UTF-8 text.
std::string Keys(std::string_view utf8) {
  std::string bytes;
  const std::u32string points = report::DecodeUtf8(utf8).value();
  for (const char32_t c : points) bytes += static_cast<char>(format::UnicodeToCp437(c).value());
  return bytes;
}

std::string Imported(std::string_view utf8) {
  const import::SheetRead read =
      import::ReadSheetBytes("Name,Abdomen,Neck,Height\r\n" + std::string(utf8) + ",34,15,70\r\n", Sex::male);
  EXPECT_TRUE(read.problems.empty()) << utf8 << ": " << (read.problems.empty() ? "" : read.problems[0].message);
  return read.students.empty() ? "" : read.students[0].entry.name;
}

TEST_F(EntryTest, ATypedNameIsStoredInCapitalsAsTheImportStoresIt) {
  for (const TypedNameCase& c : kTypedNames) {
    SCOPED_TRACE(c.utf8);
    state.male = {};
    RosterKeys(Sex::male);
    host.Type(Keys(c.utf8) + "\r34\r15\r70\r");
    ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
    EXPECT_EQ(state.male.entries[1].name, Name(c.stored));
    EXPECT_EQ(Imported(c.utf8), Name(c.stored));
  }
}

TEST_F(EntryTest, ANameTypedAtTheCorrectionIsStoredInCapitalsAsTheImportStoresIt) {
  for (const TypedNameCase& c : kTypedNames) {
    SCOPED_TRACE(c.utf8);
    state.male = {};
    RosterKeys(Sex::male);
    host.Type("smith\r34\r15\r70\rn");  // not O.K.: the correction screen
    ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
    host.Type(Keys(c.utf8) + "\r\r\r\r");
    RunToReturn([&] { EntryCorrection(male, 1); });
    EXPECT_EQ(state.male.entries[1].name, Name(c.stored));
  }
}

// A hot key pressed in a field is acted on once the field is finished: what was typed in it is
// kept, the fields after it are empty, never what an earlier student left in the slot.
struct HotKeyCase {
  const char* name;
  std::string before;  // typed before the hot key
  int key;             // F-key number, or 0 for Esc
  std::string after;   // typed after it, ending the field
  Target target;
  Sex sex;
  RosterMenuMode mode;
  const char* wantName;
  float abdomen, neck, height;
};

void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << c.name; }

class HotKeyTest : public RosterFixture, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyTest, EntryKeepsWhatWasTypedAndNothingOlder) {
  const HotKeyCase& hc = GetParam();
  AddMales(2);
  // A student deleted earlier left slot 3 filled.
  state.male.entries[3] = {Name("OLD STUDENT"), 40, 20, 60, 0, 0, 0, 0, 30};
  AddFemale("ANNE", 120, 36, 64, 9, 12.5f, 5.75f);
  state.female.publishedCount = 1;
  RosterKeys(Sex::male);
  host.Type(hc.before);
  if (hc.key == 0)
    host.Esc();
  else
    host.F(hc.key);
  host.Type(hc.after);
  const auto jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, hc.target);
  if (hc.target == Target::kRosterMenu) {
    EXPECT_EQ(jump->sex, hc.sex);
    EXPECT_EQ(jump->mode, hc.mode);
  }
  EXPECT_TRUE(host.scriptEmpty());
  const model::StudentEntry& e = state.male.entries[3];
  EXPECT_EQ(state.male.count, 3);
  EXPECT_EQ(e.name, Name(hc.wantName));
  EXPECT_FLOAT_EQ(e.abdomen, hc.abdomen);
  EXPECT_FLOAT_EQ(e.neck, hc.neck);
  EXPECT_FLOAT_EQ(e.height, hc.height);
  EXPECT_FLOAT_EQ(e.composition, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HotKeyTest,
    ::testing::Values(
        HotKeyCase{"F10InTheName", "ne", 10, "w\r", Target::kRosterMenu, Sex::male, RosterMenuMode::kShow, "NEW", 0,
                   0, 0},
        HotKeyCase{"F10InAnEmptyName", "", 10, "\r", Target::kRosterMenu, Sex::male, RosterMenuMode::kShow, "", 0, 0, 0},
        HotKeyCase{"F5InTheNeck", "new\r35\r1", 5, "6\r", Target::kRosterMenu, Sex::female, RosterMenuMode::kResume,
                   "NEW", 35, 16, 0},
        HotKeyCase{"EscInTheAbdomen", "new\r3", 0, "5.1\r", Target::kEscape, Sex::male, RosterMenuMode::kShow, "NEW",
                   35, 0, 0},
        HotKeyCase{"F10AtTheConfirmation", "new\r35\r16\r70\r", 10, "", Target::kRosterMenu, Sex::male,
                   RosterMenuMode::kShow, "NEW", 35, 16, 70}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EntryTest, HundredthAndHundredFirstStudentsWithAKeyDuringEachWait) {
  AddMales(99);
  RosterKeys(Sex::male);
  host.RecordFrames(true);
  host.Type("Z", 1000);  // during the last-entry warning: the name's first letter
  host.Type("ED\r34\r15\r70\ry");
  host.Type("y", 1500);  // during the roster-full notice: left for the save question
  host.Type("PE4\r");    // the file's name
  const auto jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  const model::Roster& r = state.male;
  EXPECT_EQ(r.count, 100);
  EXPECT_EQ(r.entries[100].name, Name("ZED"));
  EXPECT_TRUE(host.Showed(1, "This is your last Entry for this file. Max 100 "));
  EXPECT_TRUE(host.Showed(1, "No entries can be added to this file."));
  // The tune twice: A, B, C, a rest, A.
  ASSERT_EQ(host.notes().size(), 8u);
  EXPECT_EQ(host.notes()[0].hz, 220);
  EXPECT_EQ(host.notes()[4].hz, 220);
  // Both waits ended at their key, well before 5 seconds each.
  EXPECT_LT(host.NowMs(), 8000);
  // The notice left the "y" for the save question, which saves the hundred.
  if (std::filesystem::exists(dir.path() / "PE4.MAL")) {
    std::ifstream file(dir.path() / "PE4.MAL");
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    EXPECT_EQ(lines, 100);
  } else {
    // (No save question yet: the key is still there for it.)
    EXPECT_EQ(con.keys().PollKey(), "y");
  }
}

TEST_F(EntryTest, HotKeyDuringTheCapacityWaits) {
  // During the last-entry warning: the 100th slot stays counted as a blank entry.
  AddMales(99);
  RosterKeys(Sex::male);
  PressF(10, 1000);
  auto jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(state.male.count, 100);
  EXPECT_EQ(state.male.entries[100].name, Name(""));

  // During the roster-full notice: never a 101st student.
  state.male.entries[100].name = Name("LAST");
  PressF(10, 1000);
  jump = RunToJump([&] { EnterNewRecords(male); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(state.male.count, 100);
  EXPECT_EQ(state.male.publishedCount, 100);
}

TEST_F(EntryTest, CapacityWarningLeavesTheScreenInFrontAsItWas) {
  // The help window moved the entry to page 1: the warning must not wipe it.
  AddMales(99);
  RosterKeys(Sex::male);
  con.display().Locate(3, 1);
  con.display().Print("BEFORE THE WARNING");
  host.Type("Z", 6000);
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  EXPECT_EQ(con.display().screen().visiblePage(), 1);
  EXPECT_EQ(con.display().screen().activePage(), 1);
  std::vector<std::string> want(25);
  want[2] = "BEFORE THE WARNING";
  want[14] = " 100 MALE NAME (Last - First NO Commas)........ Z";
  const auto help = HelpRows();
  for (int i = 0; i < 4; ++i) want[static_cast<size_t>(21 + i)] = help[static_cast<size_t>(i)];
  EXPECT_EQ(Screen(), want);
}

TEST_F(EntryTest, MaleEntryCorrectionScreen) {
  RosterKeys(Sex::male);
  host.Type("smith\r34\r15\r70\r");
  host.Type("n");  // not O.K.
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  std::vector<std::string> want(25);
  want[4] = "   NAME ....................................  SMITH";
  want[12] = " TYPE THE CORRECTION, OR JUST PRESS ENTER";
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(13, 1), console::MakeAttr(0, 7));
  EXPECT_EQ(Attr(13, 42), console::MakeAttr(0, 7));

  // The name with a quote refused, a new abdomen on the quarter inch, 0 and Enter keeping the
  // old values; then the question again at the cursor.
  host.Type("jo\"nes\r");
  host.Type("36.4\r0\r\r");
  RunToReturn([&] { EntryCorrection(male, 1); });
  want[4] = "   NAME ....................................  JONES";
  // The value at column 46 covers the label's last blank.
  want[5] = "   Abdomen in inches......................... 36.5";
  want[6] = "   Neck in inches............................ 15";
  want[7] = "   Height in inches.......................... 70";
  EXPECT_EQ(Screen(), want);
  const model::StudentEntry& e = state.male.entries[1];
  EXPECT_EQ(e.name, Name("JONES"));
  EXPECT_EQ(host.bells(), 1);
  EXPECT_FLOAT_EQ(e.abdomen, 36.5f);
  EXPECT_FLOAT_EQ(e.neck, 15);
  EXPECT_FLOAT_EQ(e.height, 70);
  EXPECT_GT(e.composition, 17.95f);
}

TEST_F(EntryTest, FemaleEntryCorrectionScreen) {
  AddFemale("ANNE", 120, 36, 64, 9, 12.5f, 5.75f);
  host.Type("\r");  // the name kept
  host.Type("121.6\r\r\r\r\r6.1\r");
  RunToReturn([&] { EntryCorrection(female, 1); });
  std::vector<std::string> want(25);
  want[4] = "   NAME ..................................  ANNE";
  want[5] = "   Weight ................................    121.6";
  want[6] = "   Hips ..................................    36";
  want[7] = "   Height in inches ......................    64";
  want[8] = "   Forearm ...............................    9";
  want[9] = "   Neck ..................................    12.5";
  // The stored value is shown over what was typed, which is not cleared first: "6.1" leaves its
  // last character beside " 6 ".
  want[10] = "   Wrist .................................    6 1";
  want[12] = "TYPE IN THE CORRECTION OR JUST PRESS ENTER";
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Attr(13, 1), console::MakeAttr(7, 0));
  const model::StudentEntry& e = state.female.entries[1];
  EXPECT_EQ(e.name, Name("ANNE"));
  EXPECT_FLOAT_EQ(e.weight, 122);  // whole pounds once computed
  EXPECT_FLOAT_EQ(e.wrist, 6);
}

TEST_F(EntryTest, ConfirmationWaitsWithoutSpinning) {
  RosterKeys(Sex::male);
  host.Type("lee\r34\r15\r70\r");
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  const int before = host.presents();
  // Two keys the question ignores, half a minute apart, then the script ends at the poll.
  host.Type("x", 30000);
  host.Type("q", 30000);
  ASSERT_TRUE(RunToWait([&] { ui::PollYesNo(con.keys()); }));
  // A poll that spins would show the screen thousands of times in that minute.
  EXPECT_LT(host.presents() - before, 100);
  EXPECT_GE(host.NowMs(), 60000);
}

// Each sex puts the colours back at its own point of the entry step: the female step as it
// starts, so its last-entry warning shows in 7 on 0; the male one only at the student's number,
// after the warning. Colours and border are left odd here to tell the two apart.
TEST_F(EntryTest, EachSexPutsTheColoursBackAtItsOwnPointOfTheStep) {
  const struct {
    Sex sex;
    bool warningInPlainColours;
  } cases[] = {{Sex::male, false}, {Sex::female, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sex == Sex::male ? "male" : "female");
    model::Roster& r = state.rosterOf(c.sex);
    r.count = 99;
    for (int k = 1; k <= 99; ++k) r.entries[static_cast<size_t>(k)].name = Name("S");
    RosterKeys(c.sex);
    std::optional<uint8_t> warning;
    host.onPresent = [&](const console::Screen& s) {
      const int page = s.visiblePage();
      if (!warning && s.RowText(page, 1).starts_with("This is your last Entry")) warning = s.At(page, 1, 1).attr;
    };
    host.Type("Z", 1000);
    con.display().SetColor(14, 1, 5);
    ASSERT_TRUE(RunToWait([&] { EnterNewRecords(Ctx(c.sex)); }));
    host.onPresent = nullptr;
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning == console::MakeAttr(7, 0), c.warningInPlainColours);
    // Both have the border back at 0 by the name.
    EXPECT_EQ(con.display().screen().border(), 0);
    DropUnreadKeys();
  }
}

// The male view of the recent entries puts colours and border back before every line; the
// female one leaves them as they were.
TEST_F(EntryTest, OnlyTheMaleRecentEntriesPutTheBorderBack) {
  const struct {
    Sex sex;
    int border;
  } cases[] = {{Sex::male, 0}, {Sex::female, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sex == Sex::male ? "male" : "female");
    model::Roster& r = state.rosterOf(c.sex);
    r.count = 2;
    r.entries[1].name = Name("A");
    r.entries[2].name = Name("B");
    con.display().SetColor(7, 0, 5);
    RunToReturn([&] { RecentEntriesView(Ctx(c.sex)); });
    EXPECT_EQ(con.display().screen().border(), c.border);
  }
}

}  // namespace
}  // namespace roster_test
