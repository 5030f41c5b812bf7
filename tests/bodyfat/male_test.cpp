#include <gtest/gtest.h>

#include "bodyfat/male.h"
#include "bodyfat/rounding.h"

namespace bodyfat {
namespace {

struct MaleCase {
  const char* what;
  float abdomen, neck, height;
  double percent;  // the unrounded result, worked out by hand
  float stored;    // brought to hundredths
};

TEST(MaleBodyFatPercent, KnownStudentsGiveTheirPercentages) {
  const MaleCase cases[] = {
      {"both factors from the tables", 34, 15, 70, 17.95, 17.95f},
      {"quarter inches", 32.5f, 15.25f, 68.75f, 15.28, 15.28f},
      {"circumference 17.50 row", 35, 17.5f, 70, 16.12, 16.12f},
      {"height 67", 35, 15, 67, 20.96, 20.96f},
      {"height 68 repeats 67", 35, 15, 68, 20.96, 20.96f},
      {"8.5 is a key, not 8.75", 26, 17.5f, 70, -8.76, -8.76f},
      {"below the circumference table", 19, 15, 70, -33.39, -33.39f},
      {"above the circumference table", 60, 15, 70, 46.68, 46.68f},
      {"below the height table", 40, 15, 46, 39.19, 39.19f},
      {"above the height table", 40, 15, 86, 20.9475, 20.95f},
      {"circumference between keys", 25.1f, 15, 70, -79.83, -79.83f},
      {"height between keys", 30, 15, 70.1f, 89.93, 89.93f},
  };
  for (const MaleCase& c : cases) {
    const float percent = MaleBodyFatPercent(c.abdomen, c.neck, c.height);
    EXPECT_NEAR(percent, c.percent, 2e-4) << c.what;
    EXPECT_EQ(RoundToHundredths(percent), c.stored) << c.what;
  }
}

// Results that land a few millionths from a half hundredth, where the single-precision value
// of an extension line's constant decides the stored hundredth.
TEST(MaleBodyFatPercent, ExtensionLineConstantsAreSingle) {
  const MaleCase cases[] = {
      // v = 5 (53.44) and H = 68.84 - 7.5 * 0.57: -11.1249962; 68.84 at double gives -11.13.
      {"lower height line", 20, 15, 40.5f, -11.125, -11.12f},
      // H = 2.5 * 0.33 + 85.53: -32.9149971; 85.53 at double gives -32.92.
      {"upper height line", 20, 15, 87.25f, -32.915, -32.91f},
  };
  for (const MaleCase& c : cases) {
    const float percent = MaleBodyFatPercent(c.abdomen, c.neck, c.height);
    EXPECT_NEAR(percent, c.percent, 1e-5) << c.what;
    EXPECT_EQ(RoundToHundredths(percent), c.stored) << c.what << ": " << percent;
  }
}

TEST(MaleBodyFatPercent, OffGridCircumferenceJustBelowNineCountsAsEightThreeQuarters) {
  // 8.75 gives 72.03; height 70 gives 79.83.
  EXPECT_NEAR(MaleBodyFatPercent(23.6f, 15.0f, 70.0f), 72.03 - 79.83, 1e-4);
  EXPECT_NEAR(MaleBodyFatPercent(23.99f, 15.0f, 70.0f), 72.03 - 79.83, 1e-4);
  // 9 itself is a key with its own (low) factor, and just above 9 finds nothing.
  EXPECT_NEAR(MaleBodyFatPercent(24.0f, 15.0f, 70.0f), 72.46 - 79.83, 1e-4);
  EXPECT_NEAR(MaleBodyFatPercent(24.1f, 15.0f, 70.0f), -79.83, 1e-4);
}

TEST(MaleBodyFatPercent, BothFactorsZeroBetweenKeysGiveZero) {
  EXPECT_EQ(MaleBodyFatPercent(25.1f, 15.0f, 70.1f), 0.0f);
}

TEST(MaleBodyFatPercent, LargerNeckRunsDownTheLowerExtensionLine) {
  // v = -5: 53.44 - 10 * 7 = -16.56, less 79.83.
  EXPECT_NEAR(MaleBodyFatPercent(10.0f, 15.0f, 70.0f), -16.56 - 79.83, 1e-4);
}

}  // namespace
}  // namespace bodyfat
