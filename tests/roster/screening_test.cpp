#include "roster/screening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "roster/entry.h"
#include "roster_fixture.h"

namespace roster_test {
namespace {

using flow::Target;

class ScreeningTest : public RosterFixture {
 protected:
  // Out of range: male -8.76, female about -60.
  void AddBadMale() { AddMale("BAD", 26, 17.5f, 70); }
  void AddBadFemale() { AddFemale("BAD", 120, 36, 64, 30, 12.5f, 5.75f); }
  void AddBad(Sex sex) { sex == Sex::male ? AddBadMale() : AddBadFemale(); }
  // Something on the page in front, to see that the dialog leaves it alone.
  void DrawRosterScreen() {
    con.display().ClearScreen();
    con.display().Locate(3, 1);
    con.display().Print("THE ROSTER SCREEN");
    con.display().Locate(20, 1);
    con.display().Print("STILL HERE");
  }
};

TEST_F(ScreeningTest, MaleDialogOnPageOne) {
  AddBadMale();
  DrawRosterScreen();
  const auto page0 = Screen(0);
  // Page 1 still holds what an earlier notice left: the dialog writes over it.
  con.display().SetPages(1, 1);
  con.display().Locate(1, 1);
  con.display().Print("AN EARLIER NOTICE");
  con.display().SetPages(0, 0);
  ASSERT_TRUE(RunToWait([&] { ComputeComposition(male, 1); }));
  EXPECT_EQ(con.display().screen().visiblePage(), 1);
  std::vector<std::string> want(25);
  want[0] = "AN EARLIER NOTICE";
  want[10] = "       THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.";
  want[12] = "                                   OR";
  want[14] = "          ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.";
  want[16] = "                                CORRECT IT Y/N?";
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Screen(0), page0);
  EXPECT_EQ(host.bells(), 1);
  EXPECT_FLOAT_EQ(state.male.entries[1].composition, -8.76f);
}

TEST_F(ScreeningTest, FemaleDialogStartsAtRowTenInTheCursorsColumn) {
  AddBadFemale();
  DrawRosterScreen();
  const auto page0 = Screen(0);
  ASSERT_TRUE(RunToWait([&] { ComputeComposition(female, 1); }));
  EXPECT_EQ(con.display().screen().visiblePage(), 1);
  std::vector<std::string> want(25);
  want[9] = "      THE BODY COMPOSITION OF THIS STUDENT IS OUT OF POSSIBLE RANGE.";
  want[11] = "                                OR";
  want[13] = "         ONE OF THE NUMBERS JUST ENTERED IS NOT WITHIN 1/4 INCH.";
  want[15] = "                          CORRECT IT Y/N?";
  EXPECT_EQ(Screen(), want);
  EXPECT_EQ(Screen(0), page0);
  EXPECT_EQ(host.bells(), 1);
}

struct AnswerCase {
  const char* name;
  Sex sex;
  std::string answer;
  bool corrects;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerTest : public ScreeningTest, public ::testing::WithParamInterface<AnswerCase> {};

// The male dialog keeps the value only on N, the female one corrects only on Y.
TEST_P(AnswerTest, AnswersReadInOppositeSenses) {
  const AnswerCase& ac = GetParam();
  roster::Context& ctx = Ctx(ac.sex);
  AddBad(ac.sex);
  ctx.roster.saved = true;
  const float stored = ctx.roster.entries[1].composition;
  DrawRosterScreen();
  const auto page0 = Screen(0);
  host.Type(ac.answer + "\r");
  if (!ac.corrects) {
    RunToReturn([&] { ComputeComposition(ctx, 1); });
    EXPECT_EQ(Screen(0), page0);
    EXPECT_FLOAT_EQ(ctx.roster.entries[1].composition, stored);
    EXPECT_TRUE(ctx.roster.saved);
  } else {
    // At the correction screen's first wait, on page 0.
    ASSERT_TRUE(RunToWait([&] { ComputeComposition(ctx, 1); }));
    EXPECT_EQ(Trimmed(13), ac.sex == Sex::male ? " TYPE THE CORRECTION, OR JUST PRESS ENTER"
                                               : "TYPE IN THE CORRECTION OR JUST PRESS ENTER");
    // A correction is a change the file does not have.
    EXPECT_FALSE(ctx.roster.saved);
    // The male dialog clears its page before the correction; the female one does not.
    EXPECT_EQ(Trimmed(ac.sex == Sex::male ? 17 : 16, 1).empty(), ac.sex == Sex::male);
  }
  EXPECT_EQ(con.display().screen().visiblePage(), 0);
  EXPECT_EQ(con.display().screen().activePage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"MaleSmallN", Sex::male, "n", false}, AnswerCase{"MaleN", Sex::male, "N", false},
                      AnswerCase{"MaleBlanksAroundN", Sex::male, " n ", false},
                      AnswerCase{"MaleY", Sex::male, "Y", true}, AnswerCase{"MaleSmallY", Sex::male, "y", true},
                      AnswerCase{"MaleNO", Sex::male, "NO", true}, AnswerCase{"MaleEmpty", Sex::male, "", true},
                      AnswerCase{"FemaleSmallY", Sex::female, "y", true},
                      AnswerCase{"FemaleY", Sex::female, "Y", true},
                      AnswerCase{"FemaleN", Sex::female, "N", false},
                      AnswerCase{"FemaleYES", Sex::female, "YES", false},
                      AnswerCase{"FemaleEmpty", Sex::female, "", false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScreeningTest, DialogLeavesThePageInFrontAsItWasWhenThatIsPageOne) {
  // During entry the screen in front is the page the help window moved to.
  for (Sex sex : {Sex::male, Sex::female}) {
    roster::Context& ctx = Ctx(sex);
    ctx.roster.count = 0;
    AddBad(sex);
    con.display().SetPages(1, 1);
    DrawRosterScreen();
    con.display().Locate(21, 1);
    const auto page1 = Screen(1);
    host.Type(sex == Sex::male ? "n\r" : "N\r");
    RunToReturn([&] { ComputeComposition(ctx, 1); });
    EXPECT_EQ(Screen(1), page1);
    EXPECT_EQ(con.display().screen().visiblePage(), 1);
    EXPECT_EQ(con.display().screen().activePage(), 1);
    // The female dialog first puts the cursor on row 10 of the page in use.
    EXPECT_EQ(con.display().CursorRow(), sex == Sex::male ? 21 : 10);
  }
}

TEST_F(ScreeningTest, ComputeDialogCorrectionRepeatsWithAFlatStack) {
  AddBadMale();
  std::vector<uintptr_t> depths;
  host.onPresent = [&](const console::Screen& screen) {
    if (screen.visiblePage() == 1 && screen.RowText(1, 17).find("CORRECT IT Y/N? ") == 32 &&
        screen.CursorColumn() == 49) {
      int probe = 0;
      depths.push_back(reinterpret_cast<uintptr_t>(&probe));
    }
  };
  // Thirty corrections that change nothing, so the dialog comes back each time.
  for (int i = 0; i < 30; ++i) host.Type("y\r\r\r\r\r");
  host.Type("n\r");
  RunToReturn([&] { ComputeComposition(male, 1); });
  host.onPresent = nullptr;
  EXPECT_TRUE(host.scriptEmpty());
  ASSERT_GE(depths.size(), 31u);
  EXPECT_EQ(*std::min_element(depths.begin(), depths.end()), *std::max_element(depths.begin(), depths.end()));
}

TEST_F(ScreeningTest, CorrectionFromTheDialogOfANewEntry) {
  RosterKeys(Sex::male);
  host.Type("bad\r26\r17.5\r70\ry");  // out of range: the dialog
  host.Type("y\r");                    // correct it
  host.Type("\r40\r\r\r");             // a new abdomen
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(male); }));
  const model::StudentEntry& e = state.male.entries[1];
  EXPECT_FLOAT_EQ(e.abdomen, 40);
  EXPECT_GT(e.composition, 0);
  EXPECT_LT(e.composition, 100);
  // Then the recent entries and the next student.
  EXPECT_EQ(Trimmed(15), " 2 MALE NAME (Last - First NO Commas)........");
  EXPECT_EQ(Row(3).substr(0, 6), " 1 BAD");

  RosterKeys(Sex::female);
  host.Type("bad\r120\r36\r64\r30\r12.5\r5.75\ry");
  host.Type("y\r");
  host.Type("\r\r\r\r9\r\r\r");  // the forearm made right
  ASSERT_TRUE(RunToWait([&] { EnterNewRecords(female); }));
  EXPECT_FLOAT_EQ(state.female.entries[1].forearm, 9);
  EXPECT_FLOAT_EQ(state.female.entries[1].composition, 23.5f);
}

TEST_F(ScreeningTest, HotKeyAtTheDialogLeavesAfterTheAnswerWithThePagesBack) {
  AddBadMale();
  RosterKeys(Sex::male);
  DrawRosterScreen();
  PressF(10, 0);
  host.Type("n\r");
  // The answer ends the dialog; the key is acted on at the next step of whatever follows.
  const auto jump = RunToJump([&] {
    ComputeComposition(male, 1);
    con.keys().Step();
  });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(con.display().screen().visiblePage(), 0);
  EXPECT_EQ(Trimmed(3), "THE ROSTER SCREEN");
}

}  // namespace
}  // namespace roster_test
