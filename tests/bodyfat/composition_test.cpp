/*
 * Checks that computing a composition writes the percentage, rounded to hundredths, into the
 * student's entry and returns the same value. The builders fill in the measurements one sex's
 * formula needs, and the tests look at both the result and the fields left behind. Two overflow
 * tests fix how far an entry has changed when the error comes: too large a weight stops before
 * anything is written, too large a percentage only after the unrounded value is in.
 */
#include <gtest/gtest.h>

#include "bodyfat/composition.h"
#include "console/format/error.h"

namespace bodyfat {
namespace {

using model::Sex;
using model::StudentEntry;

StudentEntry Male(float abdomen, float neck, float height) {
  StudentEntry e;
  e.name = "SMITH JOHN     ";
  e.abdomen = abdomen;
  e.neck = neck;
  e.height = height;
  return e;
}

StudentEntry Female(float weight, float hips, float height, float forearm, float neck,
                    float wrist) {
  StudentEntry e;
  e.name = "DOE JANE       ";
  e.weight = weight;
  e.hips = hips;
  e.height = height;
  e.forearm = forearm;
  e.neck = neck;
  e.wrist = wrist;
  return e;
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
  // A marker no result here equals, so the last check proves the field was written before the
  // error: 334.68 times 100 is 33468, past the 16-bit limit of 32767.
  male.composition = -1;
  try {
    ComputeStoredComposition(Sex::male, male);
    FAIL() << "no overflow";
  } catch (const console::DeviceError& e) {
    EXPECT_EQ(e.number(), console::err::kOverflow);
  }
  EXPECT_NEAR(male.composition, (405 - 40.75) * 0.8 + 123.11 - 79.83, 1e-3);
}

TEST(ComputeStoredComposition, WeightOverflowLeavesTheEntryUntouched) {
  StudentEntry female = Female(50000, 38, 65, 9.5f, 13, 6);
  female.composition = 12.5f;
  EXPECT_THROW(ComputeStoredComposition(Sex::female, female), console::DeviceError);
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

}  // namespace
}  // namespace bodyfat
