// The utility menu in the running program: its screen, erasing and renaming roster files with
// their questions, the answers that end it, the errors and the hot keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "flow/hotkeys.h"
#include "shell/app.h"
#include "shell/shell_fixture.h"
#include "support/files.h"

namespace shell {
namespace {

using flow::Activity;
using flow::Jump;
using flow::Target;
namespace hotkey = flow::hotkey;
namespace fs = std::filesystem;

// Each test types its whole script before the run, so a question that has since left the screen
// can be checked only in the recorded frames. Row, Attr and the cursor describe the screen on
// which the program stopped.
class UtilityMenuTest : public shell_test::ShellFixture {
 protected:
  UtilityMenuTest() {
    host.SetIdleLimitMs(10000);
    host.RecordFrames(true);
  }
  // Writes below the temporary C: directory and replaces a file of the same name. Binary mode
  // keeps the given \r\n as it stands on every host, and the temporary stream closes at the end of
  // the statement, so the file is complete before the program runs.
  void Touch(const std::string& name, const std::string& text = "\"A              \",30,15,70\r\n") {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  bool Exists(const std::string& name) const { return fs::exists(dir.path() / name); }
  // Some frame showed text from column col of the row.
  bool ShowedAt(int row, int col, const std::string& text) const {
    // Rows and columns count from 1, the frame's strings from 0: row 10, column 35 is f[9] from
    // offset 34. Only text.size() characters are compared, so whatever follows on the row does not
    // matter.
    for (const auto& f : host.frames())
      if (f[static_cast<size_t>(row - 1)].compare(static_cast<size_t>(col - 1), text.size(), text) == 0) return true;
    return false;
  }
  // Used to show that a question was not asked, where looking at one fixed row would prove too
  // little.
  bool ShowedOnAnyRow(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (host.Showed(r, text)) return true;
    return false;
  }
  // For questions whose row is left open; the text must still begin in column 1.
  bool ShowOnRowStarting(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (ShowedAt(r, 1, text)) return true;
    return false;
  }
  // Offset 34 is where the title begins: 14 blanks, the corner and 19 bars stand before it. This
  // looks at the last screen, not the recorded frames, so it tells where the program ended up.
  bool UtilityMenuShown() const { return Row(7).substr(34, 12) == "Utility Menu"; }
};

// One full row of the expected window. The 14 blanks put the left edge in column 15; a middle of
// 51 characters puts the right edge in column 67, since 14 + 1 + 51 + 1 = 67. Another length would
// shift the right edge.
std::string Edge(char left, const std::string& middle, char right) {
  std::string s(14, ' ');
  s += left;
  s += middle;
  s += right;
  s.resize(80, ' ');
  return s;
}

// Code 0xCD (205) is the horizontal double line of the frame. n must not be negative, as the cast
// would turn it into a huge length.
std::string Bars(int n) { return std::string(static_cast<size_t>(n), '\xCD'); }

TEST_F(UtilityMenuTest, TheMenuScreen) {
  host.Type("u");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_EQ(state.currentActivity, Activity::kDirectionsOrUtilities);
  // All 25 rows start blank and are compared in full, so stray text outside the window fails the
  // test too.
  std::vector<std::string> expected(25, std::string(80, ' '));
  // Index 6 is row 7. The title and its bars fill the inside exactly: 19 + 12 + 20 = 51.
  expected[6] = Edge('\xC9', Bars(19) + "Utility Menu" + Bars(20), '\xBB');
  const char* items[] = {"1.  Erase a File or Class", "2.  Rename a File or Class", "3.  Set Default Drive",
                         "[F1]  Return to this menu from a Utility function", "[ESC]  Return to First Menu"};
  for (int i = 0; i < 5; ++i) {
    std::string text = std::string(" ") + items[i];
    // Pads the item to the inner width so the right edge lines up. An item longer than 50
    // characters would be cut here without notice.
    text.resize(51, ' ');
    expected[static_cast<size_t>(7 + i)] = Edge('\xBA', text, '\xBA');
  }
  expected[12] = Edge('\xC8', Bars(10) + "Select a Number and press ENTER" + Bars(10), '\xBC');
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), expected[static_cast<size_t>(r - 1)]) << "row " << r;
  EXPECT_EQ(Attr(7, 15), console::MakeAttr(2, 0));
  EXPECT_EQ(Attr(7, 35), console::MakeAttr(2, 0));   // the title
  EXPECT_EQ(Attr(8, 17), console::MakeAttr(0, 7));   // the text
  EXPECT_EQ(Attr(13, 26), console::MakeAttr(2, 0));  // the prompt
  // The input position is below the window, which ends on row 13, and in line with its left edge.
  EXPECT_EQ(con.display().CursorRow(), 15);
  EXPECT_EQ(con.display().CursorColumn(), 15);
  EXPECT_TRUE(con.keys().keyboard().TrapEnabled(hotkey::kF1));
}

// typed leaves out the Enter, which the test adds. name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct EraseAnswer {
  const char* name;
  const char* typed;
  bool erases;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const EraseAnswer& c, std::ostream* os) { *os << c.name; }

class EraseAnswerTest : public UtilityMenuTest, public ::testing::WithParamInterface<EraseAnswer> {};

// The whole answer has to be the one letter: "yes" erases nothing here, while the save question at
// Quit accepts any answer starting with Y.
TEST_P(EraseAnswerTest, OnlyYOrLowerYErases) {
  Touch("PE4.MAL");
  Touch("PE10.MAL");
  // The main menu takes "u" at once, without Enter; the choice, the sex and the file name are
  // lines that each need one.
  host.Type("u1\rm\rPE4\r");
  host.Type(GetParam().typed);
  host.Type("\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(ShowedAt(10, 35, "(M)ale or (F)emale ? m"));
  EXPECT_TRUE(host.Showed(11, "C:\\"));
  // The listing is sorted by name, not by creation: PE10 comes before PE4 because '1' sorts before
  // '4'. Each entry takes 18 columns: the name padded to 8, the 4 of the extension and 6 blanks.
  EXPECT_TRUE(host.Showed(12, "PE10    .MAL      PE4     .MAL      "));
  EXPECT_TRUE(ShowedAt(14, 1, "Type in the file to erase without any extension PE4"));
  EXPECT_TRUE(ShowedAt(15, 1, std::string("Erase PE4 is this correct Y/N? ") + GetParam().typed));
  EXPECT_EQ(Exists("PE4.MAL"), !GetParam().erases);
  EXPECT_TRUE(Exists("PE10.MAL"));
  // The utility menu again, not the main menu.
  EXPECT_TRUE(UtilityMenuShown());
  EXPECT_EQ(mainMenuShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, EraseAnswerTest,
                         ::testing::Values(EraseAnswer{"Y", "Y", true}, EraseAnswer{"LowerY", "y", true},
                                           EraseAnswer{"Yes", "yes", false}, EraseAnswer{"N", "n", false},
                                           EraseAnswer{"Empty", "", false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UtilityMenuTest, EraseWithAWildcardErasesEveryFemaleFile) {
  Touch("PE4.FML");
  Touch("girls.fml");
  Touch("PE4.MAL");
  // One "y" covers all files that match. The star is combined with the chosen sex's extension in
  // either case, so girls.fml goes and PE4.MAL stays.
  host.Type("u1\rF\r*\ry\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_FALSE(Exists("PE4.FML"));
  EXPECT_FALSE(Exists("girls.fml"));
  EXPECT_TRUE(Exists("PE4.MAL"));
  EXPECT_TRUE(UtilityMenuShown());
}

// A null sex and an empty one differ: null types nothing more, while "" still types an Enter as
// the answer to the sex question.
struct EndingAnswer {
  const char* name;
  const char* choice;
  const char* sex;  // nullptr: the choice alone
};

void PrintTo(const EndingAnswer& c, std::ostream* os) { *os << c.name; }

class EndingAnswerTest : public UtilityMenuTest, public ::testing::WithParamInterface<EndingAnswer> {};

TEST_P(EndingAnswerTest, ReturnsToTheMainMenuAtOnce) {
  Touch("PE4.MAL");
  host.Type("u");
  host.Type(std::string(GetParam().choice) + "\r");
  // The check also keeps a null pointer out of std::string. An Enter typed without a question to
  // take it would reach the main menu and choose its highlighted item.
  if (GetParam().sex) host.Type(std::string(GetParam().sex) + "\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  // Once at the start and once after the utility menu ended; item 4, the choice made before, is
  // highlighted again.
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(HighlightedItem(), 4);
  EXPECT_FALSE(host.Showed(11, "C:\\"));  // no listing
  EXPECT_TRUE(Exists("PE4.MAL"));
}

// "12" is not read as 1, and "Male" or "Female" is not taken for its first letter: any answer but
// the exact one ends the menu.
INSTANTIATE_TEST_SUITE_P(Answers, EndingAnswerTest,
                         ::testing::Values(EndingAnswer{"EmptyChoice", "", nullptr},
                                           EndingAnswer{"ChoiceFour", "4", nullptr},
                                           EndingAnswer{"ChoiceTwelve", "12", nullptr},
                                           EndingAnswer{"EraseX", "1", "x"}, EndingAnswer{"EraseMale", "1", "Male"},
                                           EndingAnswer{"EraseEmpty", "1", ""}, EndingAnswer{"RenameX", "2", "x"},
                                           EndingAnswer{"RenameFemale", "2", "Female"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UtilityMenuTest, EraseWithNoFileOfThatSexIsFileNotFoundThenTheMainMenu) {
  Touch("PE4.MAL");
  // The script stops after the sex, because the listing itself fails before a name is asked for.
  host.Type("u1\rf\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "FILE NOT FOUND"));
  EXPECT_FALSE(ShowedOnAnyRow("Type in the file to erase"));
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(con.display().screen().width(), 80);
}

TEST_F(UtilityMenuTest, EraseOfANameThatMatchesNothingIsFileNotFound) {
  Touch("PE4.MAL");
  // Here PE4.MAL lets the listing succeed, so the error comes from the erase, after the name and
  // the "y".
  host.Type("u1\rm\rPE5\ry\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "FILE NOT FOUND"));
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_TRUE(Exists("PE4.MAL"));
}

// The test types pe4 and pe11 in every case, so from must be a PE4 file with the extension of that
// sex.
struct RenameCase {
  const char* name;
  const char* sex;
  const char* sexPrompt;
  const char* from;
  const char* newNamePrompt;
  const char* renamed;  // the host name afterwards
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

class RenameTest : public UtilityMenuTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, RenamesWithoutAskingWithEachSexsPrompt) {
  const RenameCase& c = GetParam();
  // The known contents show afterwards that the file was renamed and not created anew.
  Touch(c.from, "kept\r\n");
  // No "y" is in the script: a confirming question would leave the program waiting there instead
  // of at the utility menu.
  host.Type(std::string("u2\r") + c.sex + "\rpe4\rpe11\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(ShowedAt(10, 35, std::string(c.sexPrompt) + c.sex));
  EXPECT_TRUE(ShowOnRowStarting("Which file to Rename? Type in the name (no extension) pe4"));
  EXPECT_TRUE(ShowOnRowStarting(std::string(c.newNamePrompt) + "pe11"));
  EXPECT_FALSE(Exists(c.from));
  EXPECT_TRUE(Exists(c.renamed));
  EXPECT_EQ(console::ReadFile(dir.path() / c.renamed), "kept\r\n");
  EXPECT_TRUE(UtilityMenuShown());
}

INSTANTIATE_TEST_SUITE_P(
    Sexes, RenameTest,
    ::testing::Values(RenameCase{"Male", "M", "(M)ale or (F)emale? ", "PE4.MAL",
                                 "Now type in the NEW name (no extension)               ", "PE11.MAL"},
                      RenameCase{"Female", "f", "(M)ale or (F)emale? ", "PE4.FML",
                                 "Now type in the NEW name (no extionsion               ", "PE11.FML"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// typed is sent as it stands. For a rename it holds both names, each with its Enter, as in
// "PE10\rgirls10\r".
struct Spelling {
  const char* name;
  const char* sex;
  const char* onDisk;  // the host name before
  const char* typed;   // the old name, then the new one
  const char* after;   // the directory afterwards, the only entry
};

void PrintTo(const Spelling& c, std::ostream* os) { *os << c.name; }

class RenameSpellingTest : public UtilityMenuTest, public ::testing::WithParamInterface<Spelling> {};

// The old name is found in any spelling; the new one is written in capitals with a capital
// extension, as a save names a new file, so *.FML finds it on a disk that tells case apart.
TEST_P(RenameSpellingTest, TheNewNameIsWrittenInCapitals) {
  const Spelling& c = GetParam();
  Touch(c.onDisk, "kept\r\n");
  host.Type(std::string("u2\r") + c.sex + "\r" + c.typed);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  std::vector<std::string> entries;
  // Reads the names as the disk stores them. Exists would accept wrong capitals on a disk that
  // ignores case; comparing the whole list also proves that the old name is gone.
  for (const auto& e : fs::directory_iterator(dir.path())) entries.push_back(e.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{c.after});
  EXPECT_EQ(console::ReadFile(dir.path() / c.after), "kept\r\n");
  EXPECT_TRUE(UtilityMenuShown());
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameSpellingTest,
    ::testing::Values(Spelling{"FemaleLowerNew", "F", "PE10.FML", "PE10\rgirls10\r", "GIRLS10.FML"},
                      Spelling{"FemaleCapitalNew", "f", "pe10.fml", "Pe10\rGIRLS10\r", "GIRLS10.FML"},
                      Spelling{"MaleMixedOld", "m", "Pe4.Mal", "pE4\rBoys4\r", "BOYS4.MAL"},
                      Spelling{"MaleLowerEverywhere", "M", "pe4.mal", "pe4\rpe4b\r", "PE4B.MAL"}),
    [](const auto& tc) { return std::string(tc.param.name); });

class EraseSpellingTest : public UtilityMenuTest, public ::testing::WithParamInterface<Spelling> {};

// Erasing still finds the file whatever the spelling on disk or typed. `typed` is the name; the
// other sex's file of the same name stays.
TEST_P(EraseSpellingTest, FindsTheFileInAnySpelling) {
  const Spelling& c = GetParam();
  Touch(c.onDisk);
  Touch(c.after);
  // The added "\ry\r" ends the name and confirms the erase, so typed must not carry its own Enter
  // here.
  host.Type(std::string("u1\r") + c.sex + "\r" + c.typed + "\ry\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_FALSE(Exists(c.onDisk));
  EXPECT_TRUE(Exists(c.after));
  EXPECT_TRUE(UtilityMenuShown());
}

INSTANTIATE_TEST_SUITE_P(
    Names, EraseSpellingTest,
    ::testing::Values(Spelling{"MaleLowerOnDisk", "m", "pe4.mal", "PE4", "PE4.FML"},
                      Spelling{"MaleCapitalsOnDisk", "M", "PE4.MAL", "pe4", "pe4.fml"},
                      Spelling{"FemaleMixed", "f", "Girls.Fml", "gIRLS", "GIRLS.MAL"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UtilityMenuTest, RenameOntoAnExistingNameIsErrorFiftyEight) {
  // Different contents in the two files would reveal an overwrite or a swap, which names alone
  // could not.
  Touch("PE4.MAL", "four\r\n");
  Touch("PE10.MAL", "ten\r\n");
  host.Type("u2\rM\rPE4\rPE10\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(1, "ERROR NUMBER  58"));
  // An error leads to the main menu, not back to the utility menu as a finished rename does.
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_EQ(console::ReadFile(dir.path() / "PE4.MAL"), "four\r\n");
  EXPECT_EQ(console::ReadFile(dir.path() / "PE10.MAL"), "ten\r\n");
}

TEST_F(UtilityMenuTest, RenameWithAWildcardIsABadFileName) {
  Touch("PE4.MAL");
  // PE* would match PE4.MAL, but a rename takes no wildcard, unlike an erase. The error comes
  // after both names are typed.
  host.Type("u2\rm\rPE*\rPE5\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(13, "BAD FILE NAME"));
  EXPECT_EQ(mainMenuShown, 2);
  EXPECT_TRUE(Exists("PE4.MAL"));
}

TEST_F(UtilityMenuTest, ChoiceThreeRunsTheDriveDialogThenTheMenuAgain) {
  // The directory has to exist before the dialog is told to change to it.
  fs::create_directory(dir.path() / "CLASSES");
  host.Type("u3\rc:\r\\CLASSES\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.Showed(10, "Which Disk Drive will you be using for your DATA (A:, B: etc..)? c:"));
  EXPECT_EQ(disk.CurrentDirectoryText('C'), "C:\\CLASSES");
  EXPECT_TRUE(UtilityMenuShown());
  EXPECT_EQ(mainMenuShown, 1);
}

TEST_F(UtilityMenuTest, F1DuringAFunctionRestartsTheMenuOnceTheLineIsEnded) {
  Touch("PE4.MAL");
  host.Type("u1\r");
  // F1 arrives while the sex is being asked for, but acts only when "m\r" has ended that line; the
  // answer is then dropped and the menu starts again.
  host.F(1);
  host.Type("m\r");
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_FALSE(host.Showed(11, "C:\\"));  // abandoned before the listing
  EXPECT_TRUE(UtilityMenuShown());
  EXPECT_EQ(mainMenuShown, 1);
  EXPECT_TRUE(Exists("PE4.MAL"));
}

TEST_F(UtilityMenuTest, EscInTheMenuLeadsToTheMainMenuAndF1ThenToItToo) {
  host.Type("u");
  host.Esc();
  // Ends the choice line so that the waiting Esc can act.
  host.Type("\r");
  host.F(1);
  EXPECT_FALSE(RunMenusUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  // The start, the Esc and the F1 each show it once. Esc has turned F1 back to the main menu;
  // after an empty choice F1 would still open the utility menu.
  EXPECT_EQ(mainMenuShown, 3);
  EXPECT_EQ(con.display().screen().visiblePage(), 3);
}

}  // namespace
}  // namespace shell
