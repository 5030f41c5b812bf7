// The out-of-range dialog as a teacher meets it from the main menu: it opens for an entry with a
// measurement of 0 (an empty field) or a male height between the table's quarter inches, whatever
// percentage the table gives, after typed entry, after either correction and while a file loads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/roster.h"
#include "shell/shell_fixture.h"
#include "support/files.h"
#include "support/screen_text.h"
#include "support/students.h"

namespace shell {
namespace {

using console::ReadFile;
using console::WriteFile;
using model::Sex;
using model::StudentEntry;
using testing_support::PageText;
using Rows = std::vector<std::string>;

// Typed text, or a function key pressed (f > 0).
struct Press {
  std::string text;
  int f = 0;
};

struct DialogCase {
  const char* name;
  Sex sex;
  std::vector<StudentEntry> inMemory;  // the roster before the keys
  std::string fileName;                // a class file on the drive (empty: none)
  std::string fileBytes;               // its bytes: put there first, or saved by the keys
  bool keysSaveTheFile;
  std::vector<Press> keys;             // the script, ending at the dialog's question
  int slot;                            // the entry the dialog asks about
  float composition;                   // what the table method gives it all the same
  Rows screen;                         // the visible page at the question
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

using testing_support::Boy;
using testing_support::Girl;
using testing_support::Name;

class OutOfRangeTest : public shell_test::ShellFixture {
 protected:
  OutOfRangeTest() { host.SetIdleLimitMs(10000); }

  void Script(const std::vector<Press>& keys) {
    for (const Press& p : keys) {
      if (p.f > 0) {
        host.F(p.f);
      } else {
        host.Type(p.text);
      }
    }
  }
  void Give(Sex sex, const std::vector<StudentEntry>& entries) {
    model::Roster& r = state.rosterOf(sex);
    for (size_t i = 0; i < entries.size(); ++i) r.entries.at(i + 1) = entries[i];
    r.count = static_cast<int16_t>(entries.size());
  }
  Rows Visible() const { return PageText(con.display().screen()); }
};

class DialogScreenTest : public OutOfRangeTest, public ::testing::WithParamInterface<DialogCase> {};

// The program stops at the dialog's question with the whole screen as the teacher sees it and the
// composition computed and stored as the table gives it.
TEST_P(DialogScreenTest, OpensForAnEntryTheProgramCannotStandBehind) {
  const DialogCase& c = GetParam();
  Give(c.sex, c.inMemory);
  if (!c.fileName.empty() && !c.keysSaveTheFile) WriteFile(dir.path() / c.fileName, c.fileBytes);
  Script(c.keys);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(Visible(), c.screen);
  EXPECT_EQ(con.display().screen().visiblePage(), 1);
  EXPECT_EQ(host.bells(), 1) << "the dialog's bell, once";
  const model::Roster& r = state.rosterOf(c.sex);
  ASSERT_GE(r.count, c.slot);
  EXPECT_FLOAT_EQ(r.entries.at(static_cast<size_t>(c.slot)).composition, c.composition);
  // Loading changes nothing in the file; a class saved with an entry cut short holds it with 0s.
  if (!c.fileName.empty()) {
    EXPECT_EQ(ReadFile(dir.path() / c.fileName), c.fileBytes);
  }
}

// Rows 1 to 25 from the rows given, the rest empty.
Rows Page(std::vector<std::pair<int, std::string>> rows) {
  Rows page(25);
  for (auto& [row, text] : rows) page.at(static_cast<size_t>(row - 1)) = std::move(text);
  return page;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogScreenTest,
    ::testing::Values(
        // A girl whose six fields were left empty: 88.00 from the table.
        DialogCase{"TypedGirlSixEmptyFields", Sex::female, {}, "", "", false,
                   {{" f1"}, {"doe jane\r\r\r\r\r\r\ry"}}, 1, 88.0f, Page({
                       {10, "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {12, "                                OR"},
                       {14, "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {15, " 1 FMALE NAME (Last - First NO Commas)..... DOE JANE"},
                       {16, "                          CORRECT IT Y/N? ."},
                       {17, "   Hips ..................................."},
                       {18, "   Height in inches ......................."},
                       {19, "   Forearm ................................"},
                       {20, "   Neck ..................................."},
                       {21, "   Wrist .................................."},
                       {22, "Is this O.K (Y/N)─────────────────────────────────────────────────────────────┐"},
                       {23, "│ Press ENTER after each entry. - [F5] Switch Male or Female, [F10] Last Menu │"},
                       {24, "│ When completed press ENTER alone at the Name field ** [ESC] for MAIN MENU   │"},
                       {25, "└─────────────────────────────────────────────────────────────────────────────┘"}})},
        // A boy with an empty neck.
        DialogCase{"TypedBoyEmptyNeck", Sex::male, {}, "", "", false, {{" m1"}, {"smith john\r32.5\r\r70\ry"}}, 1,
                   35.77f, Page({
                       {11, "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {13, "                                   OR"},
                       {15, "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {16, "   Abdomen in inches    (within 1/4 inch).... 32.5"},
                       {17, "                                CORRECT IT Y/N?"},
                       {18, "   Height in inches (within 1/4 inch)........ 70"},
                       {20, "                             Is this O.K (Y/N)"},
                       {22, "┌─────────────────────────────────────────────────────────────────────────────┐"},
                       {23, "│ Press ENTER after each entry. - [F5] Switch Male or Female, [F10] Last Menu │"},
                       {24, "│ When completed press ENTER alone at the Name field ** [ESC] for MAIN MENU   │"},
                       {25, "└─────────────────────────────────────────────────────────────────────────────┘"}})},
        // A girl with an empty forearm.
        DialogCase{"TypedGirlEmptyForearm", Sex::female, {}, "", "", false,
                   {{" f1"}, {"doe jane\r130\r38\r65\r\r13\r6\ry"}}, 1, 61.9f, Page({
                       {10, "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {12, "                                OR"},
                       {14, "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {15, " 1 FMALE NAME (Last - First NO Commas)..... DOE JANE"},
                       {16, "                          CORRECT IT Y/N? . 130"},
                       {17, "   Hips ................................... 38"},
                       {18, "   Height in inches ....................... 65"},
                       {19, "   Forearm ................................"},
                       {20, "   Neck ................................... 13"},
                       {21, "   Wrist .................................. 6"},
                       {22, "Is this O.K (Y/N)─────────────────────────────────────────────────────────────┐"},
                       {23, "│ Press ENTER after each entry. - [F5] Switch Male or Female, [F10] Last Menu │"},
                       {24, "│ When completed press ENTER alone at the Name field ** [ESC] for MAIN MENU   │"},
                       {25, "└─────────────────────────────────────────────────────────────────────────────┘"}})},
        // Not O.K.: the entry correction keeps the empty neck (Enter keeps a value) and changes the
        // abdomen.
        DialogCase{"EntryCorrectionKeepsTheEmptyNeck", Sex::male, {}, "", "", false,
                   {{" m1"}, {"smith john\r32.5\r\r70\rn"}, {"\r33\r\r\r"}}, 1, 36.28f, Page({
                       {5, "   NAME ....................................  SMITH JOHN"},
                       {6, "   Abdomen in inches......................... 33"},
                       {7, "   Neck in inches............................ 0"},
                       {8, "   Height in inches.......................... 70"},
                       {11, "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {13, "                                   ORNTER"},
                       {15, "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {17, "                                CORRECT IT Y/N?"}})},
        // A record corrected from the review: its name changed, its forearm of 0 left as it was.
        DialogCase{"RecordCorrectionLeavesTheForearmAt0", Sex::female,
                   {Girl(Name("DOE JANE"), 130, 38, 65, 9.5f, 13, 6), Girl(Name("ROE ANN"), 130, 38, 65, 0, 13, 6)}, "", "", false,
                   {{" f3"}, {"\r"}, {"n"}, {"n\r2\r"}, {"roe anna\r\r\r\r\r\r\r"}}, 2, 61.9f, Page({
                       {1, "RECORD #  2"},
                       {2, "TYPE IN THE CORRECTION OR JUST PRESS ENTER"},
                       {5, "   NAME ..................................  ROE ANNA"},
                       {6, "   Weight ................................    130"},
                       {7, "   Hips ..................................    38"},
                       {8, "   Height in inches ......................    65"},
                       {9, "   Forearm ...............................    0"},
                       {10, "   Neck ..................................    13"},
                       {11, "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {13, "                                OR"},
                       {15, "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {17, "                          CORRECT IT Y/N?"},
                       {21, "                                                                     FEMALE"}})},
        DialogCase{"RecordCorrectionLeavesTheNeckAt0", Sex::male, {Boy(Name("SMITH JOHN"), 32.5f, 0, 70)}, "", "", false,
                   {{" m3"}, {"\r"}, {"n"}, {"n\r1\r"}, {"\r33\r\r\r"}}, 1, 36.28f, Page({
                       {1, "RECORD #  1"},
                       {2, "TYPE IN THE CORRECTION OR JUST PRESS ENTER"},
                       {5, "   NAME ................................    SMITH JOHN"},
                       {6, "   Abdomen in inches ......................   33"},
                       {7, "   Neck in inches  ........................   0"},
                       {8, "  Height in inches ........................   70"},
                       {11, "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {13, "                                   OR"},
                       {15, "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {17, "                                CORRECT IT Y/N?"},
                       {21, "                                                                     MALE"}})},
        // A class file edited by hand: a height of 70.1 is between two of the table's keys.
        DialogCase{"LoadedBoyHeightOffTheQuarterInch", Sex::male, {}, "PE4.MAL",
                   "\"SMITH JOHN     \",32.5,15.25,70\r\n\"LEE AL         \",30.1,15.1,70.1\r\n", false,
                   {{" m2"}, {"pe4\r"}}, 2, 89.93f, Page({
                       {11, "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {13, "                                   OR"},
                       {15, "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {16, "            ╔══════════════════════════════════════════════════════════╗"},
                       {17, "                                CORRECT IT Y/N?  the main menu...      ║"},
                       {18, "            ║         Press [ F5  ] to switch to Female                ║"},
                       {19, "            ║         MALE   FILE ==>                                  ║"},
                       {20, "            ╚══════════════════════════════════════════════════════════╝"}})},
        // F5 while her name was typed cut her short; the class saved later holds her with zeros.
        DialogCase{"LoadedGirlCutByAHotKey", Sex::female, {}, "PE10.FML", "\"DOE JANE       \",0,0,0,0,0,0\r\n", true,
                   {{" f1"}, {"doe jane"}, {"", 5}, {"\r"}, {"", 5}, {"\r"}, {"n"}, {"y\r"}, {"y"}, {"pe10\r"},
                    {"2"}, {"pe10\r"}},
                   1, 88.0f, Page({
                       {10, "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE."},
                       {12, "                                OR"},
                       {14, "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH."},
                       {16, "                          CORRECT IT Y/N? ═════════════════════════════╗"},
                       {17, "            ║         Press [ Esc ] to return to the main menu...      ║"},
                       {18, "            ║         Press [ F5  ] to switch to male.                 ║"},
                       {19, "            ║         FEMALE   FILE ==> PE10                           ║"},
                       {20, "            ╚══════════════════════════════════════════════════════════╝"}})}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct AnswerCase {
  const char* name;
  Sex sex;
  std::string keys;  // from the title screen to the saved class and its roster menu
  float composition;
  std::string file;  // PE4.MAL or PE10.FML afterwards
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DialogAnswerTest : public OutOfRangeTest, public ::testing::WithParamInterface<AnswerCase> {};

// A kept entry is saved as it is, 0 and all; a corrected one is computed again and the dialog does
// not come back once every measurement is there.
TEST_P(DialogAnswerTest, KeptAsItIsOrCorrected) {
  const AnswerCase& c = GetParam();
  host.Type(c.keys);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_TRUE(ShowsRosterMenu(c.sex));
  EXPECT_EQ(host.bells(), 1) << "one dialog";
  const model::Roster& r = state.rosterOf(c.sex);
  ASSERT_EQ(r.count, 1);
  EXPECT_FLOAT_EQ(r.entries[1].composition, c.composition);
  EXPECT_EQ(ReadFile(dir.path() / (c.sex == Sex::male ? "PE4.MAL" : "PE10.FML")), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogAnswerTest,
    ::testing::Values(
        // The dialog, kept (N); then Enter alone, no sort, everything O.K., saved as PE4.
        AnswerCase{"BoyKept", Sex::male, " m1smith john\r32.5\r\r70\ryn\r\rny\rype4\r", 35.77f,
                   "\"SMITH JOHN     \",32.5,0,70\r\n"},
        // The dialog, corrected (Y): the neck typed this time.
        AnswerCase{"BoyCorrected", Sex::male, " m1smith john\r32.5\r\r70\ryy\r\r\r15.25\r\r\rny\rype4\r", 14.74f,
                   "\"SMITH JOHN     \",32.5,15.25,70\r\n"},
        // For a girl Enter alone keeps it.
        AnswerCase{"GirlKept", Sex::female, " f1doe jane\r130\r38\r65\r\r13\r6\ry\r\rny\rype10\r", 61.9f,
                   "\"DOE JANE       \",130,38,65,0,13,6\r\n"},
        AnswerCase{"GirlCorrected", Sex::female,
                   " f1doe jane\r130\r38\r65\r\r13\r6\ryy\r\r\r\r\r9.5\r\r\r\rny\rype10\r", 23.93f,
                   "\"DOE JANE       \",130,38,65,9.5,13,6\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct SoundCase {
  const char* name;
  Sex sex;
  std::string file;
  std::string bytes;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundEntryTest : public OutOfRangeTest, public ::testing::WithParamInterface<SoundCase> {};

// Entries that look odd but are sound load without a dialog: off-grid girls' values and boys'
// circumferences, a boy taller than the table.
TEST_P(SoundEntryTest, LoadsWithoutTheDialog) {
  const SoundCase& c = GetParam();
  WriteFile(dir.path() / c.file, c.bytes);
  host.Type(c.sex == Sex::male ? " m2pe\r" : " f2pe\r");
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(host.bells(), 0);
  EXPECT_EQ(Visible()[9], " SORT THIS FILE Y/N?");
  EXPECT_EQ(state.rosterOf(c.sex).count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, SoundEntryTest,
    ::testing::Values(SoundCase{"GirlHips38_1", Sex::female, "PE.FML", "\"DOE JANE\",130,38.1,65,9.5,13,6\r\n"},
                      SoundCase{"BoyOffGridCircumferences", Sex::male, "PE.MAL", "\"LEE AL\",30.1,15.1,70\r\n"},
                      SoundCase{"BoyAboveTheTable", Sex::male, "PE.MAL", "\"TALL TOM\",40,15.25,86.1\r\n"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace shell
