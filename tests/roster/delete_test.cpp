#include <gtest/gtest.h>

#include <ostream>
#include <fstream>
#include <string>
#include <vector>

#include "roster/entry.h"
#include "roster/listing.h"
#include "roster_fixture.h"

namespace roster_test {
namespace {

using flow::Jump;
using flow::RosterMenuMode;
using flow::Target;

class DeleteTest : public RosterFixture {
 protected:
  DeleteTest() {
    // As the error trap does for a file that cannot be read: back to the roster menu.
    con.SetErrorHandler([this](int) { throw Jump{Target::kRosterMenu, activity, RosterMenuMode::kShow}; });
  }
  Sex activity = Sex::male;  // whose roster menu the error trap goes back to
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int k = 1; k <= state.male.count; ++k) out.push_back(state.male.entries[static_cast<size_t>(k)].name);
    return out;
  }
  void ExpectMenu(const std::optional<Jump>& jump) {
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->target, Target::kRosterMenu);
    EXPECT_EQ(jump->sex, Sex::male);
    EXPECT_EQ(jump->mode, RosterMenuMode::kShow);
  }
};

TEST_F(DeleteTest, ConfirmedDeletionMovesTheRestUpAndMarksTheRosterUnsaved) {
  AddMales(5);
  state.male.saved = true;
  host.RecordFrames(true);
  host.Type("n2\r");  // sort question, then the number
  host.Type("n");     // the listing after the deletion
  host.Type("y");     // Is this O.K.
  ExpectMenu(RunToJump([&] { DeleteStudent(male); }));
  EXPECT_TRUE(host.scriptEmpty());
  EXPECT_EQ(state.male.count, 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{Name("STUDENT 1"), Name("STUDENT 3"), Name("STUDENT 4"), Name("STUDENT 5")}));
  EXPECT_FALSE(state.male.saved);
  EXPECT_TRUE(host.Showed(7, "Which one to delete? 2"));
  // The shortened listing with the question below it.
  const std::string renumbered = " 2 STUDENT 3        34.00  15.00  70.00  17.95";
  bool seen = false;
  for (const auto& f : host.frames()) {
    const auto t = Trim(f);
    if (t[5] == "Is this O.K. Y/N") {
      seen = true;
      EXPECT_EQ(t[2], renumbered);
      EXPECT_EQ(t[4], " 4 STUDENT 5        34.00  15.00  70.00  17.95");
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(DeleteTest, DeletingTheLastOnlyShortensTheRoster) {
  AddMales(3);
  host.Type("n3\rny");
  ExpectMenu(RunToJump([&] { DeleteStudent(male); }));
  EXPECT_EQ(Names(), (std::vector<std::string>{Name("STUDENT 1"), Name("STUDENT 2")}));
}

struct RefusedCase {
  const char* name;
  Sex sex;
  std::string answer;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTest : public DeleteTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, NumberOutsideTheRosterIsRefused) {
  const RefusedCase& rc = GetParam();
  roster::Context& ctx = Ctx(rc.sex);
  if (rc.sex == Sex::male) AddMales(5);
  for (int i = 0; i < 5 && rc.sex == Sex::female; ++i) AddFemale("GIRL " + std::to_string(i + 1), 120, 36, 64, 9, 12.5f, 5.75f);
  const auto before = ctx.roster.entries;
  ctx.roster.saved = true;
  host.RecordFrames(true);
  host.Type("n" + rc.answer + "\r");
  const auto jump = RunToJump([&] { DeleteStudent(ctx); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(jump->sex, rc.sex);
  EXPECT_EQ(ctx.roster.count, 5);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ctx.roster.entries[i].name, before[i].name) << i;
  EXPECT_TRUE(ctx.roster.saved);
  EXPECT_EQ(host.bells(), 1);
  EXPECT_TRUE(host.Showed(1, rc.sex == Sex::male ? "Number is out of possible range" : "Number is out of Possible Range"));
  EXPECT_EQ(host.NowMs(), 2000);  // the message's wait, with no key to cut it short
}

INSTANTIATE_TEST_SUITE_P(Numbers, RefusedTest,
                         ::testing::Values(RefusedCase{"EmptyIsZero", Sex::male, ""},
                                           RefusedCase{"Zero", Sex::male, "0"},
                                           RefusedCase{"AboveCount", Sex::male, "6"},
                                           RefusedCase{"Negative", Sex::male, "-1"},
                                           RefusedCase{"FarOutside", Sex::male, "-32768"},
                                           RefusedCase{"FemaleAboveCount", Sex::female, "32767"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(DeleteTest, EmptyRosterNeverGoesBelowZero) {
  // An empty roster loads a file first: an empty one, so it stays empty. (The answers hold no
  // Y or N, so nothing else takes them for the sort question.)
  std::ofstream(dir.path() / "CLASS.MAL").close();
  host.Type("CLASS\r");
  host.Type("n1\r");
  ExpectMenu(RunToJump([&] { DeleteStudent(male); }));
  EXPECT_EQ(state.male.count, 0);
  EXPECT_EQ(host.bells(), 1);
}

TEST_F(DeleteTest, UndoOfARosterWithoutAFileBringsTheClassBack) {
  AddMales(5);
  state.male.entries[3].name = Name("KEEP ME");
  host.Type("n2\rn");  // delete student 2
  host.Type("n");      // not O.K.: undo
  host.Type("n");      // the listing after the undo
  host.Type("y\r");    // everything O.K.
  ExpectMenu(RunToJump([&] { DeleteStudent(male); }));
  EXPECT_EQ(state.male.count, 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{Name("STUDENT 1"), Name("STUDENT 2"), Name("KEEP ME"), Name("STUDENT 4"),
                                               Name("STUDENT 5")}));
  EXPECT_FLOAT_EQ(state.male.entries[5].composition, 17.95f);
  EXPECT_FALSE(state.male.saved);
}

// A female class from the keyboard to a deletion taken back: entered, sorted, corrected by
// number, then one student deleted and the deletion undone.
TEST_F(DeleteTest, FemaleClassEnteredSortedCorrectedAndADeletionUndone) {
  RosterKeys(Sex::female);
  activity = Sex::female;
  host.Type("zoe\r120\r36\r64\r9\r12.5\r5.75\ry");
  host.Type("amy\r130\r38\r65\r9.5\r13\r6\ry");
  host.Type("\r");          // entry ends
  host.Type("y");           // sorted
  host.Type("n\r2\r");      // correct record 2
  host.Type("\r125\r\r\r\r\r\r");
  host.Type("n");           // the listing's sort question
  host.Type("y\r");         // everything O.K.
  host.Type("n");           // not saved
  auto jump = RunToJump([&] { EnterNewRecords(female); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->target, Target::kRosterMenu);
  EXPECT_EQ(jump->sex, Sex::female);
  model::Roster& r = state.female;
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.entries[1].name, Name("AMY"));
  EXPECT_FLOAT_EQ(r.entries[1].weight, 130);
  EXPECT_EQ(r.entries[2].name, Name("ZOE"));
  EXPECT_FLOAT_EQ(r.entries[2].weight, 125);
  const float zoe = r.entries[2].composition;
  EXPECT_GT(zoe, 0);
  EXPECT_FALSE(r.saved);

  DropUnreadKeys();
  host.Type("n1\r");  // delete AMY
  host.Type("n");     // the shorter listing
  host.Type("n");     // not O.K.: undo
  host.Type("n");     // the listing again
  host.Type("y\r");
  jump = RunToJump([&] { DeleteStudent(female); });
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->sex, Sex::female);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.entries[1].name, Name("AMY"));
  EXPECT_EQ(r.entries[2].name, Name("ZOE"));
  EXPECT_FLOAT_EQ(r.entries[2].composition, zoe);
}

TEST_F(DeleteTest, HotKeyAtTheConfirmationKeepsTheDeletionUnsaved) {
  AddMales(4);
  state.male.saved = true;
  RosterKeys(Sex::male);
  host.Type("n1\rn");
  PressF(10, 0);
  ExpectMenu(RunToJump([&] { DeleteStudent(male); }));
  EXPECT_EQ(state.male.count, 3);
  EXPECT_FALSE(state.male.saved);
}

}  // namespace
}  // namespace roster_test
