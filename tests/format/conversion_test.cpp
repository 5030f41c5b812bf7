// The quick number-to-text conversion (correctly rounded digits, only as many as the forms need)
// gives exactly the text of the exact digits, which come from expanding every value to all its
// digits, laid out the same way.
//
// The random sample is TALVENA_RANDOM_SINGLES values (50 000 by default, so the sanitizer build
// stays quick, where the exact conversion costs about 10 us a value); `./setup.sh bench` runs the
// random test with ten million, and the neighbours of every hundredth, in the optimised build.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "format/exact_reference.h"
#include "format/number_layout.h"
#include "format/number_text.h"

namespace format {
namespace {

// Every picture the program prints numbers through.
const char* const kPictures[] = {"##", "###", "###.##", "###.## ", "###    "};

// The text of the exact digits.
std::string ExactRealText(float v) { return SingleText(v, true, exact_reference::kRounding); }
std::string ExactPicture(const char* picture, double v) { return PictureText(picture, v, exact_reference::kRounding); }

std::string Bits(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a (%.17g)", v, v);
  return buffer;
}

// First disagreement, if any, for one value in plain text and through the pictures.
template <size_t N = std::size(kPictures)>
std::string Disagreement(float v, const char* const (&pictures)[N] = kPictures) {
  if (RealText(v) != ExactRealText(v))
    return "RealText of " + Bits(v) + ": " + RealText(v) + " but exactly " + ExactRealText(v);
  for (const char* picture : pictures) {
    if (FormatNumber(picture, v) != ExactPicture(picture, v))
      return std::string(picture) + " of " + Bits(v) + ": " + FormatNumber(picture, v) + " but exactly " +
             ExactPicture(picture, v);
  }
  return {};
}

size_t RandomCount() {
  const char* text = std::getenv("TALVENA_RANDOM_SINGLES");
  return text ? static_cast<size_t>(std::strtoull(text, nullptr, 10)) : 50'000;
}

// What a composition is printed through besides plain text (the trailing blank changes nothing).
const char* const kHundredthPictures[] = {"###.##"};

// Measurements are taken to the quarter inch.
TEST(QuickConversion, EveryQuarterInchFrom0To200) {
  for (int k = 0; k <= 800; ++k) {
    const std::string wrong = Disagreement(static_cast<float>(k) * 0.25f);
    ASSERT_EQ(wrong, "");
  }
}

// Quarters are written without the general conversion up to 100000, where seven digits still
// hold them exactly, and with it from there on: both sides of that edge, negatives too.
TEST(QuickConversion, QuartersUpToAndPastOneHundredThousand) {
  const int step = RandomCount() >= 1'000'000 ? 1 : 37;
  for (int k = 800; k <= 400'010; k += step) {
    for (const float v : {static_cast<float>(k) * 0.25f, -static_cast<float>(k) * 0.25f}) {
      const std::string wrong = Disagreement(v);
      ASSERT_EQ(wrong, "");
    }
  }
  for (const float v : {99999.75f, 100000.0f, 100000.25f, 262143.75f}) ASSERT_EQ(Disagreement(v), "") << v;
}

// Compositions are stored to the hundredth.
TEST(QuickConversion, EveryHundredthFromMinus400To400) {
  for (int h = -40000; h <= 40000; ++h) {
    const std::string wrong = Disagreement(static_cast<float>(h) / 100.0f, kHundredthPictures);
    ASSERT_EQ(wrong, "");
  }
}

// A computed composition may sit a unit off the nearest single: the two neighbours of every
// hundredth with the full sample, of every 16th otherwise.
TEST(QuickConversion, TheNeighboursOfTheHundredths) {
  const int step = RandomCount() >= 1'000'000 ? 1 : 16;
  for (int h = -40000; h <= 40000; h += step) {
    const float v = static_cast<float>(h) / 100.0f;
    for (const float w : {std::nextafter(v, -1e9f), std::nextafter(v, 1e9f)}) {
      const std::string wrong = Disagreement(w, kHundredthPictures);
      ASSERT_EQ(wrong, "");
    }
  }
}

// Exact ties at the rounding place go away from zero, and values a hair off a tie go their way.
TEST(QuickConversion, TiesAndNearTies) {
  struct Case {
    float value;
    const char* plain;
  };
  const Case cases[] = {
      {10000005.0f, " 1.000001E+07"},        // an exact tie at the seventh digit
      {10000015.0f, " 1.000002E+07"},        // and one whose lower neighbour is even
      {0.00048828125f, " 4.882813E-04"},     // 2^-11: eight digits ending in 5
      {std::nextafter(10000005.0f, 0.0f), " 1E+07"},
      {16777215.0f, " 1.677722E+07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.value), c.plain) << Bits(c.value);
    EXPECT_EQ(Disagreement(c.value), "");
  }
  // Through a picture, from the exact stored value: 0.125 is a tie; the single nearest 0.135 is
  // stored above it and the one nearest 2.675 below.
  EXPECT_EQ(FormatNumber("###.##", 0.125), "  0.13");
  EXPECT_EQ(FormatNumber("###.##", 0.135f), "  0.14");
  EXPECT_EQ(FormatNumber("###.##", 2.675f), "  2.67");
  EXPECT_EQ(FormatNumber("##", 0.5), " 1");
  EXPECT_EQ(FormatNumber("##", 2.5), " 3");
  for (double v : {0.125, 0.135, 2.675, 0.5, 2.5, 1e300, 5e-324, 99.995})
    for (const char* picture : kPictures)
      EXPECT_EQ(FormatNumber(picture, v), ExactPicture(picture, v)) << picture << " " << Bits(v);
}

// Singles from every part of the range: random bit patterns from a fixed sequence (value i is
// a hash of i), shared out among a few threads.
TEST(QuickConversion, RandomSinglesAgreeWithTheExactConversion) {
  const size_t count = RandomCount();
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::string> wrong(threads);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (size_t i = t; i < count && wrong[t].empty(); i += threads) {
        uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull;  // splitmix64
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        const float v = std::bit_cast<float>(static_cast<uint32_t>(z ^ (z >> 31)));
        if (std::isfinite(v)) wrong[t] = Disagreement(v);
      }
    });
  }
  for (auto& w : workers) w.join();
  for (const std::string& w : wrong) EXPECT_EQ(w, "");
}

}  // namespace
}  // namespace format
