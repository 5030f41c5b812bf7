#pragma once
// The number-to-text conversion as it was first written: every value expanded to its exact
// decimal digits, then rounded. Slow but plainly right, it is the reference the quicker
// conversion is compared with.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "console/format/error.h"

namespace exact_reference {

// A positive value as decimal digits: value = d0.d1d2... x 10^exponent. No trailing zeros.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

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

// Adds one unit in the last place of a digit string; true when it carried out of the front.
inline bool Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Rounded to n significant digits, halves away from zero, trailing zeros dropped.
inline Decimal RoundSignificant(Decimal d, size_t n) {
  if (d.digits.size() > n) {
    const bool up = d.digits[n] >= '5';
    d.digits.resize(n);
    if (up && Increment(d.digits)) {
      d.digits.pop_back();
      ++d.exponent;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}


inline double Finite(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

inline std::string ExponentPart(int exponent) {
  std::string s = exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) s += '0';
  s += std::to_string(magnitude);
  return s;
}

// Seven significant digits in exponent form, without a sign.
inline std::string ExponentForm(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) {
    s += '.';
    s.append(d.digits, 1);
  }
  return s + ExponentPart(d.exponent);
}

// The unsigned 7-digit text of a positive value: fixed form while it stays short, else exponent form.
inline std::string MagnitudeText(double magnitude, int bits) {
  const Decimal d = RoundSignificant(ExactDecimal(magnitude, bits), 7);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent - (n - 1);  // value = D x 10^e
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) return d.digits + std::string(static_cast<size_t>(e), '0');
    if (n + e > 0) {
      const auto whole = static_cast<size_t>(n + e);
      return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
    }
    std::string text(static_cast<size_t>(1 - (n + e)), '0');
    text[0] = '.';
    return text + d.digits;
  }
  return ExponentForm(d);
}

inline std::string SingleText(float value, bool leadingBlank) {
  // No single-precision value is infinite here; one that got through prints as the largest.
  float v = value;
  if (std::isnan(v)) v = 0;
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
  std::string sign = v < 0 ? "-" : (leadingBlank ? " " : "");
  if (v == 0) return sign + "0";
  return sign + MagnitudeText(std::fabs(static_cast<double>(v)), std::numeric_limits<float>::digits);
}


// Where the numeric field of a picture lies, and its shape.
struct Picture {
  std::string_view before, after;
  int wholeDigits = 0;
  int decimals = 0;
  bool point = false;
};

inline Picture ParsePicture(std::string_view picture) {
  size_t start = 0;
  while (start < picture.size()) {
    if (picture[start] == '#') break;
    if (picture[start] == '.' && start + 1 < picture.size() && picture[start + 1] == '#') break;
    ++start;
  }
  if (start == picture.size()) console::Raise(console::err::kIllegalFunctionCall);
  Picture p;
  size_t i = start;
  for (; i < picture.size(); ++i) {
    if (picture[i] == '#') {
      ++(p.point ? p.decimals : p.wholeDigits);
    } else if (picture[i] == '.' && !p.point) {
      p.point = true;
    } else {
      break;
    }
  }
  p.before = picture.substr(0, start);
  p.after = picture.substr(i);
  return p;
}

// The value times 10^decimals, rounded half away from zero, as a digit string.
inline std::string ScaledDigits(double magnitude, int decimals) {
  if (magnitude == 0) return "0";
  Decimal d = ExactDecimal(magnitude, std::numeric_limits<double>::digits);
  const int keep = d.exponent + decimals + 1;  // digits at or above the last decimal place
  if (keep <= 0) return keep == 0 && d.digits[0] >= '5' ? "1" : "0";
  const bool up = static_cast<size_t>(keep) < d.digits.size() && d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep), '0');
  if (up) Increment(d.digits);
  return d.digits;
}


inline std::string FormatNumber(std::string_view picture, double value) {
  const Picture p = ParsePicture(picture);
  value = Finite(value);
  const bool negative = value < 0;
  const std::string scaled = ScaledDigits(std::fabs(value), p.decimals);

  const auto decimals = static_cast<size_t>(p.decimals);
  std::string whole = scaled.size() > decimals ? scaled.substr(0, scaled.size() - decimals) : "";
  std::string fraction = scaled.size() > decimals ? scaled.substr(scaled.size() - decimals)
                                                  : std::string(decimals - scaled.size(), '0') + scaled;
  const size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
  if (!p.point && whole.empty()) whole = "0";  // a field without a point still shows the zero

  std::string field;
  const int needed = static_cast<int>(whole.size()) + (negative ? 1 : 0);
  if (needed <= p.wholeDigits) {
    if (whole.empty() && needed < p.wholeDigits) whole = "0";
    const int used = static_cast<int>(whole.size()) + (negative ? 1 : 0);
    field = std::string(static_cast<size_t>(p.wholeDigits - used), ' ');
    if (negative) field += '-';
    field += whole;
    if (p.point) field.append(1, '.').append(fraction);
  } else if (needed - p.wholeDigits > 4) {
    // Too far out for the field: the seven-digit exponent form after the marker.
    field = negative ? "%-" : "%";
    field += ExponentForm(RoundSignificant(ExactDecimal(std::fabs(value), std::numeric_limits<double>::digits), 7));
  } else {
    field = negative ? "%-" : "%";
    field += whole;
    if (p.point) field.append(1, '.').append(fraction);
  }
  return std::string(p.before) + field + std::string(p.after);
}


// RealText as it was.
inline std::string RealText(float value) { return SingleText(value, true); }

}  // namespace exact_reference
