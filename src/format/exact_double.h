#pragma once
// Double arithmetic the program does itself rather than through the maths library, so that the
// program loads one shared library fewer at every start. Each gives exactly what its libm
// counterpart gives over the values it takes; the compiler writes fabs and isfinite inline.
#include <bit>
#include <cmath>
#include <cstdint>

namespace format {

// The rounding error of a * b, exact, as std::fma(a, b, -(a * b)) gives it, where b has at most
// 26 significant bits and a and b lie between 2^-400 and 2^400 in magnitude (zero too). a's top
// 26 bits times b and the rest of a times b are both exact, and so is what the rounded product
// leaves of them (Dekker's product, a split by its bits).
inline double ProductError(double a, double b) {
  const double high = std::bit_cast<double>(std::bit_cast<uint64_t>(a) & ~((uint64_t{1} << 27) - 1));
  const double low = a - high;
  const double product = a * b;
  return (high * b - product) + low * b;
}

// Whether a whole number is even, as std::fmod(whole, 2.0) == 0 tells: from 2^63 up every whole
// double is even; infinities and NaN are not.
inline bool IsEvenWhole(double whole) {
  if (std::fabs(whole) < 0x1p63) return static_cast<int64_t>(whole) % 2 == 0;
  return std::isfinite(whole);
}

// The nearest whole number, halves away from zero, as std::lround gives it for |value| < 2^63.
// The whole part and the fraction left are both exact.
inline long RoundHalfAway(double value) {
  const auto whole = static_cast<long>(value);
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

}  // namespace format
