#include <gtest/gtest.h>

#include "bodyfat/female.h"
#include "bodyfat/rounding.h"
#include "format/error.h"

namespace bodyfat {
namespace {

struct FemaleCase {
  const char* what;
  float weight, hips, height, forearm, neck, wrist;
  float wholeWeight;
  float stored;
};

TEST(FemaleBodyFatPercent, KnownStudentsGiveTheirPercentagesThroughTheWeightStep) {
  const FemaleCase cases[] = {
      {"weight 130", 130, 38, 65, 9.5f, 13, 6, 130, 23.93f},
      {"weight 150", 150, 40, 66, 10, 13.5f, 6.25f, 150, 27.24f},
      {"120.5 goes down to even 120", 120.5f, 36, 64, 9, 12.5f, 5.75f, 120, 23.50f},
      {"121.5 goes up to even 122", 121.5f, 36, 64, 9, 12.5f, 5.75f, 122, 24.25f},
      {"weight 95 row", 95, 35, 62, 8.5f, 12, 5.5f, 95, 17.32f},
      {"below the weight table", 55, 30, 60, 8, 11, 5, 55, 0.76f},
      {"above the weight table", 310, 50, 66, 11, 15, 7, 310, 57.12f},
  };
  for (const FemaleCase& c : cases) {
    float weight = c.weight;
    FemaleWeightStep(weight);
    EXPECT_EQ(weight, c.wholeWeight) << c.what;
    const float percent =
        FemaleBodyFatPercent(weight, c.hips, c.height, c.forearm, c.neck, c.wrist);
    EXPECT_EQ(RoundToHundredths(percent), c.stored) << c.what << ": " << percent;
  }
}

TEST(FemaleBodyFatPercent, KnownStudentsGiveTheirUnroundedPercentages) {
  EXPECT_NEAR(FemaleBodyFatPercent(130, 38, 65, 9.5f, 13, 6), 23.9275, 1e-4);
  EXPECT_NEAR(FemaleBodyFatPercent(150, 40, 66, 10, 13.5f, 6.25f), 27.2357, 1e-4);
}

// Percentages that land within a few millionths of a half hundredth, where the precision of
// each term and sum decides the stored hundredth. Each comment names the slip it catches.
TEST(FemaleBodyFatPercent, PrecisionOfTermsAndSumsDecidesTheLastDigit) {
  const FemaleCase cases[] = {
      // 40.0650024; the hips divisor taken at single precision gives 40.0649872, stored 40.06.
      {"hips divisor at double precision", 130, 48.75f, 58.5f, 8, 15, 6.75f, 130, 40.07f},
      // 23.8450165; the height multiplier at single precision gives 23.84.
      {"height multiplier at double precision", 130, 30, 62.75f, 9.25f, 13, 7, 130, 23.85f},
      // 20.4850159; the second sum added in single precision gives 20.4850006, stored 20.48,
      // and so does the forearm multiplier taken at double precision.
      {"second sum at double precision, forearm constant single", 130, 30, 59.25f, 10.75f, 15,
       5.5f, 130, 20.49f},
      // 30.6450043; the first sum left unrounded until the difference gives 30.64.
      {"first sum brought to single", 130, 30, 59.25f, 8.25f, 14.5f, 6.5f, 130, 30.65f},
      // 35.6650085; the whole sum at double precision, rounded once, gives 35.66.
      {"terms brought to single", 130, 30, 59.25f, 8, 12, 5.25f, 130, 35.67f},
      // 28.2850037 (values as read from a file); the neck multiplier at double gives 28.28.
      {"neck multiplier single", 130, 40.49f, 65.44f, 8.41f, 13.42f, 5.9f, 130, 28.29f},
      // 33.7449951 (as read from a file); the wrist divisor at single precision gives 33.75.
      {"wrist divisor at double precision", 144, 39.23f, 61.45f, 9.46f, 13, 6.41f, 144, 33.74f},
      // 58.6250153 above the table; the line's 188.24 taken at double gives 58.62.
      {"upper weight line single", 304, 44.5f, 62.5f, 11, 15, 7, 304, 58.63f},
  };
  for (const FemaleCase& c : cases) {
    const float percent =
        FemaleBodyFatPercent(c.weight, c.hips, c.height, c.forearm, c.neck, c.wrist);
    EXPECT_EQ(RoundToHundredths(percent), c.stored) << c.what << ": " << percent;
  }
}

TEST(FemaleBodyFatPercent, OffGridMeasurementsNeedNoRow) {
  // Hips 38.1 instead of 38 adds 0.1 / 2.27450341 and nothing else.
  const float onGrid = FemaleBodyFatPercent(130, 38, 65, 9.5f, 13, 6);
  const float offGrid = FemaleBodyFatPercent(130, 38.1f, 65, 9.5f, 13, 6);
  EXPECT_NEAR(offGrid - onGrid, 0.1 / 2.27450341, 1e-4);
}

TEST(FemaleWeightStep, WeightBeyondSixteenBitsRaisesError6) {
  float fits = 32767.4f;
  FemaleWeightStep(fits);
  EXPECT_EQ(fits, 32767.0f);
  for (float weight : {32767.5f, 40000.0f, -32769.0f}) {
    float w = weight;
    try {
      FemaleWeightStep(w);
      ADD_FAILURE() << weight << " did not raise";
    } catch (const format::Error& e) {
      EXPECT_EQ(e.code(), format::ErrorCode::kOverflow);
      EXPECT_EQ(w, weight) << "the weight is rewritten only when it fits";
    }
  }
}

}  // namespace
}  // namespace bodyfat
