// The short way the reports write numbers (straight from the digits into the output) gives the
// text of the general formatting, and so of the exact conversion, for every value a roster holds
// and for the values around them where the short way gives up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "format/exact_reference.h"
#include "format/number_layout.h"
#include "format/number_text.h"

namespace format {
namespace {

const char* const kPictures[] = {"###.## ", "###.##", "###    ", "###", "##", "#.#", "###.# "};

std::string Shown(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a (%.17g)", v, v);
  return buffer;
}

std::string Formatted(const char* picture, float v) {
  std::string out = "before";
  AppendFormatted(out, picture, v);
  return out;
}

std::string Record(float v) {
  std::string out = "before";
  AppendRecordSingle(out, v);
  return out;
}

// First disagreement for one value, if any; the exact conversion too when `exact`.
std::string Disagreement(float v, bool exact) {
  if (Record(v) != "before" + RecordNumberText(Value(v)))
    return "record form of " + Shown(v) + ": " + Record(v) + " but " + RecordNumberText(Value(v));
  for (const char* picture : kPictures) {
    const std::string general = "before" + FormatNumber(picture, v);
    if (Formatted(picture, v) != general) return std::string(picture) + " of " + Shown(v) + ": " + Formatted(picture, v);
    if (exact && general != "before" + PictureText(picture, v, exact_reference::kRounding))
      return std::string(picture) + " of " + Shown(v) + " differs from the exact digits";
  }
  return {};
}

// Every quarter inch (and so every whole pound) from below zero to past the widest field.
TEST(ShortWayNumbers, EveryQuarterInchAsTheGeneralFormattingGivesIt) {
  for (int q = -4 * 120; q <= 4 * 1100; ++q) {
    const std::string problem = Disagreement(static_cast<float>(q) / 4, true);
    ASSERT_TRUE(problem.empty()) << problem;
  }
}

// Quarters of one to five whole digits, where the short way hands over at 100000, and of both
// signs: the whole digits are placed by their count, and the small ones come from a table.
TEST(ShortWayNumbers, QuartersOfEveryWholeDigitCount) {
  for (int q = 0; q <= 4 * 100000 + 8; q += (q < 4 * 2000 || q > 4 * 99000) ? 1 : 97) {
    for (const float v : {static_cast<float>(q) / 4, -static_cast<float>(q) / 4}) {
      const std::string problem = Disagreement(v, false);
      ASSERT_TRUE(problem.empty()) << problem;
    }
  }
}

// Compositions are stored as hundredths in single precision; their neighbours are what a
// computation a hair off gives.
TEST(ShortWayNumbers, EveryHundredthAndItsNeighboursAsTheGeneralFormattingGivesThem) {
  for (int h = -40000; h <= 40000; ++h) {
    const float v = static_cast<float>(h) / 100.0f;
    for (const float n : {v, std::nextafter(v, -1000.0f), std::nextafter(v, 1000.0f)}) {
      const std::string problem = Disagreement(n, false);
      ASSERT_TRUE(problem.empty()) << problem;
    }
  }
}

// Where the short way hands over: ties at the rounding place, overflow markers, the exponent
// form after "%", values too large or not numbers at all, zeros of both signs.
TEST(ShortWayNumbers, ValuesAtTheEdgesOfTheShortWay) {
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,      -0.0f,     0.005f,     -0.005f,    0.125f,     -0.125f,  0.375f,
                          999.995f,  999.994f,  -99.995f,   -99.994f,   1000.0f,    -1000.0f, 9999.99f,
                          99999.99f, 999999.9f, 1e7f,       -1e7f,      1.2345678e7f, 3e38f,  1e-30f,
                          -1e-30f,   inf,       -inf,       std::nanf(""), 0.5f,     9.95f,    -9.95f,
                          99.5f,     -99.5f,    100000.25f, 400.01f,    399.99f,    123456.7f};
  for (const float v : values) {
    const std::string problem = Disagreement(v, std::isfinite(v));
    EXPECT_TRUE(problem.empty()) << problem;
  }
}

}  // namespace
}  // namespace format
