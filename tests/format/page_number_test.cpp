// The pages' numbers from the engine itself: the short ways and the general forms they stand in
// for give the same bytes wherever the short way takes a value, and the short ways leave what
// they cannot take without writing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "format/number_text.h"

namespace format {
namespace {

// A short way's text, or "(general)" when it declines; the room past the text is checked untouched.
template <typename Put>
std::string Short(Put put) {
  char room[kShortNumberRoom + 1];
  std::fill(std::begin(room), std::end(room), '~');
  const char* end = put(room);
  EXPECT_EQ(room[kShortNumberRoom], '~') << "wrote past its room";
  if (!end) {
    EXPECT_EQ(room[0], '~') << "declined but wrote";
    return "(general)";
  }
  return std::string(room, static_cast<size_t>(end - room));
}

TEST(PageNumberText, FixedShortWayAgreesWithTheGeneralForm) {
  struct Case {
    double value;
    int decimals;
    const char* expected;  // "(general)" where the short way must decline
  };
  const Case cases[] = {
      {12.5, 2, "12.50"},      {0.004f, 2, "0.00"},   {-0.004f, 2, "-0.00"},  {-12.345f, 2, "-12.35"},
      {999.75f, 2, "999.75"}, {7.0, 2, "7.00"},      {0.1, 2, "(general)"},  {1000.0, 2, "(general)"},
      {-100.0, 2, "(general)"}, {152.5, 0, "153"},   {-0.4f, 0, "-0"},       {9999999.0, 0, "9999999"},
      {1e7, 0, "(general)"},   {12.5, 1, "(general)"}, {1e30f, 2, "(general)"},
  };
  for (const Case& c : cases) {
    const std::string text = Short([&](char* at) { return PutShortFixed(at, c.value, c.decimals); });
    EXPECT_EQ(text, c.expected) << c.value << " " << c.decimals;
    if (text != "(general)") {
      EXPECT_EQ(text, FixedText(c.value, c.decimals)) << c.value << " " << c.decimals;
    }
  }
  // The general form has no leading blank at any size.
  EXPECT_EQ(FixedText(1e7, 0), "10000000");
  EXPECT_EQ(FixedText(-1234567.0, 2), "-1234567.00");
}

TEST(PageNumberText, ChartShortWayAgreesWithTheGeneralForm) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},           {252.0, "252"},        {48.5, "48.5"},       {4.125, "4.12"},
      {4.375, "4.38"},      {0.005, "0.01"},       {999999999.99, "999999999.99"},
      {-0.0, "(general)"},  {-1.5, "(general)"},   {1e9, "(general)"},
      {std::numeric_limits<double>::infinity(), "(general)"},
      {std::numeric_limits<double>::quiet_NaN(), "(general)"},
  };
  for (const Case& c : cases) {
    const std::string text = Short([&](char* at) { return PutShortChartText(at, c.value); });
    EXPECT_EQ(text, c.expected) << c.value;
    if (text != "(general)") {
      EXPECT_EQ(text, ChartText(c.value)) << c.value;
    }
  }
  struct General {
    double value;
    const char* expected;
  };
  for (const General& g : {General{-0.0, "-0"}, General{-1.5, "-1.5"}, General{-12.345, "-12.35"},
                           General{1e9, "1000000000"}, General{2.5e9 + 0.125, "2500000000.12"}}) {
    EXPECT_EQ(ChartText(g.value), g.expected) << g.value;
  }
}

TEST(PageNumberText, Integers) {
  struct Case {
    long value;
    std::string expected;
  };
  for (const Case& c : {Case{0, "0"}, Case{-7, "-7"}, Case{100, "100"},
                        Case{std::numeric_limits<long>::min(), std::to_string(std::numeric_limits<long>::min())}}) {
    EXPECT_EQ(Short([&](char* at) { return PutIntegerText(at, c.value); }), c.expected);
  }
}

}  // namespace
}  // namespace format
