// The reports' quick number text against the roster record's own conversion, the reference.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "format/number_text.h"

namespace format {
namespace {

std::string Quick(float v) {
  std::string text;
  AppendRecordSingle(text, v);
  return text;
}

std::string General(float v) { return format::RecordNumberText(format::Value(v)); }

// The value and the singles on either side of it: the ones beside a grid value are off it, so
// the short way must give them up to the general conversion (or write what it writes).
void ExpectAround(float v) {
  for (const float w : {std::nextafter(v, -INFINITY), v, std::nextafter(v, INFINITY)}) ASSERT_EQ(Quick(w), General(w)) << w;
}

// Every quarter of the short way's range (below 10,000 either way): every measurement a roster
// holds, every whole pound.
TEST(AppendRecordSingle, EveryQuarterOfTheRangeAndItsNeighbours) {
  for (int q = -40000; q <= 40000; ++q) ExpectAround(static_cast<float>(q) / 4);
}

// Compositions and the rest of the hundredths: all of them up to 1,000 either way, then every
// seventh to the range's end; 9999.99 and its neighbours are the last the short way takes.
TEST(AppendRecordSingle, HundredthsOfTheRangeAndTheirNeighbours) {
  for (int h = -100000; h <= 100000; ++h) ExpectAround(static_cast<float>(h) / 100);
  for (int h = 100001; h < 1000000; h += 7) {
    ExpectAround(static_cast<float>(h) / 100);
    ExpectAround(-static_cast<float>(h) / 100);
  }
  for (const int h : {999999, 1000000, 1000001}) {
    ExpectAround(static_cast<float>(h) / 100);
    ExpectAround(-static_cast<float>(h) / 100);
  }
}

TEST(AppendRecordSingle, ValuesOffTheGridAndOutsideTheRange) {
  for (const float v : {25.1f, 1.0f / 3, 14.123f, 0.005f, 0.015f, 99999.99f, 123456.8f, 1e-7f, -0.001f, 3e38f, 1e10f,
                        -0.0f, INFINITY, -INFINITY, NAN})
    EXPECT_EQ(Quick(v), General(v)) << v;
  // Only values of the grid are written the short way; the others are left to the caller.
  char text[kRecordSingleRoom];
  EXPECT_EQ(PutRecordSingle(text, 14.123f), nullptr);
  EXPECT_EQ(PutRecordSingle(text, 10000.01f), nullptr);
  EXPECT_EQ(PutRecordSingle(text, 100000.0f), nullptr);
  EXPECT_EQ(PutRecordSingle(text, NAN), nullptr);
  const char* end = PutRecordSingle(text, -9999.75f);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(text, static_cast<size_t>(end - text)), "-9999.75");
}

std::string PlainChange(long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%02ld", hundredths > 0 ? "+" : hundredths < 0 ? "-" : "",
                std::labs(hundredths) / 100, std::labs(hundredths) % 100);
  return text;
}

TEST(ChangeText, SignedHundredthsWithTwoDecimals) {
  for (int h = -100000; h <= 100000; ++h) ASSERT_EQ(ChangeText(h), PlainChange(h)) << h;
  for (const int h : {INT_MAX, -INT_MAX, INT_MIN, 999999, -1000000}) EXPECT_EQ(ChangeText(h), PlainChange(h)) << h;
  const struct {
    int hundredths;
    const char* text;
  } kCases[] = {{0, "0.00"}, {5, "+0.05"}, {-50, "-0.50"}, {125, "+1.25"}, {-7990, "-79.90"}};
  for (const auto& c : kCases) EXPECT_EQ(ChangeText(c.hundredths), c.text);
}

}  // namespace
}  // namespace format
