// The program's own double arithmetic against the maths library's, bit for bit, over the values
// the formats give it and well around them.
#include "format/exact_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace format {
namespace {

// `v` and its `count` neighbours on either side.
std::vector<double> Around(double v, int count) {
  std::vector<double> out{v};
  double below = v, above = v;
  for (int i = 0; i < count; ++i) {
    below = std::nextafter(below, -std::numeric_limits<double>::infinity());
    above = std::nextafter(above, std::numeric_limits<double>::infinity());
    out.push_back(below);
    out.push_back(above);
  }
  return out;
}

// Magnitudes spread evenly over the powers of two between 2^low and 2^high, either sign.
double Spread(std::mt19937_64& random, int low, int high) {
  std::uniform_real_distribution<double> power(low, high);
  const double v = std::exp2(power(random));
  return random() % 2 ? -v : v;
}

// The chart's coordinates take the error of value * 100 for values up to 1e11, near halves of a
// hundredth; the rest of the domain it claims (small factors, either sign, 2^-400 to 2^400)
// as a sample.
TEST(ExactDouble, ProductErrorIsFmas) {
  const auto check = [](double a, double b) {
    ASSERT_EQ(ProductError(a, b), std::fma(a, b, -(a * b))) << std::hexfloat << a << " * " << b;
  };
  for (int h = 0; h <= 1000000; ++h) {
    for (const double v : Around((h + 0.5) / 100, 4)) check(v, 100);
  }
  for (double h = 1000000; h < 1e13; h = std::floor(h * 1.001) + 1) {
    for (const double v : Around((h + 0.5) / 100, 4)) check(v, 100);
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> chart(0.0, 1e11);
  for (int i = 0; i < 200000; ++i) check(chart(random), 100);
  for (const double b : {100.0, 3.0, 12345.0, 67108863.0, 0.375, -7.0, 0x1p-300 * 5, 0x1p300 * 33554431}) {
    for (int i = 0; i < 100000; ++i) check(Spread(random, -400, 400), b);
  }
  check(0.0, 100);
  check(-0.0, 100);
}

TEST(ExactDouble, IsEvenWholeIsFmodsParity) {
  const auto check = [](double whole) {
    ASSERT_EQ(IsEvenWhole(whole), std::fmod(whole, 2.0) == 0) << std::hexfloat << whole;
  };
  for (int w = -(1 << 21); w <= (1 << 21); ++w) check(w);
  // Either side of every power of two, where the last place grows past one and then two.
  for (int k = 0; k <= 1023; ++k) {
    for (const double v : Around(std::ldexp(1.0, k), 3)) {
      check(std::floor(v));
      check(-std::floor(v));
    }
  }
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) check(std::floor(Spread(random, 0, 70)));
  for (const double v : {0.0, -0.0, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    check(v);
  }
}

// Values times 100 of every single below 400 (one in 256, and every one near a half of a
// hundredth), the durations of notes, and halves and their neighbours up to 2^62.
TEST(ExactDouble, RoundHalfAwayIsLrounds) {
  const auto check = [](double v) { ASSERT_EQ(RoundHalfAway(v), std::lround(v)) << std::hexfloat << v; };
  for (uint32_t bits = 0; bits < std::bit_cast<uint32_t>(400.0f); bits += 256) check(std::bit_cast<float>(bits) * 100.0);
  for (int h = 0; h <= 40000; ++h) {
    float below = (static_cast<float>(h) + 0.5f) / 100, above = below;
    for (int i = 0; i < 8; ++i) {
      check(static_cast<double>(below) * 100);
      check(static_cast<double>(above) * 100);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 400.0f);
    }
  }
  for (int half = -200000; half <= 200000; ++half) {
    for (const double v : Around(half / 2.0, 2)) check(v);
  }
  for (int k = 0; k < 62; ++k) {
    for (const double v : Around(std::ldexp(1.0, k) + 0.5, 2)) {
      check(v);
      check(-v);
    }
  }
  std::mt19937_64 random(9);
  for (int i = 0; i < 200000; ++i) check(Spread(random, -30, 62));
  check(0.0);
  check(-0.0);
}

}  // namespace
}  // namespace format
