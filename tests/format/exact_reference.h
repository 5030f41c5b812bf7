#pragma once
// The digits of a number found the slow, plainly right way: every value expanded to its exact
// decimal digits, then rounded. Laid out through the program's own layouts, they give the text
// the quick conversion is compared with.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "format/number_layout.h"

namespace exact_reference {

using format::Decimal;

// The exact decimal expansion of a positive finite value whose significand has `bits` bits.
// Rounding has to see every digit: a shortened expansion can turn ...4999 into ...5.
inline Decimal ExactDecimal(double value, int bits) {
  int binaryExponent = 0;
  std::frexp(value, &binaryExponent);
  // value = M x 2^k with M below 2^bits; bound the significant digits of that product.
  const int k = binaryExponent - bits;
  int precision = 18 + (k < 0 ? static_cast<int>(std::ceil(-k * 0.69897)) : static_cast<int>(std::ceil(k * 0.30103)));
  if (precision > 1100) precision = 1100;
  std::array<char, 1200> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, precision);
  const std::string_view text(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
  Decimal d;
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  d.exponent = exponent;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// One added in the last place; past a run of nines the digits gain a leading 1.
inline void AddOneInLastPlace(std::string& digits) {
  const size_t last = digits.find_last_not_of('9');
  std::fill(digits.begin() + static_cast<std::ptrdiff_t>(last == std::string::npos ? 0 : last + 1), digits.end(), '0');
  if (last == std::string::npos)
    digits.insert(digits.begin(), '1');
  else
    ++digits[last];
}

// Rounded to n significant digits, halves away from zero, trailing zeros dropped.
inline Decimal RoundSignificant(Decimal d, size_t n) {
  if (d.digits.size() > n) {
    const bool up = d.digits[n] >= '5';
    d.digits.resize(n);
    if (up) AddOneInLastPlace(d.digits);
    if (d.digits.size() > n) {  // 99..9 became 100..0
      d.digits.resize(n);
      ++d.exponent;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

inline Decimal SingleSeven(float magnitude) {
  return RoundSignificant(ExactDecimal(magnitude, std::numeric_limits<float>::digits), 7);
}

inline Decimal Seven(double magnitude) {
  return RoundSignificant(ExactDecimal(magnitude, std::numeric_limits<double>::digits), 7);
}

// The value times 10^decimals, rounded half away from zero, as a digit string.
inline std::string Scaled(double magnitude, int decimals) {
  Decimal d = ExactDecimal(magnitude, std::numeric_limits<double>::digits);
  const int keep = d.exponent + decimals + 1;  // digits at or above the last decimal place
  if (keep <= 0) return keep == 0 && d.digits[0] >= '5' ? "1" : "0";
  const bool up = static_cast<size_t>(keep) < d.digits.size() && d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep), '0');
  if (up) AddOneInLastPlace(d.digits);
  return d.digits;
}

inline constexpr format::DigitRounding kRounding{SingleSeven, Seven, Scaled};

}  // namespace exact_reference
