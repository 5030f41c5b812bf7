#include <gtest/gtest.h>

#include "bodyfat/composition.h"
#include "format/error.h"
#include "support/students.h"

namespace bodyfat {
namespace {

using model::Sex;
using model::StudentEntry;

StudentEntry Male(float abdomen, float neck, float height) {
  return testing_support::Boy("SMITH JOHN     ", abdomen, neck, height);
}

StudentEntry Female(float weight, float hips, float height, float forearm, float neck,
                    float wrist) {
  return testing_support::Girl("DOE JANE       ", weight, hips, height, forearm, neck, wrist);
}

TEST(ComputeStoredComposition, StoresAndReturnsTheHundredths) {
  StudentEntry male = Male(32.5f, 15.25f, 68.75f);
  EXPECT_EQ(ComputeStoredComposition(Sex::male, male), 15.28f);
  EXPECT_EQ(male.composition, 15.28f);
  EXPECT_EQ(male.height, 68.75f);

  StudentEntry female = Female(121.5f, 36, 64, 9, 12.5f, 5.75f);
  EXPECT_EQ(ComputeStoredComposition(Sex::female, female), 24.25f);
  EXPECT_EQ(female.composition, 24.25f);
  // 121.5 is a half, so it goes to the even 122, and the entry keeps that whole weight.
  EXPECT_EQ(female.weight, 122.0f);
}

TEST(ComputeStoredComposition, EachSexReadsOnlyItsOwnFields) {
  StudentEntry male = Male(34, 15, 70);
  male.weight = 130;  // leftovers a male never uses
  male.hips = 38;
  // 34 - 15 = 19 has the factor 97.78; less 79.83 for height 70 that leaves 17.95.
  EXPECT_EQ(ComputeStoredComposition(Sex::male, male), 17.95f);
  EXPECT_EQ(male.weight, 130.0f);

  StudentEntry female = Female(130, 38, 65, 9.5f, 13, 6);
  female.abdomen = 99;
  EXPECT_EQ(ComputeStoredComposition(Sex::female, female), 23.93f);
}

TEST(ComputeStoredComposition, OverflowLeavesTheUnroundedPercentage) {
  // v = 405 runs far up the extension line: about 334.68 per cent.
  StudentEntry male = Male(420, 15, 70);
  male.composition = -1;
  try {
    ComputeStoredComposition(Sex::male, male);
    FAIL() << "no overflow";
  } catch (const format::Error& e) {
    EXPECT_EQ(e.code(), format::ErrorCode::kOverflow);
  }
  EXPECT_NEAR(male.composition, (405 - 40.75) * 0.8 + 123.11 - 79.83, 1e-3);
}

TEST(ComputeStoredComposition, WeightOverflowLeavesTheEntryUntouched) {
  StudentEntry female = Female(50000, 38, 65, 9.5f, 13, 6);
  female.composition = 12.5f;
  EXPECT_THROW(ComputeStoredComposition(Sex::female, female), format::Error);
  EXPECT_EQ(female.weight, 50000.0f);
  EXPECT_EQ(female.composition, 12.5f);
}

TEST(CompositionInRange, StrictlyBetweenZeroAndOneHundred) {
  EXPECT_TRUE(CompositionInRange(0.01f));
  EXPECT_TRUE(CompositionInRange(99.99f));
  EXPECT_FALSE(CompositionInRange(0.0f));
  EXPECT_FALSE(CompositionInRange(100.0f));
  EXPECT_FALSE(CompositionInRange(-8.76f));
  EXPECT_FALSE(CompositionInRange(120.0f));
}

// The entries a slip of the hand makes, beside entries that look odd but are sound.
TEST(EntryInRange, MeasurementsAboveZeroAndAMaleHeightOnTheTablesQuarterInches) {
  struct Case {
    Sex sex;
    StudentEntry entry;
    bool inRange;
  };
  const Case cases[] = {
      {Sex::male, Male(32.5f, 15.25f, 70), true},
      {Sex::male, Male(32.5f, 0, 70), false},            // the neck left empty
      {Sex::male, Male(32.5f, 15.25f, 70.1f), false},    // between the height table's keys
      {Sex::male, Male(32.5f, 15.25f, 48), true},        // the table's first key
      {Sex::male, Male(40, 15.25f, 84.75f), true},       // and its last
      {Sex::male, Male(32.5f, 15.25f, 48.1f), false},    // off the grid inside the table
      {Sex::male, Male(40, 15.25f, 84.6f), false},
      {Sex::male, Male(40, 15.25f, 86.1f), true},        // beyond the table: its extension line
      {Sex::male, Male(28, 13, 47.9f), true},
      {Sex::male, Male(30.1f, 15.1f, 70), true},         // off-grid circumferences are not tested
      {Sex::female, Female(130, 38, 65, 9.5f, 13, 6), true},
      {Sex::female, Female(130, 38.1f, 65.1f, 9.5f, 13, 6), true},  // no grid for a girl
      {Sex::female, Female(0, 0, 0, 0, 0, 0), false},    // six empty fields
      {Sex::female, Female(130, 38, 65, 0, 13, 6), false},  // an empty forearm
      {Sex::female, Female(0.4f, 38, 65, 9.5f, 13, 6), false},  // a weight that comes to 0 pounds
  };
  for (const Case& c : cases) {
    StudentEntry entry = c.entry;
    try {
      ComputeStoredComposition(c.sex, entry);
    } catch (const format::Error&) {
      ADD_FAILURE() << "overflow for " << entry.height;
    }
    EXPECT_EQ(EntryInRange(c.sex, entry), c.inRange)
        << (c.sex == Sex::male ? "male " : "female ") << entry.abdomen << " " << entry.weight << " " << entry.hips
        << " " << entry.height << " " << entry.forearm << " " << entry.neck << ", composition " << entry.composition;
    EXPECT_EQ(OutOfRangeReason(c.sex, entry) == nullptr, c.inRange);
  }
}

TEST(EntryInRange, AnOutOfRangeCompositionStaysOutOfRange) {
  StudentEntry entry = Male(15, 15, 70);  // abdomen minus neck of 0: far below the table
  ComputeStoredComposition(Sex::male, entry);
  ASSERT_FALSE(CompositionInRange(entry.composition));
  EXPECT_FALSE(EntryInRange(Sex::male, entry));
}

}  // namespace
}  // namespace bodyfat
