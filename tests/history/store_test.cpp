// Sessions added to the history: matching students by name, held sessions left alone or
// replaced, nothing changed by a refusal.
#include "history/store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "history/held_records.h"
#include "history/names.h"
#include "history_fixture.h"

namespace history {
namespace {

using history_testing::Count;
using history_testing::Read;

// Each row is a quoted name, then abdomen, neck and height. The names are padded with blanks to 15
// characters, so tests that write them unpadded or in lower case rely on matching by key.
const std::string kMarch =
    "\"SMITH JOHN     \",32.5,15.25,70\r\n"
    "\"JONES BOB      \",34,15,70\r\n";

class StoreTest : public ::testing::Test {
 protected:
  AddResult Add(const Session& s, const std::string& bytes, bool replace = false) {
    return history_testing::AddTo(path_, s, bytes, replace);
  }
  long long N(const std::string& sql) const { return Count(path_, sql); }
  long long Measurements() const { return history_testing::Measurements(path_); }
  long long Students() const { return history_testing::Students(path_); }
  long long Abdomens(float abdomen) const {
    return history_testing::MeasurementsWhere(
        path_, [&](const history_testing::HeldRecord& h) { return h.record.entry.abdomen == abdomen; });
  }

  // Must stay declared before path_, whose initializer calls dir_.path(): members are initialized
  // in declaration order.
  testing_support::TempDir dir_;
  std::string path_ = (dir_.path() / "h.db").string();
  Session march_{"PE4", model::Sex::male, "2026-03-01"};
  Session june_{"PE4", model::Sex::male, "2026-06-01"};
};

TEST_F(StoreTest, ASessionHoldsEveryStudentWithTheComputedComposition) {
  EXPECT_EQ(Add(march_, kMarch).outcome, Added::added);
  EXPECT_EQ(Measurements(), 2);
  EXPECT_EQ(Students(), 2);
  // As the report computes it: 14.74 and 17.95.
  double sum = 0;
  for (const history_testing::HeldRecord& h : history_testing::HeldRecords(path_)) sum += h.record.composition.value_or(0);
  // Rounding to whole hundredths absorbs the float error: 14.74 + 17.95 = 32.69, so 3269. A
  // student without a composition would add 0 and leave the sum short.
  EXPECT_EQ(std::llround(sum * 100), 1474 + 1795);
}

TEST_F(StoreTest, StudentsAreMatchedAcrossSessionsByName) {
  Add(march_, kMarch);
  Add(june_, "\"smith john\",31,15.25,70\r\n\"NEW ONE        \",30,14,68\r\n");
  // March brings two students; in June "smith john" is one of them again and NEW ONE is the third.
  EXPECT_EQ(Students(), 3);
  EXPECT_EQ(history_testing::MeasurementsWhere(path_,
                                               [](const history_testing::HeldRecord& h) {
                                                 return h.className == "PE4" && MatchKey(h.record.entry.name) == "SMITH JOHN";
                                               }),
            2);
  // The same names in another class, or of the other sex, are other students.
  Add({"PE5", model::Sex::male, "2026-03-01"}, kMarch);
  Add({"PE4", model::Sex::female, "2026-03-01"}, "\"SMITH JOHN     \",120,36,64,9,12.5,5.75\r\n", false);
  // The 3 of male PE4, 2 more in PE5 and 1 in female PE4.
  EXPECT_EQ(Students(), 6);
}

TEST_F(StoreTest, TheSameRosterAgainChangesNothing) {
  Add(march_, kMarch);
  // Order and the case of a name do not make another roster.
  const AddResult again = Add(march_, "\"jones bob\",34,15,70\r\n\"SMITH JOHN     \",32.5,15.25,70\r\n");
  EXPECT_EQ(again.outcome, Added::unchanged);
  // A refusal also reports unchanged, so the empty list is what tells an identical roster from a
  // refused one.
  EXPECT_TRUE(again.differences.empty());
  EXPECT_EQ(N("SELECT count(*) FROM sessions"), 1);
  EXPECT_EQ(Measurements(), 2);
}

TEST_F(StoreTest, AnotherRosterForAHeldSessionIsRefusedNamingWhatDiffers) {
  Add(march_, kMarch);
  const AddResult refused = Add(march_,
                                "\"SMITH JOHN     \",33,15.5,70\r\n"
                                "\"BROWN ANN      \",30,14,68\r\n");
  EXPECT_EQ(refused.outcome, Added::unchanged);
  // The file's students come first, in file order, whether changed or new; those held but absent
  // from the file follow. Names appear without their padding, and height, equal on both sides, is
  // not mentioned.
  EXPECT_EQ(refused.differences,
            (std::vector<std::string>{"\"SMITH JOHN\": abdomen 32.5 held, 33 in the file, neck 15.25 held, 15.5 in the file",
                                      "\"BROWN ANN\" is in the file but not in the session held",
                                      "\"JONES BOB\" is held but not in the file"}));
  EXPECT_EQ(Measurements(), 2);
  EXPECT_EQ(Abdomens(32.5f), 1);
  EXPECT_EQ(Students(), 2);
}

TEST_F(StoreTest, ReplacingTakesTheNewRosterAndDropsStudentsLeftWithNothing) {
  Add(march_, kMarch);
  Add(june_, "\"JONES BOB      \",33,15,70\r\n");
  const AddResult replaced = Add(march_, "\"SMITH JOHN     \",33,15.25,70\r\n\"BROWN ANN\",30,14,68\r\n", true);
  EXPECT_EQ(replaced.outcome, Added::replaced);
  EXPECT_EQ(N("SELECT count(*) FROM sessions"), 2);
  // Two students in the new March roster and one in June.
  EXPECT_EQ(Measurements(), 3);
  // SMITH JOHN's new March value and JONES BOB's June value.
  EXPECT_EQ(Abdomens(33), 2);
  // JONES BOB keeps his June session: SMITH JOHN, BROWN ANN and he are left.
  EXPECT_EQ(Students(), 3);
  // Replacing with the held roster again is no change.
  EXPECT_EQ(Add(march_, "\"SMITH JOHN     \",33,15.25,70\r\n\"BROWN ANN\",30,14,68\r\n", true).outcome,
            Added::unchanged);
}

// In one store, as in one call of several files: the id of a dropped student is not used again.
TEST_F(StoreTest, AStudentDroppedByReplacingIsANewStudentWhenBack) {
  Add(march_, kMarch);
  {
    Database db(path_, Opening::mayCreate);
    Transaction t(db);
    Store store(db);
    EXPECT_EQ(store.Add(june_, Read("\"SMITH JOHN     \",32,15.25,70\r\n"), false).outcome, Added::added);
    EXPECT_EQ(store.Add(march_, Read("\"SMITH JOHN     \",32.5,15.25,70\r\n"), true).outcome, Added::replaced);
    EXPECT_EQ(store.Add({"PE4", model::Sex::male, "2026-09-01"}, Read(kMarch), false).outcome, Added::added);
    t.Commit();
  }
  EXPECT_EQ(Measurements(), 4);
  EXPECT_EQ(Students(), 2);
}

TEST_F(StoreTest, RecordsThatNameOneStudentArePaired) {
  std::string forty;  // more than the check's first room holds
  for (int i = 0; i < 40; ++i) forty += "\"STUDENT " + std::to_string(i) + "\",1,1,1\r\n";
  const struct {
    std::string bytes;
    std::vector<std::pair<size_t, size_t>> pairs;
  } cases[] = {
      {kMarch, {}},
      {"\"M\x81LLER        \",30,14,68\r\n\"A\",1,1,1\r\n\"m\x9Aller\",31,14,68\r\n", {{1, 3}}},
      {"\"A\",1,1,1\r\n\"A  \",1,1,1\r\n\"a\",1,1,1\r\n", {{1, 2}, {1, 3}}},
      {forty, {}},
      {forty + "\"student 39\",1,1,1\r\n\"Student 0 \",1,1,1\r\n\"STUDENT 4\",1,1,1\r\n", {{40, 41}, {1, 42}, {5, 43}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SameStudentRecords(Read(c.bytes)), c.pairs) << c.bytes;
}

TEST_F(StoreTest, HeldSessionsByClassSexAndDate) {
  Add(june_, kMarch);
  Add(march_, kMarch);
  Add({"PE4", model::Sex::female, "2026-01-10"}, "\"DOE JANE\",120,36,64,9,12.5,5.75\r\n");
  Add({"PE10", model::Sex::male, "2026-09-01"}, "");
  Database db(path_, Opening::mayCreate);
  const std::vector<HeldSession> held = HeldSessions(db);
  ASSERT_EQ(held.size(), 4u);
  const struct {
    std::string cls;
    model::Sex sex;
    std::string date;
    int64_t students;
  } expected[] = {{"PE10", model::Sex::male, "2026-09-01", 0},
                  {"PE4", model::Sex::male, "2026-03-01", 2},
                  {"PE4", model::Sex::male, "2026-06-01", 2},
                  {"PE4", model::Sex::female, "2026-01-10", 1}};
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].session.className, expected[i].cls) << i;
    EXPECT_EQ(held[i].session.sex, expected[i].sex) << i;
    EXPECT_EQ(held[i].session.date, expected[i].date) << i;
    EXPECT_EQ(held[i].students, expected[i].students) << i;
  }
}

}  // namespace
}  // namespace history
