#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "bodyfat/rounding.h"
#include "format/error.h"
#include "format/number_text.h"

namespace bodyfat {
namespace {

struct QuarterCase {
  float typed;
  float stored;
};

TEST(RoundToQuarterInch, FollowsTheBoundsJustBelowTheOddEighths) {
  const QuarterCase cases[] = {
      {10.1f, 10.0f},   {10.12f, 10.0f},  {10.13f, 10.25f},  {10.125f, 10.25f}, {10.37f, 10.25f},
      {10.375f, 10.5f}, {10.6f, 10.5f},   {10.625f, 10.75f}, {10.87f, 10.75f},  {10.875f, 11.0f},
      {10.9f, 11.0f},   {12.0f, 12.0f},   {-3.3f, -3.0f},    {0.0f, 0.0f},      {0.5f, 0.5f},
      {32.25f, 32.25f}, {15.99f, 16.0f},  {0.12f, 0.0f},     {-0.9f, 0.0f},
  };
  for (const QuarterCase& c : cases) {
    float value = c.typed;
    RoundToQuarterInch(value);
    EXPECT_EQ(value, c.stored) << "typed " << c.typed;
  }
}

// The single-precision values decide near a bound: 64.12 is stored a hair above 64 + 0.12f,
// 10.12 a hair below 10 + 0.12f.
TEST(RoundToQuarterInch, SinglePrecisionDecidesAtTheBounds) {
  float high = 64.12f;
  RoundToQuarterInch(high);
  EXPECT_EQ(high, 64.25f);
  float low = 10.12f;
  RoundToQuarterInch(low);
  EXPECT_EQ(low, 10.0f);
  // The fraction 0.12f itself is "at most 0.12"; the next single above it is not.
  float onBound = 0.12f;
  RoundToQuarterInch(onBound);
  EXPECT_EQ(onBound, 0.0f);
  float aboveBound = std::nextafter(0.12f, 1.0f);
  RoundToQuarterInch(aboveBound);
  EXPECT_EQ(aboveBound, 0.25f);
}

// Below 2 the fraction of a typed x.37, x.62 or x.87 is exactly the single-precision bound,
// which lies above the decimal one: compared with the decimal bound it would go a quarter up.
TEST(RoundToQuarterInch, FractionEqualToASingleBoundStaysBelowIt) {
  const QuarterCase cases[] = {
      {0.37f, 0.25f}, {1.37f, 1.25f}, {0.62f, 0.5f}, {1.62f, 1.5f}, {0.87f, 0.75f}, {1.87f, 1.75f},
  };
  for (const QuarterCase& c : cases) {
    float value = c.typed;
    RoundToQuarterInch(value);
    EXPECT_EQ(value, c.stored) << "typed " << c.typed;
  }
}

struct HundredthsCase {
  float x;
  float rounded;
};

TEST(RoundToHundredths, RoundsTheHundredfoldValueHalfToEven) {
  const HundredthsCase cases[] = {
      {99.996f, 100.0f}, {0.005f, 0.0f},   {0.006f, 0.01f},  {17.95f, 17.95f},
      {20.9475f, 20.95f}, {0.125f, 0.12f}, {0.375f, 0.38f},  {-8.764f, -8.76f},
      {-0.125f, -0.12f}, {327.67f, 327.67f}, {-327.68f, -327.68f}, {0.0f, 0.0f},
  };
  for (const HundredthsCase& c : cases) EXPECT_EQ(RoundToHundredths(c.x), c.rounded) << c.x;
}

std::optional<format::ErrorCode> RaisedBy(float x) {
  try {
    RoundToHundredths(x);
  } catch (const format::Error& e) {
    return e.code();
  }
  return std::nullopt;
}

TEST(RoundToHundredths, OverflowOfTheSixteenBitValueRaisesError6) {
  EXPECT_EQ(RaisedBy(327.68f), format::ErrorCode::kOverflow);
  EXPECT_EQ(RaisedBy(-327.69f), format::ErrorCode::kOverflow);
  EXPECT_EQ(RaisedBy(1e30f), format::ErrorCode::kOverflow);
  EXPECT_EQ(RaisedBy(INFINITY), format::ErrorCode::kOverflow);
  EXPECT_EQ(RaisedBy(NAN), format::ErrorCode::kOverflow);
  EXPECT_EQ(RaisedBy(327.67f), std::nullopt);
  EXPECT_EQ(RaisedBy(-327.68f), std::nullopt);
}

// 327.665f times 100 is 32766.5008 exactly, but 32766.5 once brought to single precision,
// whose even neighbour is 32766.
TEST(RoundToHundredths, MultipliesInSinglePrecision) {
  EXPECT_EQ(RoundToHundredths(327.665f), 327.66f);
}

// The weight step and the hundredths both go through the formats' 16-bit conversion.
TEST(RoundToInteger16, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    int result;
  } cases[] = {{120.5, 120}, {121.5, 122}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {2.51, 3},
               {32767.4, 32767}, {-32768.5, -32768}, {-32768.0, -32768}};
  for (const auto& c : cases) EXPECT_EQ(format::ToInteger16(c.value), c.result) << c.value;
  EXPECT_THROW(format::ToInteger16(32767.5), format::Error);
  EXPECT_THROW(format::ToInteger16(-32768.51), format::Error);
}

}  // namespace
}  // namespace bodyfat
