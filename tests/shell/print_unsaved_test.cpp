// PRINT on a class typed in and never saved, through the whole program: both Printer Menu items
// print the class in memory, after Y has saved it or N has left it unsaved; nothing typed is
// replaced by a loaded file. Only a roster with nobody in it asks which file to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "format/paper.h"
#include "report/printout.h"
#include "shell/shell_fixture.h"
#include "support/files.h"
#include "support/screen_text.h"

namespace shell {
namespace {

using model::Sex;

const char* SexKey(Sex sex) { return sex == Sex::male ? "m" : "f"; }
const char* Extension(Sex sex) { return sex == Sex::male ? ".MAL" : ".FML"; }
// The Printer Menu asks the question of roster menu item 2.
const char* Question(Sex sex) {
  return sex == Sex::male ? "File has not been saved, save it Y/N?" : "File has not been saved, SAVE IT Y/N?";
}
constexpr const char* kLoadPrompt = "WHICH FILE TO LOAD (no extens.ion)==>";
// The headless host's clock: 04-15-1990 14:05:09.
const report::PrintClock kClock{[] { return std::string("04-15-1990"); }, [] { return std::string("14:05:09"); }};

// The printed bytes as lines without their CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

class PrintUnsavedTest : public shell_test::ShellFixture {
 protected:
  PrintUnsavedTest() {
    host.SetIdleLimitMs(10000);
    host.RecordFrames(true);
    // A class file on the drive: a print that loaded one would have this to load.
    console::WriteFile(dir.path() / "OLD.MAL", "\"OLD ONE        \",30,14,68\r\n");
    console::WriteFile(dir.path() / "OLD.FML", "\"OLD ONE        \",120,36,64,9,12.5,6\r\n");
  }

  void TypeStudent(Sex sex, const char* name) {
    host.Type(std::string(name) + "\r");
    host.Type(sex == Sex::male ? "32.5\r15.25\r70\r" : "120\r36\r64\r9\r12.5\r6\r");
    host.Type("y");
  }
  // From the main menu: a new class of two, typed in; then no sort, everything O.K. and no save.
  void TypeClassOfTwo(Sex sex) {
    host.Type(SexKey(sex));
    host.Type("1");
    TypeStudent(sex, "smith john");
    TypeStudent(sex, "adams al");
    host.Type("\rny\rn");
  }
  // The Printer Menu's item, and for item 2 the listing's sort question and the number.
  void Print(int item, const char* answer) {
    host.Type("4" + std::to_string(item) + answer);
  }
  void ChooseStudent(int item, int k) {
    if (item == 2) host.Type("n" + std::to_string(k) + "\r");
  }

  bool ShowedAnywhere(const std::string& text) const {
    for (int r = 1; r <= console::kRows; ++r)
      if (host.Showed(r, text)) return true;
    return false;
  }
  // What the item prints for the roster as it stands: the whole class, or student 2.
  std::string Expected(Sex sex, int item) {
    model::Roster copy = state.rosterOf(sex);
    format::PaperText paper;
    if (item == 1) {
      report::WritePrintAll(paper, sex, copy, kClock);
    } else {
      report::WritePrintOne(paper, sex, copy, 2, kClock);
    }
    return paper.bytes();
  }
};

struct Case {
  const char* name;
  Sex sex;
  int item;
  bool save;  // Y at the question, and "pe4" at the naming screen
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UnsavedClassPrint : public PrintUnsavedTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UnsavedClassPrint, PrintsTheTypedClassWithoutAskingForAFile) {
  const Case& c = GetParam();
  TypeClassOfTwo(c.sex);
  Print(c.item, c.save ? "y" : "n");
  if (c.save) host.Type("pe4\r");
  ChooseStudent(c.item, 2);
  ASSERT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(ShowsRosterMenu(c.sex));

  EXPECT_TRUE(ShowedAnywhere(Question(c.sex)));
  EXPECT_FALSE(ShowedAnywhere(kLoadPrompt));
  const model::Roster& r = state.rosterOf(c.sex);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.entries[1].name, "SMITH JOHN     ");
  EXPECT_EQ(r.entries[2].name, "ADAMS AL       ");

  const std::string& printed = printer.printed();
  EXPECT_EQ(printed, Expected(c.sex, c.item));
  EXPECT_EQ(printed.find("OLD ONE"), std::string::npos);
  EXPECT_NE(printed.find("ADAMS AL"), std::string::npos);
  EXPECT_EQ(printed.find("SMITH JOHN") != std::string::npos, c.item == 1);
  EXPECT_TRUE(printed.ends_with("\f\r\n"));

  const std::vector<std::string> lines = Lines(printed);
  ASSERT_GE(lines.size(), 3u);
  if (c.sex == Sex::male) {
    // Without a file its place stays blank: the date and time keep columns 15 and 29.
    EXPECT_EQ(lines[0], c.save ? "pe4           04-15-1990    14:05:09" : "              04-15-1990    14:05:09");
    EXPECT_EQ(lines[2], std::string(model::kMalePrintHeader));
    EXPECT_EQ(lines[4], c.item == 1 ? " 1. SMITH JOHN      32.50            15.25        70.00    14.74"
                                    : " 2. ADAMS AL        32.50            15.25        70.00    14.74");
  } else {
    EXPECT_EQ(lines[0], std::string(model::kFemalePrintHeader));
  }

  if (c.save) {
    const std::string file = console::ReadFile(dir.path() / (std::string("PE4") + Extension(c.sex)));
    EXPECT_EQ(printer.titles(), std::vector<std::string>{std::string("pe4") + Extension(c.sex)});
    EXPECT_EQ(file, c.sex == Sex::male ? "\"SMITH JOHN     \",32.5,15.25,70\r\n\"ADAMS AL       \",32.5,15.25,70\r\n"
                                       : "\"SMITH JOHN     \",120,36,64,9,12.5,6\r\n"
                                         "\"ADAMS AL       \",120,36,64,9,12.5,6\r\n");
    EXPECT_EQ(r.fileName, "pe4");
    EXPECT_TRUE(r.saved);
  } else {
    EXPECT_EQ(printer.titles(),
              std::vector<std::string>{c.sex == Sex::male ? "unsaved male class" : "unsaved female class"});
    // No file of any name was written.
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) files.push_back(f.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"OLD.FML", "OLD.MAL"}));
    EXPECT_EQ(r.fileName, "");
    EXPECT_FALSE(r.saved);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedClassPrint,
    ::testing::Values(Case{"MaleAllN", Sex::male, 1, false}, Case{"MaleAllY", Sex::male, 1, true},
                      Case{"MaleOneN", Sex::male, 2, false}, Case{"MaleOneY", Sex::male, 2, true},
                      Case{"FemaleAllN", Sex::female, 1, false}, Case{"FemaleAllY", Sex::female, 1, true},
                      Case{"FemaleOneN", Sex::female, 2, false}, Case{"FemaleOneY", Sex::female, 2, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The two screens on the way, each as the program waits at it: the question alone on the screen
// the Printer Menu left, and after Y the naming screen with its prompt.
struct ScreenCase {
  const char* name;
  Sex sex;
  const char* keys;  // after PRINT and item 1
  std::vector<std::string> rows;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> QuestionScreen(Sex sex) {
  std::vector<std::string> rows(25);
  rows[0] = Question(sex);
  return rows;
}

std::vector<std::string> NamingScreen(Sex sex) {
  std::vector<std::string> rows = testing_support::NamingAdvice();
  rows.push_back(sex == Sex::male ? "FILENAME no extens.ion==>?" : "FILENAME (no extens.ion)?");
  rows.resize(25);
  return rows;
}

class UnsavedClassScreens : public PrintUnsavedTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UnsavedClassScreens, StandWholeOnTheScreen) {
  const ScreenCase& c = GetParam();
  TypeClassOfTwo(c.sex);
  host.Type("41");
  host.Type(c.keys);
  ASSERT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(host.scriptEmpty());
  EXPECT_EQ(testing_support::PageText(screen()), c.rows);
  EXPECT_EQ(printer.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, UnsavedClassScreens,
                         ::testing::Values(ScreenCase{"MaleQuestion", Sex::male, "", QuestionScreen(Sex::male)},
                                           ScreenCase{"FemaleQuestion", Sex::female, "", QuestionScreen(Sex::female)},
                                           ScreenCase{"MaleNaming", Sex::male, "y", NamingScreen(Sex::male)},
                                           ScreenCase{"FemaleNaming", Sex::female, "y", NamingScreen(Sex::female)}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct EmptyCase {
  const char* name;
  Sex sex;
  int item;
  const char* before;  // keys at the roster menu that leave it with nobody in it
  bool asked;          // a lone blank entry still counts as unsaved
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyRosterPrint : public PrintUnsavedTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyRosterPrint, AsksWhichFileToLoadAndPrintsIt) {
  const EmptyCase& c = GetParam();
  host.Type(SexKey(c.sex));
  host.Type(c.before);
  Print(c.item, c.asked ? "n" : "");
  host.Type("old\r");
  ChooseStudent(c.item, 1);
  ASSERT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(host.scriptEmpty());
  EXPECT_EQ(ShowedAnywhere(Question(c.sex)), c.asked);
  EXPECT_TRUE(ShowedAnywhere(kLoadPrompt));
  const model::Roster& r = state.rosterOf(c.sex);
  EXPECT_EQ(r.fileName, "old");
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.entries[1].name, "OLD ONE        ");
  EXPECT_NE(printer.printed().find("OLD ONE"), std::string::npos);
  EXPECT_EQ(printer.titles(), std::vector<std::string>{std::string("old") + Extension(c.sex)});
}

INSTANTIATE_TEST_SUITE_P(
    Rosters, EmptyRosterPrint,
    ::testing::Values(EmptyCase{"MaleAll", Sex::male, 1, "", false}, EmptyCase{"MaleOne", Sex::male, 2, "", false},
                      EmptyCase{"FemaleAll", Sex::female, 1, "", false},
                      EmptyCase{"FemaleOne", Sex::female, 2, "", false},
                      // A new class ended at its first name: the male side counts nobody (and
                      // goes through the end of entry), the female side keeps the blank entry
                      // counted.
                      EmptyCase{"MaleEndedAtFirstName", Sex::male, 1, "1\rny\rn", false},
                      EmptyCase{"FemaleEndedAtFirstName", Sex::female, 1, "1\r", true}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace shell
