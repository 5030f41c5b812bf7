// The unsaved-roster question of roster menu items 1 and 2 as the teacher sees it, whatever way
// the roster menu was reached: entry, the help window and the menus push display pages that the
// menu's own pops alone would not take away.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "shell/shell_fixture.h"
#include "support/files.h"
#include "support/screen_text.h"

namespace shell {
namespace {

using model::Sex;

const char* SexKey(Sex sex) { return sex == Sex::male ? "m" : "f"; }
Sex Other(Sex sex) { return sex == Sex::male ? Sex::female : Sex::male; }

const char* Question(Sex sex, int item) {
  if (sex == Sex::male) return item == 1 ? "File has not been saved, saveit Y/N/" : "File has not been saved, save it Y/N?";
  return item == 1 ? "File has not been saved, SAVE it Y/N?" : "File has not been saved, SAVE IT Y/N?";
}

class UnsavedQuestionScreenTest : public shell_test::ShellFixture {
 public:
  UnsavedQuestionScreenTest() { host.SetIdleLimitMs(10000); }

  // The ways into the roster menu of `sex`, each ending at its menu with unsaved students.
  void AfterEntry(Sex sex) { EnterTwoStudents(sex); }
  void F10FromEntry(Sex sex) {
    GiveTwoStudents(sex);
    host.Type(SexKey(sex));
    host.Type("3");
    host.F(10);
    host.Enter();  // the name field ends, then the hot key
  }
  void F10FromTheMenu(Sex sex) {
    GiveTwoStudents(sex);
    host.Type(SexKey(sex));
    host.F(10);
  }
  void F5FromTheOtherMenu(Sex sex) {
    GiveTwoStudents(sex);
    host.Type(SexKey(Other(sex)));
    host.F(5);
  }
  void F5IntoEntry(Sex sex) {
    GiveTwoStudents(sex, true);
    host.Type(SexKey(Other(sex)));
    host.Type("1");
    host.F(5);
    host.Enter();  // the other sex's name field ends, then entry resumes here
    EndEntry();
  }
  void LoadAndAddTwo(Sex sex) {
    console::WriteFile(dir.path() / (sex == Sex::male ? "PE4.MAL" : "PE4.FML"),
                       sex == Sex::male ? "\"A\",30,14,68\r\n\"B\",31,14,68\r\n"
                                        : "\"A\",120,36,64,9,12.5,6\r\n\"B\",121,36,64,9,12.5,6\r\n");
    host.Type(SexKey(sex));
    host.Type("2PE4\rny\r");  // loaded, not sorted, everything O.K.
    TypeStudent(sex, "lee al");
    TypeStudent(sex, "kim su");
    EndEntry();
  }
  void PrintAfterEntry(Sex sex) {
    EnterTwoStudents(sex);
    host.Type("43");  // the printer menu, its return item
  }
  void HelpAfterEntry(Sex sex) {
    console::WriteFile(dir.path() / "HELP.TXT", "Roster help\r\n");
    EnterTwoStudents(sex);
    host.Type("5");
    host.Esc();
  }

 protected:
  // Two students in memory that were never saved; published only when `published`.
  void GiveTwoStudents(Sex sex, bool published = false) {
    model::Roster& r = state.rosterOf(sex);
    for (size_t i = 1; i <= 2; ++i) {
      model::StudentEntry& e = r.entries[i];
      e = model::StudentEntry{.name = i == 1 ? "SMITH JOHN     " : "ADAMS AL       ", .abdomen = 32.5f, .neck = 15.25f,
                              .height = 70, .weight = 120, .hips = 36, .forearm = 9, .wrist = 6};
      if (sex == Sex::female) e.neck = 12.5f, e.height = 64;
    }
    r.count = 2;
    if (published) r.publishedCount = 2;
  }
  void TypeStudent(Sex sex, const char* name) {
    host.Type(std::string(name) + "\r");
    host.Type(sex == Sex::male ? "32.5\r15.25\r70\r" : "120\r36\r64\r9\r12.5\r6\r");
    host.Type("y");
  }
  // The empty name, then no sort, everything O.K. and no save: the roster menu again.
  void EndEntry() { host.Type("\rny\rn"); }
  void EnterTwoStudents(Sex sex) {
    host.Type(SexKey(sex));
    host.Type("1");
    TypeStudent(sex, "smith john");
    TypeStudent(sex, "adams al");
    EndEntry();
  }
};

struct Path {
  const char* name;
  void (UnsavedQuestionScreenTest::*keys)(Sex);
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

using T = UnsavedQuestionScreenTest;
const Path kPaths[] = {
    {"AfterEntry", &T::AfterEntry},           {"F10FromEntry", &T::F10FromEntry},
    {"F10FromTheMenu", &T::F10FromTheMenu},   {"F5FromTheOtherMenu", &T::F5FromTheOtherMenu},
    {"F5IntoEntry", &T::F5IntoEntry},         {"LoadAndAddTwo", &T::LoadAndAddTwo},
    {"PrintAfterEntry", &T::PrintAfterEntry}, {"HelpAfterEntry", &T::HelpAfterEntry},
};

class QuestionScreen : public UnsavedQuestionScreenTest,
                       public ::testing::WithParamInterface<std::tuple<Path, Sex, int>> {};

TEST_P(QuestionScreen, StandsAloneOnAClearedScreen) {
  const auto& [path, sex, item] = GetParam();
  (this->*path.keys)(sex);
  host.Type(std::to_string(item));
  ASSERT_FALSE(RunMenusUntilIdle());
  ASSERT_TRUE(host.scriptEmpty());
  ASSERT_TRUE(ShowsRosterMenu(sex));
  std::vector<std::string> want(25);
  want[0] = Question(sex, item);
  EXPECT_EQ(testing_support::PageText(screen()), want);
  EXPECT_EQ(con.display().CursorRow(), 2);
  EXPECT_EQ(con.display().CursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuestionScreen,
                         ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::Values(Sex::male, Sex::female),
                                            ::testing::Values(1, 2)),
                         [](const auto& tc) {
                           return std::string(std::get<0>(tc.param).name) +
                                  (std::get<1>(tc.param) == Sex::male ? "Male" : "Female") + "Item" +
                                  std::to_string(std::get<2>(tc.param));
                         });

}  // namespace
}  // namespace shell
