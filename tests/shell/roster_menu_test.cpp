// The roster menus of both sexes and the roster files as a teacher meets them from the main
// menu: the screens, the unsaved questions, the modes, saving and loading, and every file error
// on the way. Entry, the listing and the review run as the program runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "cli/report.h"
#include "flow/hotkeys.h"
#include "format/cp437.h"
#include "format/number_text.h"
#include "shell/shell_fixture.h"
#include "support/files.h"
#include "support/students.h"

namespace shell {
namespace {

using console::ReadFile;
using console::WriteFile;
using flow::Jump;
using flow::RosterMenuMode;
using flow::Target;
using model::Sex;
using model::StudentEntry;
using testing_support::Boy;
using testing_support::Girl;
namespace fs = std::filesystem;


// The key that opens this sex's roster menu from the main menu, so most scripts begin with it.
const char* Key(Sex sex) { return sex == Sex::male ? "m" : "f"; }
// Appended directly to a name without a dot: "PE4" becomes PE4.MAL or PE4.FML.
const char* Extension(Sex sex) { return sex == Sex::male ? ".MAL" : ".FML"; }

class RosterFlowTest : public shell_test::ShellFixture {
 protected:
  RosterFlowTest() {
    // The assertions run when the menus have already stopped, so a dialog or prompt that was
    // replaced on the way can be found only among recorded frames.
    host.RecordFrames(true);
    // Longer than any error dialog; a menu left waiting at the end gives up soon after.
    host.SetIdleLimitMs(10000);
  }

  // A visible row as the terminal shows it, trailing blanks dropped.
  std::string Shown(int row) const {
    std::string s;
    for (uint8_t b : Row(row)) s += format::Cp437ToUtf8(b);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  bool EverShowed(std::string_view text) const {
    for (int r = 1; r <= 25; ++r)
      if (host.Showed(r, text)) return true;
    return false;
  }
  void GiveTwoStudents(Sex sex) {
    model::Roster& r = state.rosterOf(sex);
    if (sex == Sex::male) {
      r.entries[1] = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
      r.entries[2] = Boy("ADAMS AL       ", 34, 15, 70);
    } else {
      r.entries[1] = Girl("DOE JANE       ", 120, 36, 64, 9, 12.5f, 6);
      r.entries[2] = Girl("ROE ANN        ", 131, 38.5f, 63.75f, 9.25f, 12.25f, 6);
    }
    r.count = 2;
  }
  std::string TwoStudentLines(Sex sex) const {
    return sex == Sex::male ? "\"SMITH JOHN     \",32.5,15.25,70\r\n\"ADAMS AL       \",34,15,70\r\n"
                            : "\"DOE JANE       \",120,36,64,9,12.5,6\r\n\"ROE ANN        \",131,38.5,63.75,9.25,12.25,6\r\n";
  }
  fs::path File(const std::string& name) const { return dir.path() / name; }
};

struct MenuScreen {
  const char* name;
  Sex sex;
  std::vector<std::string> rows;
  // Foreground of the window frames, which is also that of the title and the prompt set into them;
  // the background is 7.
  int frame;
  // Foreground of the bar on the selected item; its background is 0.
  int bar;
};

// The 25 rows of a roster menu; the sexes differ in the title, the F5 line and the file line only.
std::vector<std::string> MenuRows(const char* title, const char* switchLine, const char* fileLine) {
  return {"", "", "", "", title,
          "            ║ 1.  Begin a new File                                     ║",
          "            ║ 2.  Load an Already existing file and Add to or Edit it. ║",
          "            ║ 3.  Continue adding to the file in MEMORY                ║",
          "            ║ 4.  PRINT                                                ║",
          "            ║ 5.  * HELP *                                             ║",
          "            ║ 6.  Delete a Student                                     ║",
          "            ║ 7.  Change Default Drive                                 ║",
          "            ╚═════════Select a <Number> or use the ↑ ↓ ◄─┘keys═════════╝",
          "", "",
          "            ╔══════════════════════════════════════════════════════════╗",
          "            ║         Press [ Esc ] to return to the main menu...      ║",
          switchLine,
          fileLine,
          "            ╚══════════════════════════════════════════════════════════╝",
          "", "", "", "", ""};
}

// GoogleTest finds this by argument-dependent lookup and prints the case by its name in a failure
// message instead of dumping the bytes of the struct.
void PrintTo(const MenuScreen& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class MenuScreenTest : public RosterFlowTest, public ::testing::WithParamInterface<MenuScreen> {};

TEST_P(MenuScreenTest, HeaderAndMenuWindowsRowByRow) {
  const MenuScreen& c = GetParam();
  state.rosterOf(c.sex).fileName = "PE4";
  state.rosterOf(c.sex).count = 3;
  host.Type(Key(c.sex));
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_EQ(c.rows.size(), 25u);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Shown(r), c.rows[static_cast<size_t>(r - 1)]) << "row " << r;
  const uint8_t frame = console::MakeAttr(c.frame, 7);
  for (auto [row, col] : {std::pair{5, 13}, {5, 20}, {9, 72}, {13, 13}, {16, 13}, {18, 72}, {20, 40}})
    EXPECT_EQ(Attr(row, col), frame) << row << "," << col;
  EXPECT_EQ(Attr(5, c.sex == Sex::male ? 33 : 31), frame);  // the title
  EXPECT_EQ(Attr(13, 23), frame);                          // the prompt
  for (int col = 15; col <= 70; ++col) EXPECT_EQ(Attr(6, col), console::MakeAttr(c.bar, 0)) << col;
  for (auto [row, col] : {std::pair{7, 14}, {7, 15}, {12, 71}, {17, 14}, {19, 40}})
    EXPECT_EQ(Attr(row, col), console::MakeAttr(0, 7)) << row << "," << col;
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(flow::hotkey::kF5));
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(flow::hotkey::kF10));
}

INSTANTIATE_TEST_SUITE_P(
    Sexes, MenuScreenTest,
    ::testing::Values(
        MenuScreen{"Male", Sex::male,
                   MenuRows("            ╔═══════════════════ M A L E   M E N U  ═══════════════════╗",
                            "            ║         Press [ F5  ] to switch to Female                ║",
                            "            ║         MALE   FILE ==> PE4                              ║"),
                   1, 9},
        MenuScreen{"Female", Sex::female,
                   MenuRows("            ╔═════════════════ F E M A L E   M E N U  ═════════════════╗",
                            "            ║         Press [ F5  ] to switch to male.                 ║",
                            "            ║         FEMALE   FILE ==> PE4                            ║"),
                   4, 12}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A file name on one side or the other of the longest that fits: 40 characters for the male
// header, 38 for the female. One character more and the last three places shown become dots.
struct LongName {
  const char* name;
  Sex sex;
  size_t length;
  const char* line;  // what the header shows after "FILE ==> "
};

void PrintTo(const LongName& c, std::ostream* os) { *os << c.name; }

class HeaderNameTest : public RosterFlowTest, public ::testing::WithParamInterface<LongName> {};

// The header window grows with the file name up to column 80; a longer name is shown cut.
TEST_P(HeaderNameTest, TheHeaderWindowAlwaysFits) {
  const LongName& c = GetParam();
  // The closing Z tells a full name from a cut one: at length 40 the male header still ends in Z,
  // while at 41 it shows 37 N's and three dots.
  const std::string name = std::string(c.length - 1, 'N') + "Z";
  state.rosterOf(c.sex).fileName = name;
  host.Type(Key(c.sex));
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(ShowsRosterMenu(c.sex));
  // Only the display is cut. The roster keeps the full name, which is the one a later save would
  // use.
  EXPECT_EQ(state.rosterOf(c.sex).fileName, name);
  // 186 and 187 are the double vertical line and the upper right corner in code page 437, so the
  // right side of the window stands exactly in the last column.
  EXPECT_EQ(Ch(19, 80), 186);
  EXPECT_EQ(Ch(16, 80), 187);
  // Offset 14 is column 15, two past the frame at column 13. Of the 64 characters taken from there
  // the male prefix uses 24 and the female 26, which leaves the 40 and 38 for the name.
  const std::string prefix = c.sex == Sex::male ? "        MALE   FILE ==> " : "        FEMALE   FILE ==> ";
  EXPECT_EQ(Row(19).substr(14, 64), prefix + c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HeaderNameTest,
    ::testing::Values(LongName{"Male40", Sex::male, 40, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNZ"},
                      LongName{"Male41", Sex::male, 41, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN..."},
                      LongName{"Female38", Sex::female, 38, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNZ"},
                      LongName{"Female39", Sex::female, 39, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN..."},
                      LongName{"Female300", Sex::female, 300, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN..."}),
    [](const auto& tc) { return std::string(tc.param.name); });

// One way into the unsaved question: item 1 begins a new file, item 2 loads one. The wording
// differs between the items and between the sexes and is compared literally, odd spellings
// included.
struct Unsaved {
  const char* name;
  Sex sex;
  const char* item;
  const char* question;
  const char* answer;
};

void PrintTo(const Unsaved& c, std::ostream* os) { *os << c.name; }

class UnsavedQuestionTest : public RosterFlowTest, public ::testing::WithParamInterface<Unsaved> {};

// Only Y, y, N and n answer; Y saves first; either way the item goes on.
TEST_P(UnsavedQuestionTest, WaitsForYesOrNoThenGoesOn) {
  const Unsaved& c = GetParam();
  GiveTwoStudents(c.sex);
  model::Roster& r = state.rosterOf(c.sex);
  r.fileName = "PE4";
  const std::string other = std::string("OTHER") + Extension(c.sex);
  // Item 2 goes to its name prompt only if the directory holds a roster file of that sex. Without
  // this one the cases answered with No would end in FILE NOT FOUND instead.
  WriteFile(File(other), "");
  host.Type(Key(c.sex));
  host.Type(c.item);
  // None of these keys, Enter among them, may count as an answer. If one did, the rest of the
  // script would land in the wrong prompt.
  host.Type("xq 7\r");
  // The answer arrives five seconds late, which is still inside the ten second idle limit, so the
  // run does not end while the question is open.
  host.Type(c.answer, 5000);
  if (*c.item == '1') {
    host.Enter();  // the first name left empty ends entry
    if (c.sex == Sex::male) host.Type("ny\rn");  // no sort, everything O.K., not saved again
  }
  // Counts how often a screen with the question on its first row is presented. A loop that polled
  // the keyboard and redrew through the five seconds would drive this far beyond the bound at the
  // end of the test.
  int shownWithQuestion = 0;
  host.onPresent = [&](const console::Screen& screen) {
    if (screen.RowText(screen.visiblePage(), 1).find(c.question) != std::string::npos) ++shownWithQuestion;
  };
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(1, c.question));
  const bool yes = *c.answer == 'y' || *c.answer == 'Y';
  const std::string saved = std::string("PE4") + Extension(c.sex);
  // The roster already has the name PE4, so a Yes writes the file without asking for one, and a No
  // must leave no file behind.
  EXPECT_EQ(fs::exists(File(saved)), yes);
  if (yes) {
    EXPECT_EQ(ReadFile(File(saved)), TwoStudentLines(c.sex));
  }
  if (*c.item == '1') {
    // A new file: no name, and entry, whose empty first name leads back to the menu; the male side
    // drops the blank entry, the female side keeps it counted. Starting an entry unsaves the roster.
    EXPECT_EQ(r.count, c.sex == Sex::male ? 0 : 1);
    EXPECT_EQ(r.fileName, "");
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(host.Showed(15, c.sex == Sex::male ? "MALE NAME" : "FMALE NAME"));
    EXPECT_TRUE(ShowsRosterMenu(c.sex));
    // The menu the item was chosen from, and the one entry came back to.
    EXPECT_EQ(rosterMenus.size(), 2u);
  } else {
    // Loading has got no further than its prompt, so the old roster is still in memory and its
    // flag shows just what the answer did.
    EXPECT_EQ(r.saved, yes);
    EXPECT_EQ(Trimmed(4), "WHICH FILE TO LOAD (no extens.ion)==>?");
  }
  // The five seconds of waiting blocked on the keyboard instead of polling it.
  EXPECT_GT(shownWithQuestion, 0);
  EXPECT_LT(shownWithQuestion, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Items, UnsavedQuestionTest,
    ::testing::Values(Unsaved{"MaleBeginYes", Sex::male, "1", "File has not been saved, saveit Y/N/", "y"},
                      Unsaved{"MaleBeginNo", Sex::male, "1", "File has not been saved, saveit Y/N/", "N"},
                      Unsaved{"MaleLoadYes", Sex::male, "2", "File has not been saved, save it Y/N?", "Y"},
                      Unsaved{"MaleLoadNo", Sex::male, "2", "File has not been saved, save it Y/N?", "n"},
                      Unsaved{"FemaleBeginYes", Sex::female, "1", "File has not been saved, SAVE it Y/N?", "Y"},
                      Unsaved{"FemaleBeginNo", Sex::female, "1", "File has not been saved, SAVE it Y/N?", "n"},
                      Unsaved{"FemaleLoadYes", Sex::female, "2", "File has not been saved, SAVE IT Y/N?", "y"},
                      Unsaved{"FemaleLoadNo", Sex::female, "2", "File has not been saved, SAVE IT Y/N?", "N"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The question needs a roster that has entries and is unsaved. Each case takes away one of the two
// conditions: two students already saved, or no students and not saved.
struct NoQuestion {
  const char* name;
  int count;
  bool saved;
};

void PrintTo(const NoQuestion& c, std::ostream* os) { *os << c.name; }

class NoQuestionTest : public RosterFlowTest, public ::testing::WithParamInterface<NoQuestion> {};

TEST_P(NoQuestionTest, ASavedOrEmptyRosterIsReplacedWithoutAQuestion) {
  GiveTwoStudents(Sex::male);
  // Overrides the count of 2 that GiveTwoStudents has just set, so it has to come after that call.
  state.male.count = static_cast<int16_t>(GetParam().count);
  state.male.saved = GetParam().saved;
  state.male.fileName = "PE4";
  host.Type("m1");
  host.Enter();          // the first name left empty ends entry
  host.Type("ny\rn");   // no sort, everything O.K., not saved
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_FALSE(EverShowed("File has not been saved"));
  EXPECT_EQ(state.male.count, 0);
  EXPECT_EQ(state.male.fileName, "");
  // The roster had a file name when item 1 was chosen, so an unwanted silent save would have left
  // a PE4.MAL here.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Rosters, NoQuestionTest,
                         ::testing::Values(NoQuestion{"Saved", 2, true}, NoQuestion{"Empty", 0, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(RosterFlowTest, HelpShowsTheRosterHelpAndItsEscLeadsBackToTheRosterMenu) {
  std::string text;
  // 25 lines, so the help text is longer than the 20 rows the assertions look at.
  for (int i = 1; i <= 25; ++i) text += "Roster help line " + std::to_string(i) + "\r\n";
  console::WriteFile(dir.path() / "HELP.TXT", text);
  host.Type("f5");
  host.Esc();
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(1, "Roster help line 1 "));
  EXPECT_TRUE(host.Showed(20, "Roster help line 20 "));
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
  // Still 1: Esc in the help leads back to the roster menu it was opened from without passing
  // through the main menu.
  EXPECT_EQ(mainMenuShown, 1);
  // An empty script shows that every queued key was taken, so no prompt ended the run before the
  // script did.
  EXPECT_TRUE(host.scriptEmpty());
}

TEST_F(RosterFlowTest, ChangeDefaultDriveAsksForTheDriveThenShowsTheRosterMenuAgain) {
  host.Type("m7");
  host.Type("A:\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(10, "Which Disk Drive will you be using for your DATA (A:, B: etc..)? "));
  // The answer is typed with its colon, but the drive is kept as the bare letter.
  EXPECT_EQ(disk.defaultDrive(), 'A');
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_TRUE(host.scriptEmpty());
}

TEST_F(RosterFlowTest, PrintOpensThePrinterMenuWhoseThirdKeyLeadsBack) {
  host.Type("m4");
  host.Type("x3");  // other keys are ignored
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(7, "Printer Menu"));
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  // Opening the printer menu and leaving it again must not send anything to the printer.
  EXPECT_EQ(printer.printed(), "");
  EXPECT_TRUE(host.scriptEmpty());
}

// Entry left by a hot key and the roster menu entered again, ten thousand times: the roster menu
// runs at the same stack depth every time.
TEST_F(RosterFlowTest, SoakOfEntryLeftByAHotKeyKeepsTheStackFlat) {
  // Nothing here asks what was shown earlier, so the frames of ten thousand rounds are not
  // recorded.
  host.RecordFrames(false);
  host.Type("m");
  constexpr int kRounds = 10000;
  for (int i = 0; i < kRounds; ++i) {
    host.Type("1");                 // Begin a new File
    // The first round starts from an empty roster and gets no question. After that the blank entry
    // left behind is counted and unsaved, so item 1 asks, and a missing "n" would put the script
    // out of step.
    if (i > 0) host.Type("n");      // the blank entry left last time is not saved
    host.F(10);                     // Last Menu, acted on once the name field ends
    host.Enter();
  }
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  // One menu from the main menu and one after each round, 10001 in all.
  ASSERT_EQ(rosterMenus.size(), static_cast<size_t>(kRounds + 1));
  // Equal extremes mean that no round left a frame on the stack. If leaving entry called the menu
  // instead of returning to it, the two would drift apart.
  EXPECT_EQ(rosterStackHigh, rosterStackLow);
  EXPECT_EQ(state.male.count, 1);  // the entry being typed stays counted, with its blank name
  EXPECT_TRUE(model::IsBlankName(state.male.entries[1].name));
}

TEST_F(RosterFlowTest, ContinueOnAnEmptyRosterOnlyDrawsTheMenuAgain) {
  host.Type("f3");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
  EXPECT_EQ(state.female.count, 0);
}

TEST_F(RosterFlowTest, F5IntoARosterWithEntriesResumesEntryThere) {
  state.male.count = 4;
  // Only the female publishedCount is set, not her count, and F5 must still find entries there and
  // resume.
  state.female.publishedCount = 3;
  host.Type("m");
  host.F(5);
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_EQ(rosterMenus[1].sex, Sex::female);
  // kResume makes this visit to the menu go on into entry, which is why the name prompt, not the
  // menu, is on the screen at the end.
  EXPECT_EQ(rosterMenus[1].mode, RosterMenuMode::kResume);
  // Straight into female entry, the next student's name asked for.
  EXPECT_NE(Trimmed(15).find("FMALE NAME (Last - First NO Commas)"), std::string::npos);
}

// The students are filled in by the test itself; bytes is the complete file that a save of those
// three must give.
struct RoundTrip {
  const char* name;
  Sex sex;
  const char* bytes;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public RosterFlowTest, public ::testing::WithParamInterface<RoundTrip> {};

// Saved at Quit under a typed name, loaded back from the roster menu: the same names (trailing
// blanks too), measurements and compositions; talvena report reads the same compositions.
TEST_P(RoundTripTest, AFileTheProgramWritesLoadsBackTheSame) {
  const RoundTrip& c = GetParam();
  model::Roster& r = state.rosterOf(c.sex);
  if (c.sex == Sex::male) {
    r.entries[1] = Boy("SMITH JOHN     ", 32.5f, 15.25f, 70);
    r.entries[2] = Boy("LEE, AL        ", 40.75f, 16.5f, 72.25f);
    r.entries[3] = Boy("OBRIEN P       ", 28, 13.75f, 65.5f);
  } else {
    r.entries[1] = Girl("DOE JANE       ", 120, 36, 64, 9, 12.5f, 6);
    r.entries[2] = Girl("ROE ANN        ", 131, 38.5f, 63.75f, 9.25f, 12.25f, 6.5f);
    r.entries[3] = Girl("KIM SU         ", 104, 33.25f, 61, 8.5f, 11.75f, 5.5f);
  }
  r.count = 3;
  std::vector<StudentEntry> before(r.entries.begin() + 1, r.entries.begin() + 4);
  for (StudentEntry& e : before) e.composition = bodyfat::ComputeStoredComposition(c.sex, e);

  host.Type(Key(c.sex));  // the menu publishes the count Quit looks at once a choice is made
  host.Type("3");
  host.Esc();    // acted on once the name field ends
  host.Enter();
  host.Type("q");
  host.Type("y\r");
  host.Type("pe4\r");
  ASSERT_TRUE(RunMenusUntilIdle());
  const std::string file = std::string("PE4") + Extension(c.sex);
  EXPECT_EQ(ReadFile(File(file)), c.bytes);
  EXPECT_EQ(r.fileName, "pe4");

  r = model::Roster{};
  host.Type(Key(c.sex));
  host.Type("2");
  host.Type("pe4\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.fileName, "pe4");
  for (int i = 1; i <= 3; ++i) {
    const StudentEntry& e = r.entries[static_cast<size_t>(i)];
    const StudentEntry& b = before[static_cast<size_t>(i - 1)];
    EXPECT_EQ(e.name, b.name) << i;
    for (const model::Field& f : model::ConstantsFor(c.sex).fields) EXPECT_EQ(e.*f.member, b.*f.member) << f.name;
    EXPECT_EQ(e.composition, b.composition) << i;
  }

  std::string path = File(file).string();
  std::vector<std::string> args = {"talvena", "report", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunReportCommand(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);  // the header
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string composition = line.substr(line.rfind(',') + 1);
    EXPECT_EQ(composition, format::RecordNumberText(format::Value(r.entries[static_cast<size_t>(i)].composition)))
        << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sexes, RoundTripTest,
    ::testing::Values(RoundTrip{"Male", Sex::male,
                                "\"SMITH JOHN     \",32.5,15.25,70\r\n\"LEE, AL        \",40.75,16.5,72.25\r\n"
                                "\"OBRIEN P       \",28,13.75,65.5\r\n"},
                      RoundTrip{"Female", Sex::female,
                                "\"DOE JANE       \",120,36,64,9,12.5,6\r\n"
                                "\"ROE ANN        \",131,38.5,63.75,9.25,12.25,6.5\r\n"
                                "\"KIM SU         \",104,33.25,61,8.5,11.75,5.5\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(RosterFlowTest, BeginANewFileForgetsTheNameSoTheNextSaveAsksAgain) {
  GiveTwoStudents(Sex::male);
  state.male.fileName = "PE4";
  // The run then stops in entry at the first name, with the new, nameless roster in place.
  host.Type("m1y");  // saved to PE4 without a question, then a new file
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_FALSE(EverShowed("Naming a file"));
  EXPECT_EQ(ReadFile(File("PE4.MAL")), TwoStudentLines(Sex::male));
  EXPECT_EQ(state.male.fileName, "");

  GiveTwoStudents(Sex::male);  // as though typed in again
  // The next run starts at Quit and passes through no roster menu that would publish the count, so
  // it is set by hand.
  state.male.publishedCount = 2;
  host.Type("y\r");
  host.Type("PE5\r");
  // The jump starts the run at Quit instead of the main menu. The two answers queued above are to
  // save, and the name to save under.
  EXPECT_TRUE(RunMenusUntilIdle(Jump{Target::kQuit}));
  EXPECT_TRUE(host.Showed(1, "                               Naming a file"));
  EXPECT_TRUE(host.Showed(9, "FILENAME no extens.ion==>? PE5"));
  EXPECT_EQ(ReadFile(File("PE5.MAL")), TwoStudentLines(Sex::male));
}

// A save that did not finish leaves the roster unsaved: its questions still come.
TEST_F(RosterFlowTest, EscAtTheNamePromptLeavesTheRosterUnsaved) {
  GiveTwoStudents(Sex::male);
  host.Type("m1y");
  // The roster has no name, so the Yes leads to the name prompt. Esc is only noted there and takes
  // effect when the field ends with Enter; the X typed in between must not become a file.
  host.Esc();
  host.Type("X\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_FALSE(state.male.saved);
  EXPECT_FALSE(fs::exists(File("X.MAL")));
  // The second run continues with the state the first one left. The script stops at the question,
  // so the run ends with it still on the screen.
  host.Type("m1");
  EXPECT_FALSE(RunMenusUntilIdle(Jump{Target::kEnterMainMenu}));
  EXPECT_EQ(Trimmed(1), "File has not been saved, saveit Y/N/");
  EXPECT_EQ(state.male.count, 2);
}

// One answer to the error screen and whether the save is then tried again. The two keys differ in
// case, so a lower case and an upper case letter are both covered.
struct DiskAnswer {
  const char* name;
  const char* key;
  bool retried;
};

void PrintTo(const DiskAnswer& c, std::ostream* os) { *os << c.name; }

class WriteProtectedTest : public RosterFlowTest, public ::testing::WithParamInterface<DiskAnswer> {};

// The disk is write-protected until the error screen shows; then the teacher "fixes" it.
TEST_P(WriteProtectedTest, RetrySavesAndAbortLeavesTheOldFileAndAnUnsavedRoster) {
  // Differs from what the save would write, so the final contents show whether the old file was
  // replaced.
  WriteFile(File("PE4.MAL"), "\"OLD\",1,2,3\r\n");
  // Only the directory loses its write bits; the permissions of PE4.MAL itself are untouched, and
  // the save must still report a protected disk.
  fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The 40 column width is how the hook recognises the error screen. The write bit is back before
  // either key arrives, so in the Abort case it is the answer, and not the protection, that keeps
  // the old file.
  host.onPresent = [this](const console::Screen& s) {
    if (s.width() == 40) fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
  };
  GiveTwoStudents(Sex::male);
  state.male.fileName = "PE4";
  host.Type("m2y");  // replacing the roster: its unsaved entries saved first
  host.Type(GetParam().key, 3000);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "DISK IS WRITE PROTECTED"));
  EXPECT_TRUE(host.Showed(14, "(R)etry or (A)bort"));
  if (GetParam().retried) {
    EXPECT_EQ(ReadFile(File("PE4.MAL")), TwoStudentLines(Sex::male));
    EXPECT_TRUE(state.male.saved);
    EXPECT_EQ(Trimmed(4), "WHICH FILE TO LOAD (no extens.ion)==>?");  // item 2 went on
  } else {
    EXPECT_EQ(ReadFile(File("PE4.MAL")), "\"OLD\",1,2,3\r\n");
    EXPECT_FALSE(state.male.saved);
    EXPECT_EQ(state.male.count, 2);
    // Abort gives up item 2 altogether and returns to the main menu, not to the roster menu.
    EXPECT_EQ(mainMenuShown, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteProtectedTest,
                         ::testing::Values(DiskAnswer{"Retry", "r", true}, DiskAnswer{"Abort", "A", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(RosterFlowTest, LoadingWithNoRosterFilesIsFileNotFoundBeforeTheNameIsAsked) {
  state.male.fileName = "PE4";
  state.female.fileName = "PE10";
  GiveTwoStudents(Sex::male);
  // Marked as saved so that item 2 goes straight on to the files without the unsaved question.
  state.male.saved = true;
  host.Type("m2");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "FILE NOT FOUND"));
  EXPECT_FALSE(EverShowed("WHICH FILE TO LOAD"));
  EXPECT_EQ(state.male.fileName, "");
  EXPECT_EQ(state.female.fileName, "");  // the male roster's activity forgets both
  // A failed load forgets the names but must leave the students in memory as they were.
  EXPECT_EQ(state.male.count, 2);
  ASSERT_EQ(rosterMenus.size(), 2u);
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_EQ(mainMenuShown, 1);
}

TEST_F(RosterFlowTest, AFemaleFileThatIsNotThereForgetsOnlyTheFemaleName) {
  // One female file has to exist, otherwise the error would come before the name is asked and NOPE
  // would never be typed into the prompt.
  WriteFile(File("PE10.FML"), "");
  state.male.fileName = "PE4";
  host.Type("f2");
  host.Type("NOPE\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "FILE NOT FOUND"));
  EXPECT_EQ(state.male.fileName, "PE4");
  EXPECT_EQ(state.female.fileName, "");
  EXPECT_TRUE(ShowsRosterMenu(Sex::female));
}

TEST_F(RosterFlowTest, AFileEndingInsideARecordKeepsTheWholeRecordsWithoutAName) {
  // The third record stops after its first measurement. The two complete ones before it are kept,
  // so the count is 2, but the roster gets no name, and a later save has to ask for one.
  WriteFile(File("PART.MAL"), "\"A\",30,14,68\r\n\"B\",31,14,68\r\n\"C\",32\r\n");
  host.Type("m2");
  host.Type("PART\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(1, "ERROR NUMBER  62"));
  // This error leads to the main menu, unlike FILE NOT FOUND, which returns to the roster menu.
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(state.male.count, 2);
  EXPECT_EQ(state.male.fileName, "");
}

// A bad name typed at "WHICH FILE TO LOAD" is a file that cannot be there: the roster menu
// again, never a save that would write the roster over the class the teacher named.
TEST_F(RosterFlowTest, ABadNameWhileLoadingIsHandledAsAMissingFile) {
  // The existing class is there to be damaged: the name typed below is this file's full name,
  // extension included, and that extension makes it a bad name.
  WriteFile(File("PE4.MAL"), "\"CLASS\",30,14,68\r\n");
  state.female.fileName = "PE10";
  host.Type("m2");
  host.Type("PE4.MAL\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "BAD FILE NAME"));
  EXPECT_FALSE(EverShowed("Naming a file"));
  ASSERT_EQ(rosterMenus.size(), 2u);
  // kShow and not kSave: the error came while loading, so the menu must not go on into a save.
  EXPECT_EQ(rosterMenus[1].mode, RosterMenuMode::kShow);
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_EQ(state.male.fileName, "");
  EXPECT_EQ(state.female.fileName, "");  // as FILE NOT FOUND in the male roster's activity
  EXPECT_EQ(ReadFile(File("PE4.MAL")), "\"CLASS\",30,14,68\r\n");
  EXPECT_EQ(state.male.count, 0);
}

// F5 took the teacher from the female roster (the main menu's last choice) to the male one: a bad
// name in the male save restarts the male save, and the female name stays.
TEST_F(RosterFlowTest, ABadNameInASaveRestartsTheSaveOfThatRosterWhateverTheActivity) {
  GiveTwoStudents(Sex::male);
  state.female.fileName = "PE10";
  // The main menu choice sets the current activity to the female roster. F5 then shows the male
  // menu without changing it, which the assertion on currentActivity confirms.
  host.Type("f");
  host.F(5);
  host.Type("1y");
  host.Type("BAD*\r");
  host.Type("GOOD\r", 4000);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(state.currentActivity, flow::Activity::kFemaleRoster);
  EXPECT_TRUE(host.Showed(13, "BAD FILE NAME"));
  EXPECT_EQ(ReadFile(File("GOOD.MAL")), TwoStudentLines(Sex::male));
  EXPECT_EQ(state.male.fileName, "GOOD");
  EXPECT_TRUE(state.male.saved);
  EXPECT_EQ(state.female.fileName, "PE10");
  // The female menu, the male one after F5, the male one entered again to restart the save, and
  // the male menu shown when that save is done.
  ASSERT_EQ(rosterMenus.size(), 4u);
  EXPECT_EQ(rosterMenus[2].sex, Sex::male);
  EXPECT_EQ(rosterMenus[2].mode, RosterMenuMode::kSave);
  // The save done, the menu of the roster just saved.
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_EQ(mainMenuShown, 1);
}

TEST_F(RosterFlowTest, AQuitWhoseSaveHadABadNameSavesThatRosterThenShowsItsMenu) {
  GiveTwoStudents(Sex::male);
  // Both rosters have unsaved students, so a Quit that ran to its end would reach the female save
  // after the male one.
  GiveTwoStudents(Sex::female);
  state.male.publishedCount = 2;
  state.female.publishedCount = 2;
  // The activity points to the other roster on purpose: the save that had the bad name decides
  // which one is restarted, not the activity.
  state.currentActivity = flow::Activity::kFemaleRoster;
  host.Type("q");
  host.Type("y\r");
  host.Type("BAD?\r");
  host.Type("GOOD\r", 4000);
  EXPECT_FALSE(RunMenusUntilIdle());  // the program goes on
  EXPECT_EQ(ReadFile(File("GOOD.MAL")), TwoStudentLines(Sex::male));
  // Restarting the male save gives up the Quit. It ends in the male menu, so the female roster is
  // not asked about and no GOOD.FML is written.
  EXPECT_FALSE(EverShowed("SAVE FEMALE FILE"));
  EXPECT_TRUE(ShowsRosterMenu(Sex::male));
  EXPECT_FALSE(fs::exists(File("GOOD.FML")));
}

}  // namespace
}  // namespace shell
